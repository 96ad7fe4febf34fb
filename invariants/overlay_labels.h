// The on-screen labels of the Dowker display: the crossing numbers and
// signs, and the Lk = Tw + Wr line. The text overlays, which sit above the
// crossing code, fill the slots when they register; an empty slot draws
// nothing.
#pragma once

struct OverlayLabels {
    // Around the labels of one display: 1 before them (the state is pushed,
    // the earlier labels deleted), 0 after them.
    void (*reserved_group)(int on) = nullptr;
    // Halves of the three numbers, or "?" when any is odd.
    void (*linking_label)(int lk2, int tw2, int wr2) = nullptr;
    // The crossing's number and sign beside window point (x, y), turned by ANGLE.
    void (*crossing_label)(int sign, int number, double x, double y, double angle) = nullptr;
    // The `txt xing` switch: whether the display places crossing labels.
    bool (*crossing_labels_on)() = nullptr;
    // Set by the Dowker display while its Lk = Tw + Wr mode is on: the
    // crossing labels then carry no number.
    bool lk_tw_wr_mode = false;
};
extern OverlayLabels overlay_labels;
