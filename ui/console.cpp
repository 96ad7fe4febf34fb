#include "ui/console.h"

#include <cstdio>

ConsoleState console;

void console_write(const char* text) {
    // Until the command window opens, the console is standard output.
    fputs(text, stdout);
    fflush(stdout);
}
