/*
 * Turns a one-component diagram into a list of crossings with the arc that passes over each, and
 * gets the knot's determinant and Alexander polynomial from it. The list is first shortened by
 * Reidemeister moves, then made into a matrix whose entries are linear in t, and one row and
 * column are dropped before the sparse determinant routines run. Throughout, arc k is the one that
 * ends under crossing k, and the next arc starts there; simplified_over_arcs renumbers its result
 * to keep this true. Coefficients travel as decimal strings, lowest power first, so their size has
 * no limit.
 */
#include "invariants/alexander_engine.h"

#include <flint/fmpz.h>

#include <sstream>

// For a trefoil walked as over a, under b, over c, under a, over b, under c, the crossings b, a, c
// get the numbers 0, 1, 2 and the over arcs come out as 2, 0, 1.
bool over_arc_from_diagram(const LinkDiagram& d, OverArcKnot& knot, std::string& error) {
    knot = OverArcKnot();
    if (d.components.size() != 1) {
        error = "must be a proper knot";
        return false;
    }
    const std::vector<DiagramPassage>& walk = d.components[0];
    const int n = d.crossing_count();
    const int length = static_cast<int>(walk.size());
    // Number the crossings at their under passages, in the walk's order.
    std::vector<int> number(n, -1);
    int next_number = 0;
    for (const DiagramPassage& p : walk) {
        if (p.over) continue;
        if (p.crossing < 0 || p.crossing >= n || number[p.crossing] >= 0) {
            error = "This can't happen!";
            return false;
        }
        number[p.crossing] = next_number++;
    }
    // n distinct under passages in a walk of 2n places leave exactly n places for the over
    // passages.
    if (next_number != n || length != 2 * n) {
        error = "This can't happen!";
        return false;
    }
    knot.over.assign(n, 0);
    knot.sign.assign(n, 1);
    // Returning here also keeps the modulo by length below away from zero.
    if (n == 0) return true;
    // The number of the first under passage at or after each place, going
    // round the walk twice so that every place sees one.
    std::vector<int> next_under(length, -1);
    int seen = -1;
    // Going backwards, the first round finds the under passage that the places at the walk's end
    // reach only after wrapping round; the second round stores the results.
    for (int k = 2 * length - 1; k >= 0; --k) {
        const DiagramPassage& p = walk[k % length];
        if (!p.over) seen = number[p.crossing];
        if (k < length) next_under[k] = seen;
    }
    for (int k = 0; k < length; ++k) {
        const DiagramPassage& p = walk[k];
        if (!p.over) continue;
        const int c = number[p.crossing];
        knot.over[c] = next_under[(k + 1) % length];
        knot.sign[c] = d.signs[p.crossing];
    }
    return true;
}

// Arcs are written from 1 although they are held from 0: the over arcs 2, 0, 1 become 3, 1, 2,
// each followed by its sign. The leading line is blank.
std::string over_arc_text(const OverArcKnot& knot) {
    std::string out = "\n" + std::to_string(knot.crossing_count()) + "\n";
    for (int k = 0; k < knot.crossing_count(); ++k)
        out += std::to_string(knot.over[k] + 1) + " " + std::to_string(knot.sign[k]) + "\n";
    return out;
}

// The inverse of over_arc_text; stream extraction skips the blank first line. After a failure KNOT
// may hold the crossings read so far, so it must not be used.
bool parse_over_arc(const std::string& text, OverArcKnot& knot, std::string& error) {
    std::istringstream in(text);
    knot = OverArcKnot();
    long n = -1;
    if (!(in >> n) || n < 0 || n > 10000000) {
        error = "bad crossing count";
        return false;
    }
    for (long k = 0; k < n; ++k) {
        long over = 0, sign = 0;
        if (!(in >> over >> sign) || over < 1 || over > n || (sign != 1 && sign != -1)) {
            error = "bad crossing line " + std::to_string(k + 1);
            return false;
        }
        knot.over.push_back(static_cast<int>(over - 1));
        knot.sign.push_back(static_cast<int>(sign));
    }
    return true;
}

namespace {

// The crossings still present form a ring through next and prev, and arcs joined by removed
// crossings are merged in a union-find. over_use counts the remaining crossings that an arc passes
// over and holds good only at the root of a class. The knot is kept by reference and must outlive
// this object.
struct Relations {
    const OverArcKnot& knot;
    std::vector<int> parent, over_use, next, prev;
    std::vector<char> alive;
    int alive_count;

