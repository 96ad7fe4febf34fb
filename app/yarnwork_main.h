// The start-up in its fixed order; ends through exit_program.
#pragma once

int yarnwork_main(int argc, char** argv);
