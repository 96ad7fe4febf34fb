// The twist fix that every surface export runs before its display pass, so
// that each closed tube's frame twist is measured for the knot as it is.
#pragma once

// Does nothing while `smart` is off. Otherwise reports that it fixes the
// twist and stores every closed component's frame twist, with `atw` on
// for the call when FLAG is non-zero (and as it was afterwards).
void fix_twist(int flag);

// fix_twist for the length of one export. The measurement starts from the
// `twist` parameter and leaves there the twist it found, which a knot of
// one component is then drawn with; the parameter returns to its value
// when the export ends, so the next export measures from the same start
// and the same knot gives the same file.
class ExportTwistFix {
public:
    explicit ExportTwistFix(int flag);
    ~ExportTwistFix();
    ExportTwistFix(const ExportTwistFix&) = delete;
    ExportTwistFix& operator=(const ExportTwistFix&) = delete;

private:
    double twist_;
};
