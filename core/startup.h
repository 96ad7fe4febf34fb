// Start-up: from the command line to the input loop.
#pragma once

int yarnwork_main(int argc, char** argv);
