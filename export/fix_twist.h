// The twist fix that every surface export runs before its display pass, so
// that each closed tube's frame twist is measured for the knot as it is.
#pragma once

// Does nothing while `smart` is off. Otherwise reports that it fixes the
// twist and stores every closed component's frame twist, with `atw` on
// for the call when FLAG is non-zero (and as it was afterwards).
void fix_twist(int flag);
