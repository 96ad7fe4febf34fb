// Satellites of the current knot built on its smooth tube: `cable` (one
// strand running twice round the knot), `double` (two parallel copies) and
// `companion` (two parallel strands joined by a clasp). The knot is drawn
// once through the "companion" draw function, whose collector samples the
// tube surface ring by ring; the samples become the new beads.
#pragma once

// The collector of the "companion" draw function, reset before each pass.
struct SatelliteCollector {
    int ring_size = 0;        // tube segments of the pass, a multiple of 4
    int ring_step = 0;        // ring_size / 4: samples at quarter turns
    int position = 0;         // of the next vertex within its ring
    bool skipping = false;    // between the sampled rings
    int skip_count = 0;
    int skip_limit = 0;
    int flip = 0;             // 0: the next strand sample goes to strand B
    int index = 0;            // strand points so far
    int count_a = 0, count_b = 0;
    int toggle = 1;           // 1: the next sample is a strand sample
    int side_count = 0;       // side samples kept, at most 20
    double side[20][3] = {};
    // Set while the components of a link are built one at a time; no pass
    // resets it.
    bool per_component = false;
};
extern SatelliteCollector satellite_collector;

// Makes all beads one closed component.
void make_single_closed_component();

// Registers cable, companion and double, and installs the collector in the
// geometry sink.
void register_cable_commands();
