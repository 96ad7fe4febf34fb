// The Lua bindings of the knot tools, through which the installation's
// scripts in the VM "ktools" reach the polynomial engines:
//   homflyYW([form])   the HOMFLY-PT polynomial of the live knot as one line,
//                      form "vz" (default), "az" or "mm"; nil after a report
//   determinantYW()    the determinant of the live knot in decimal; nil
//                      after a report (links, open knots)
//   writeYW(text)      writes the text through the message output as it
//                      stands, however long, without adding a line end
#pragma once

struct lua_State;

int homflyYW(lua_State* state);
int determinantYW(lua_State* state);
int writeYW(lua_State* state);

// Fills the knot tools' slot with the runner of the VM "ktools".
void register_knot_tool_bindings();