    explicit Relations(const OverArcKnot& k) : knot(k), alive_count(k.crossing_count()) {
        const int n = k.crossing_count();
        parent.resize(n);
        over_use.assign(n, 0);
        next.resize(n);
        prev.resize(n);
        alive.assign(n, 1);
        for (int i = 0; i < n; ++i) {
            parent[i] = i;
            next[i] = (i + 1) % n;
            prev[i] = (i + n - 1) % n;
            over_use[k.over[i]]++;
        }
    }
    int find(int x) {
        while (parent[x] != x) x = parent[x] = parent[parent[x]];
        return x;
    }
    void unite(int a, int b) {
        a = find(a);
        b = find(b);
        if (a == b) return;
        parent[a] = b;
        // The merged arc passes over whatever either part did, so the new root takes the sum.
        over_use[b] += over_use[a];
    }
    // Relation k's arcs: in is the arc ending under k, out the one ending
    // under the next relation.
    int in(int k) { return find(k); }
    int out(int k) { return find(next[k]); }
    int over(int k) { return find(knot.over[k]); }
    // k keeps its own next and prev, which simplified_over_arcs reads after the removal to step
    // back.
    void unlink(int k) {
        alive[k] = 0;
        --alive_count;
        next[prev[k]] = next[k];
        prev[next[k]] = prev[k];
    }
    // Reidemeister I: the over arc is the crossing's own in or out arc.
    bool first_move(int k) {
        const int o = over(k);
        if (o != in(k) && o != out(k)) return false;
        over_use[o]--;
        const int after = next[k];
        unlink(k);
        // With its crossing gone, the arc that ended at k runs on into the one ending at the
        // following relation. Without relations left there is nothing to join.
        if (alive_count > 0) unite(k, after);
        return true;
    }
    // Reidemeister II: k and the next relation pass under one arc with
    // opposite signs, and the arc between them is over nothing.
    bool second_move(int k) {
        const int k2 = next[k];
        if (k2 == k || knot.sign[k] != -knot.sign[k2]) return false;
        const int x = over(k);
        if (x != over(k2)) return false;
        const int between = in(k2);
        // If the middle arc passes over another crossing, the strand can't be pulled out, so the
        // count must be zero.
        if (between == x || over_use[between] != 0) return false;
        over_use[x] -= 2;
        // With only two relations in the ring this is k itself, but then none are left and the
        // join is skipped.
        const int after = next[k2];
        unlink(k);
        unlink(k2);
        if (alive_count > 0) unite(k, after);
        return true;
    }
};

}  // namespace

OverArcKnot simplified_over_arcs(const OverArcKnot& knot) {
    const int n = knot.crossing_count();
    if (n == 0) return knot;
    Relations r(knot);
    for (bool changed = true; changed && r.alive_count > 0;) {
        changed = false;
        int start = 0;
        while (start < n && !r.alive[start]) ++start;
        if (start == n) break;
        // One walk round the relations; after a move the walk steps back,
        // so that moves the first one opens are taken in the same walk.
        int k = start;
        // The count of steps starts again after each move, so a walk ends only after passing all
        // remaining relations without a change.
        for (int steps = 0; r.alive_count > 0 && steps <= r.alive_count + 2;) {
            if (r.alive[k] && (r.first_move(k) || (r.alive_count >= 2 && r.second_move(k)))) {
                changed = true;
                steps = 0;
                int back = r.prev[k];
                // The predecessor is gone only if the move took the last relations; the search
                // then finds none and the walk ends.
                if (!r.alive[back]) {
                    back = -1;
                    for (int j = 0; j < n; ++j)
                        if (r.alive[j]) {
                            back = j;
                            break;
                        }
                    if (back < 0) break;
                }
                k = back;
                continue;
            }
            k = r.next[k];
            ++steps;
        }
    }
    OverArcKnot out;
    if (r.alive_count == 0) return out;
    int start = 0;
    while (!r.alive[start]) ++start;
    std::vector<int> index_of_root(n, -1);
    std::vector<int> order;
    int k = start;
    do {
        // Each arc gets the place in the ring of the relation it ends under, which restores the
        // numbering that plain_alexander_matrix relies on.
        index_of_root[r.in(k)] = static_cast<int>(order.size());
        order.push_back(k);
        k = r.next[k];
    } while (k != start);
    for (int j : order) {
        out.over.push_back(index_of_root[r.over(j)]);
        out.sign.push_back(knot.sign[j]);
    }
    return out;
}

// One row per crossing, each entry given as a constant and a coefficient of t. A positive crossing
// has 1 - t for the over arc, t for the arc coming in and -1 for the one going out; a negative one
// has t - 1, 1 and -t. Each row adds up to zero, so the full determinant vanishes.
SparseLinearMatrix plain_alexander_matrix(const OverArcKnot& knot) {
    const int n = knot.crossing_count();
    SparseLinearMatrix m;
    m.size = n;
    m.rows.resize(n);
    for (int k = 0; k < n; ++k) {
        const int o = knot.over[k], in = k, out = (k + 1) % n;
        if (knot.sign[k] > 0) {
            add_linear_entry(m, k, o, 1, -1);
            add_linear_entry(m, k, in, 0, 1);
            add_linear_entry(m, k, out, -1, 0);
        } else {
            add_linear_entry(m, k, o, -1, 1);
            add_linear_entry(m, k, in, 1, 0);
            add_linear_entry(m, k, out, 0, -1);
        }
    }
    return m;
}

