// Stand-ins for the tangle services whose modules are not built yet. Each
// declaration moves to its module's header when that module is built, and
// its body leaves placeholders.cpp.
#pragma once

// `tholder install`: the current link and its holders as the calculator
// template of a letter. The calculator's templates are not built yet, so
// the stand-in only says so.
void tangle_template_install(const char* text);
