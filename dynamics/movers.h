// Bead movers, collision modes and the safe-move test.
//
// A mover turns a bead's accumulated force (and, for the velocity movers,
// its velocity) into a proposed position; unless collisions are allowed a
// proposal is accepted only when the two segments touching the bead stay at
// least `close` away from every other segment they are tested against. That
// test is what keeps the knot type fixed while the knot relaxes.
#pragma once

// Writes the proposed new position of bead b into P; may update b's velocity.
using BeadMover = void (*)(int b, double P[3]);

enum : int {
    kCollisionAllow = 1,   // moves are not tested
    kCollisionNone = 2,    // every move is tested
    kCollisionFast = 4,    // the same as none
};

// Whether per-bead weights are in use is `bead_weights.in_use`.
struct MoverSettings {
    int ForceType = 2;                       // 1 velocity, 2 position step, 64 z only
    int CollisionMode = kCollisionFast;
    int self_avoid[6] = {1, 1, 1, 1, 1, 1};  // component c uses flag c mod 6
};
extern MoverSettings mover_settings;

void move_bead_step(int b, double P[3]);
void move_bead_step_weighted(int b, double P[3]);
void move_velocity_step(int b, double P[3]);
void move_velocity_step_weighted(int b, double P[3]);
void move_bead_step_capped(int b, double P[3]);

// 1 when the segment from the proposed position P of bead b to its
// neighbour nb keeps `close` from every segment it is tested against; c is
// b's component. Walks every segment: for single questions.
int move_is_safe(const double P[3], int b, int nb, int c);
// 1 when every bead passes the test at its own position; 1 with no
// components.
int is_safe_position();

// The safe-move test over a uniform grid of the arena's segments. It gives
// the answer of move_is_safe (which does not depend on the order in which
// segments are examined) in time about independent of the bead count. Build
// it from the current positions; after a bead moves, tell it so before the
// next query.
class SegmentGrid {
public:
    SegmentGrid();
    ~SegmentGrid();
    SegmentGrid(const SegmentGrid&) = delete;
    SegmentGrid& operator=(const SegmentGrid&) = delete;

    void build();
    void bead_moved(int b);
    int move_is_safe(const double P[3], int b, int nb, int c);
    // Both segments from P to n1 and to n2 at once: the answer of
    // move_is_safe for n1 and then for n2.
    int move_is_safe_both(const double P[3], int b, int n1, int n2, int c);
    // 1 when the segment from bead k to its successor keeps `close` from
    // every segment it is tested against, measured from each end of both,
    // as is_safe_position measures every pair. A knot that was safe is
    // still safe after some beads moved exactly when every segment touching
    // a moved bead is clear.
    int segment_is_clear(int k);

private:
    struct Impl;
    Impl* impl_;
};

// Bodies of `collision` and `force`; also the control panel's choices.
void set_collision_mode(const char* word, int has_word);
void set_force_type(int value, int has_value);
const char* collision_mode_name(int mode);

// Registers `selfavoid,self`, `collision,coll` and `force` (called by the
// forces registrar between `rocket` and `velocity`).
void register_collision_commands();