// Drops the last row and column, since such a minor gives the polynomial up to sign and a power of
// t. For the positive trefoil with over arcs 2, 0, 1 the rows (t, -1) and (1 - t, t) remain, with
// determinant t^2 - t + 1. One crossing or none gives an empty matrix.
SparseLinearMatrix alexander_matrix(const OverArcKnot& knot) {
    const SparseLinearMatrix full = plain_alexander_matrix(simplified_over_arcs(knot));
    SparseLinearMatrix m;
    if (full.size <= 1) return m;
    m.size = full.size - 1;
    m.rows.resize(m.size);
    for (int r = 0; r < m.size; ++r)
        for (const LinearEntry& e : full.rows[r])
            if (e.col < m.size && (e.c0 != 0 || e.c1 != 0)) m.rows[r].push_back(e);
    return m;
}

std::string knot_determinant_text(const OverArcKnot& knot, int threads) {
    const SparseLinearMatrix m = alexander_matrix(knot);
    std::string value = sparse_determinant_at(m, -1, threads);
    // The determinant is known only up to sign, so the minus is dropped.
    if (!value.empty() && value[0] == '-') value.erase(0, 1);
    return value;
}

// Removes the free factor: leading zeros go, and the sign is chosen so that the coefficients don't
// add up to a negative number. "0", "-1", "1", "-1" becomes "1", "-1", "1". The result tells
// whether the sum, the value at t = 1, is 1 or -1, as it must be for a knot.
bool normalise_alexander(std::vector<std::string>& c) {
    size_t low = 0;
    while (low < c.size() && c[low] == "0") ++low;
    if (low == c.size()) {
        c = {"0"};
        return false;
    }
    c.erase(c.begin(), c.begin() + static_cast<long>(low));
    fmpz_t sum, x;
    fmpz_init(sum);
    fmpz_init(x);
    for (const std::string& s : c) {
        fmpz_set_str(x, s.c_str(), 10);
        fmpz_add(sum, sum, x);
    }
    const bool unit = fmpz_is_pm1(sum);
    const bool negate = fmpz_sgn(sum) < 0;
    fmpz_clear(sum);
    fmpz_clear(x);
    if (negate)
        for (std::string& s : c) s = s[0] == '-' ? s.substr(1) : (s == "0" ? s : "-" + s);
    return unit;
}

bool alexander_polynomial(const OverArcKnot& knot, std::vector<std::string>& coefficients, int threads) {
    std::vector<std::string> c = sparse_determinant_polynomial(alexander_matrix(knot), threads);
    // COEFFICIENTS is written only on success.
    if (!normalise_alexander(c)) return false;
    coefficients = c;
    return true;
}

// Horner's rule from the highest power down: 1, -1, 1 at -2 runs through 1, -3 and 7. An empty
// list gives "0".
std::string polynomial_value_text(const std::vector<std::string>& coefficients, long n) {
    fmpz_t value, c;
    fmpz_init(value);
    fmpz_init(c);
    for (size_t k = coefficients.size(); k-- > 0;) {
        fmpz_mul_si(value, value, n);
        fmpz_set_str(c, coefficients[k].c_str(), 10);
        fmpz_add(value, value, c);
    }
    fmpz_abs(value, value);
    char* text = fmpz_get_str(nullptr, 10, value);
    std::string out(text);
    flint_free(text);
    fmpz_clear(value);
    fmpz_clear(c);
    return out;
}

// Writes rising powers without zero terms: 1, -1, 1 gives "1-t+t^2", or "1 - t + t^2" when spaced.
// A coefficient of 1 is shown only as the constant term.
std::string polynomial_text(const std::vector<std::string>& coefficients, bool spaced) {
    std::string out;
    for (size_t k = 0; k < coefficients.size(); ++k) {
        std::string c = coefficients[k];
        if (c == "0") continue;
        const bool negative = c[0] == '-';
        if (negative) c.erase(0, 1);
        if (out.empty()) {
            if (negative) out += "-";
        } else {
            out += spaced ? (negative ? " - " : " + ") : (negative ? "-" : "+");
        }
        if (k == 0) {
            out += c;
            continue;
        }
        if (c != "1") out += c + "*";
        out += "t";
        if (k > 1) out += "^" + std::to_string(k);
    }
    return out.empty() ? "0" : out;
}
