/*
 * Passes the command line to yarnwork_main and returns its exit status.
 */
#include "app/yarnwork_main.h"

int main(int argc, char** argv) { return yarnwork_main(argc, argv); }
