// Stand-ins for relaxation services whose modules are not built yet: the
// lattice engine's check. Each declaration moves to its module's header
// when that module is built, and its body leaves placeholders.cpp.
#pragma once

// The lattice knot check (false).
bool bfacf_check();
