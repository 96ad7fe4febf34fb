#include "dynamics/bfacf_moves.h"

#include "dynamics/bfacf_kernel.h"

namespace {

using Kernel = BfacfKernel<LatticeOccupancy>;

}  // namespace

bool bfacf_step_standard(LatticeKnot& knot) { return Kernel(knot, knot.occupancy, 1).step_standard(); }
bool bfacf_step_kjc(LatticeKnot& knot) { return Kernel(knot, knot.occupancy, 1).step_kjc(); }
bool bfacf_step_move0(LatticeKnot& knot) { return Kernel(knot, knot.occupancy, 1).step_move0(); }
bool bfacf_step_q(LatticeKnot& knot) { return Kernel(knot, knot.occupancy, 1).step_q(); }
bool bfacf_step_x(LatticeKnot& knot) { return Kernel(knot, knot.occupancy, 1).step_x(); }
bool bfacf_step_pivot(LatticeKnot& knot) { return Kernel(knot, knot.occupancy, 1).step_pivot(); }

int64_t bfacf_attempts(LatticeKnot& knot, int32_t method, int64_t n) {
    return Kernel(knot, knot.occupancy, n).run(method, n);
}

int64_t bfacf_attempts_until(LatticeKnot& knot, int32_t method, int64_t n,
                             bool (*stop)(const LatticeKnot& knot, void* data), void* data) {
    return Kernel(knot, knot.occupancy, n).run_until(method, n, [&] { return stop(knot, data); });
}

bool bfacf_plus2_move(LatticeKnot& knot, LatticeComponent& c, LatticeEdge* e, int d) {
    return Kernel(knot, knot.occupancy, 1).plus2<false>(c, e, d);
}
bool bfacf_plus2_random(LatticeKnot& knot, LatticeComponent& c, LatticeEdge* e) {
    return Kernel(knot, knot.occupancy, 1).plus2_random<false>(c, e);
}
bool bfacf_zero_move(LatticeKnot& knot, LatticeEdge* e) { return Kernel(knot, knot.occupancy, 1).zero<false>(e); }
bool bfacf_minus2_move(LatticeKnot& knot, LatticeComponent& c, LatticeEdge* e) {
    return Kernel(knot, knot.occupancy, 1).minus2<false>(c, e);
}
bool bfacfx_plus2_move(LatticeKnot& knot, LatticeComponent& c, LatticeEdge* e, int d) {
    return Kernel(knot, knot.occupancy, 1).plus2<true>(c, e, d);
}
bool bfacfx_zero_move(LatticeKnot& knot, LatticeEdge* e) { return Kernel(knot, knot.occupancy, 1).zero<true>(e); }
bool bfacfx_minus2_move(LatticeKnot& knot, LatticeComponent& c, LatticeEdge* e) {
    return Kernel(knot, knot.occupancy, 1).minus2<true>(c, e);
}

void bond_map_build(LatticeKnot& knot) {
    knot.bond_map.assign(static_cast<size_t>(3 * lattice_box.plane), 0);
    for (LatticeComponent* c = knot.first; c; c = c->next) {
        const LatticeEdge* e = c->first;
        for (int32_t i = 0; i < c->edge_count; ++i, e = e->next) bond_mark(knot, e, 1);
    }
}

void bond_mark(LatticeKnot& knot, const LatticeEdge* e, unsigned char value) {
    const int64_t i = lattice_bond_index(e->start, e->direction);
    if (i >= 0 && i < static_cast<int64_t>(knot.bond_map.size())) knot.bond_map[static_cast<size_t>(i)] = value;
}

bool bond_is_marked(const LatticeKnot& knot, const int32_t site[3], int d) {
    const int64_t i = lattice_bond_index(site, d);
    return i >= 0 && i < static_cast<int64_t>(knot.bond_map.size()) && knot.bond_map[static_cast<size_t>(i)] == 1;
}
