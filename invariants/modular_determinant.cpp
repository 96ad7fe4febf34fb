#include "invariants/modular_determinant.h"

#include <flint/fmpz.h>
#include <flint/nmod_poly.h>
#include <flint/ulong_extras.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <set>
#include <thread>

namespace {

constexpr uint32_t kPrimeCeiling = 1u << 26;
constexpr int kLanes = 8;

uint32_t reduce(int64_t x, uint32_t p) {
    int64_t r = x % static_cast<int64_t>(p);
    return static_cast<uint32_t>(r < 0 ? r + p : r);
}

uint32_t entry_mod(const LinearEntry& e, uint32_t tp, uint32_t p) {
    return static_cast<uint32_t>((reduce(e.c0, p) + static_cast<uint64_t>(reduce(e.c1, p)) * tp) % p);
}

uint32_t inverse_mod(uint32_t a, uint32_t p) {
    int64_t t = 0, nt = 1, r = p, nr = a;
    while (nr != 0) {
        const int64_t q = r / nr;
        t -= q * nt;
        std::swap(t, nt);
        r -= q * nr;
        std::swap(r, nr);
    }
    return static_cast<uint32_t>(t < 0 ? t + p : t);
}

// The primes below 2^26, largest first, until their logarithms add up to
// BITS.
std::vector<uint32_t> primes_for_bits(double bits) {
    std::vector<uint32_t> primes;
    double have = 0;
    for (uint32_t p = kPrimeCeiling - 1; have < bits; p -= 2) {
        if (!n_is_prime(p)) continue;
        primes.push_back(p);
        have += std::log2(static_cast<double>(p));
    }
    return primes;
}

// Whatever the elimination leaves behind: the pivots in order and, for the
// repeated passes, each pivot's row as it was at its turn.
struct EliminationPlan {
    int n = 0;
    std::vector<int> pivot_row, pivot_col, col_pivot;
    int permutation_sign = 1;
    // Per pivot i: the pivots k < i whose rows were subtracted from its row
    // (ascending), and the later pivots' columns its row holds (ascending).
    std::vector<std::vector<int>> lower, upper;
    // Per pivot i: where each entry of its original row lands (pivot index).
    std::vector<std::vector<int>> original_at;
};

// The elimination with pivots of its own modulo p at t. Keeps entries that
// come out zero, so that the pattern it records holds for every prime and
// point. Returns the determinant modulo p (0 when it is 0 there).
uint32_t eliminate(const SparseLinearMatrix& m, uint32_t tp, uint32_t p, EliminationPlan* plan) {
    const int n = m.size;
    if (n == 0) return 1;
    struct Entry {
        int col;
        uint32_t value;
    };
    std::vector<std::vector<Entry>> rows(n);
    std::vector<std::vector<int>> col_rows(n);
    std::vector<int> col_count(n, 0);
    for (int r = 0; r < n; ++r) {
        for (const LinearEntry& e : m.rows[r]) {
            rows[r].push_back({e.col, entry_mod(e, tp, p)});
            col_rows[e.col].push_back(r);
            col_count[e.col]++;
        }
    }
    std::set<std::pair<int, int>> queue;
    for (int c = 0; c < n; ++c) queue.insert({col_count[c], c});
    auto recount = [&](int c, int delta) {
        queue.erase({col_count[c], c});
        col_count[c] += delta;
        queue.insert({col_count[c], c});
    };
    std::vector<char> row_done(n, 0);
    std::vector<std::vector<int>> lower_rows(n);       // by row: pivot steps that updated it
    std::vector<std::vector<int>> upper_cols(n);       // by step: columns of the pivot row
    std::vector<int> step_row(n), step_col(n);
    auto find_in = [](const std::vector<Entry>& row, int c) {
        auto it = std::lower_bound(row.begin(), row.end(), c, [](const Entry& e, int col) { return e.col < col; });
        return it != row.end() && it->col == c ? it : row.end();
    };
    uint64_t det = 1;
    std::vector<Entry> merged;
    for (int step = 0; step < n; ++step) {
        const int c = queue.begin()->second;
        queue.erase(queue.begin());
        int best = -1;
        size_t best_length = 0;
        uint32_t best_value = 0;
        for (int r : col_rows[c]) {
            if (row_done[r]) continue;
            auto it = find_in(rows[r], c);
            if (it == rows[r].end() || it->value == 0) continue;
            if (best < 0 || rows[r].size() < best_length) {
                best = r;
                best_length = rows[r].size();
                best_value = it->value;
            }
        }
        if (best < 0) return 0;   // the column is zero in every row left
        det = det * best_value % p;
        step_row[step] = best;
        step_col[step] = c;
        row_done[best] = 1;
        const std::vector<Entry>& pivot = rows[best];
        for (const Entry& e : pivot)
            if (e.col != c) {
                recount(e.col, -1);
                if (plan) upper_cols[step].push_back(e.col);
            }
        const uint64_t inverse = inverse_mod(best_value, p);
        for (int r : col_rows[c]) {
            if (row_done[r]) continue;
            auto at = find_in(rows[r], c);
            if (at == rows[r].end()) continue;
            if (plan) lower_rows[r].push_back(step);
            const uint64_t f = at->value * inverse % p;
            std::vector<Entry>& row = rows[r];
            merged.clear();
            size_t a = 0, b = 0;
            while (a < row.size() || b < pivot.size()) {
                if (b == pivot.size() || (a < row.size() && row[a].col < pivot[b].col)) {
                    if (row[a].col != c) merged.push_back(row[a]);
                    ++a;
                } else if (a == row.size() || pivot[b].col < row[a].col) {
                    if (pivot[b].col != c) {
                        merged.push_back({pivot[b].col, static_cast<uint32_t>((p - f * pivot[b].value % p) % p)});
                        col_rows[pivot[b].col].push_back(r);
                        recount(pivot[b].col, 1);
                    }
                    ++b;
                } else {
                    if (row[a].col != c) {
                        const uint64_t v = (row[a].value + p - f * pivot[b].value % p) % p;
                        merged.push_back({row[a].col, static_cast<uint32_t>(v)});
                    }
                    ++a;
                    ++b;
                }
            }
            row.swap(merged);
        }
    }
    // The sign of the permutation that takes each pivot's row to its column.
    std::vector<int> perm(n);
    for (int s = 0; s < n; ++s) perm[step_row[s]] = step_col[s];
    int sign = 1;
    std::vector<char> seen(n, 0);
    for (int s = 0; s < n; ++s) {
        if (seen[s]) continue;
        int length = 0;
        for (int x = s; !seen[x]; x = perm[x]) {
            seen[x] = 1;
            ++length;
        }
        if (length % 2 == 0) sign = -sign;
    }
    if (plan) {
        plan->n = n;
        plan->pivot_row = step_row;
        plan->pivot_col = step_col;
        plan->col_pivot.assign(n, 0);
        for (int s = 0; s < n; ++s) plan->col_pivot[step_col[s]] = s;
        plan->permutation_sign = sign;
        plan->lower.assign(n, {});
        plan->upper.assign(n, {});
        plan->original_at.assign(n, {});
        for (int s = 0; s < n; ++s) {
            plan->lower[s] = lower_rows[step_row[s]];
            for (int col : upper_cols[s]) plan->upper[s].push_back(plan->col_pivot[col]);
            std::sort(plan->upper[s].begin(), plan->upper[s].end());
            for (const LinearEntry& e : m.rows[step_row[s]]) plan->original_at[s].push_back(plan->col_pivot[e.col]);
        }
    }
    return sign > 0 ? static_cast<uint32_t>(det) : static_cast<uint32_t>((p - det) % p);
}

// One lane of a repeated pass: a prime and the point t.
struct Lane {
    uint32_t p = 0;
    uint32_t t = 0;    // t modulo p
    uint32_t det = 0;
    bool failed = false;
};

constexpr double kRounder = 6755399441055744.0;   // 1.5 * 2^52: adding it rounds to an integer

// The repeated elimination of up to eight lanes at once. Values are exact
// integers below 2^26 held in doubles, so a product is exact and is reduced
// by a rounded quotient.
__attribute__((target_clones("avx2", "default"))) void replay_lanes(const EliminationPlan& plan,
                                                                  const SparseLinearMatrix& m,
                                                                  Lane* lanes, int count) {
    const int n = plan.n;
    alignas(64) double p[kLanes], pinv[kLanes], det[kLanes];
    for (int l = 0; l < kLanes; ++l) {
        const uint32_t prime = lanes[l < count ? l : 0].p;
        p[l] = prime;
        pinv[l] = 1.0 / prime;
        det[l] = 1;
    }
    std::vector<size_t> start(n + 1, 0);
    for (int i = 0; i < n; ++i) start[i + 1] = start[i] + plan.upper[i].size();
    std::vector<double> w(static_cast<size_t>(n) * kLanes, 0.0);
    std::vector<double> uvalue(start[n] * kLanes);
    std::vector<double> uinverse(static_cast<size_t>(n) * kLanes);
    bool failed[kLanes] = {};
    for (int i = 0; i < n; ++i) {
        const std::vector<LinearEntry>& row = m.rows[plan.pivot_row[i]];
        for (size_t e = 0; e < row.size(); ++e) {
            double* target = &w[static_cast<size_t>(plan.original_at[i][e]) * kLanes];
            for (int l = 0; l < kLanes; ++l) {
                const Lane& lane = lanes[l < count ? l : 0];
                target[l] = entry_mod(row[e], lane.t, lane.p);
            }
        }
        for (int k : plan.lower[i]) {
            double* wk = &w[static_cast<size_t>(k) * kLanes];
            const double* inv = &uinverse[static_cast<size_t>(k) * kLanes];
            alignas(64) double f[kLanes];
            for (int l = 0; l < kLanes; ++l) {
                const double x = wk[l] * inv[l];
                const double q = (x * pinv[l] + kRounder) - kRounder;
                double r = x - q * p[l];
                f[l] = r < 0 ? r + p[l] : r;
                wk[l] = 0;
            }
            const std::vector<int>& up = plan.upper[k];
            const double* u = uvalue.data() + start[k] * kLanes;
            for (size_t j = 0; j < up.size(); ++j, u += kLanes) {
                double* wj = &w[static_cast<size_t>(up[j]) * kLanes];
                for (int l = 0; l < kLanes; ++l) {
                    const double x = f[l] * u[l];
                    const double q = (x * pinv[l] + kRounder) - kRounder;
                    double r = x - q * p[l];
                    r = r < 0 ? r + p[l] : r;
                    const double d = wj[l] - r;
                    wj[l] = d < 0 ? d + p[l] : d;
                }
            }
        }
        double* wi = &w[static_cast<size_t>(i) * kLanes];
        for (int l = 0; l < kLanes; ++l) {
            const uint32_t prime = static_cast<uint32_t>(p[l]);
            const uint32_t pivot = static_cast<uint32_t>(wi[l]);
            if (pivot == 0) failed[l] = true;
            uinverse[static_cast<size_t>(i) * kLanes + l] = pivot ? inverse_mod(pivot, prime) : 0;
            const double x = det[l] * wi[l];
            const double q = (x * pinv[l] + kRounder) - kRounder;
            const double r = x - q * p[l];
            det[l] = r < 0 ? r + p[l] : r;
            wi[l] = 0;
        }
        const std::vector<int>& up = plan.upper[i];
        double* u = uvalue.data() + start[i] * kLanes;
        for (size_t j = 0; j < up.size(); ++j, u += kLanes) {
            double* wj = &w[static_cast<size_t>(up[j]) * kLanes];
            for (int l = 0; l < kLanes; ++l) {
                u[l] = wj[l];
                wj[l] = 0;
            }
        }
    }
    for (int l = 0; l < count; ++l) {
        const uint32_t d = static_cast<uint32_t>(det[l]);
        lanes[l].failed = failed[l];
        lanes[l].det = plan.permutation_sign > 0 ? d : (lanes[l].p - d) % lanes[l].p;
    }
}

// Every lane's determinant: the pattern of a first elimination repeated,
// lanes whose pivots vanish done again alone.
void determinants(const SparseLinearMatrix& m, std::vector<Lane>& lanes, int threads) {
    if (lanes.empty()) return;
    if (m.size == 0) {
        for (Lane& l : lanes) l.det = 1;
        return;
    }
    EliminationPlan plan;
    // The plan comes from a lane of its own: a prime not among the lanes'
    // and a point no lane uses, so that its pivots are generic.
    const uint32_t plan_prime = 16777213;   // a prime below 2^24, below every lane's prime
    const uint32_t plan_point = 12345679;
    const bool planned = eliminate(m, plan_point % plan_prime, plan_prime, &plan) != 0;
    if (!planned) {
        for (Lane& l : lanes) l.det = eliminate(m, l.t, l.p, nullptr);
        return;
    }
    const size_t batches = (lanes.size() + kLanes - 1) / kLanes;
    unsigned workers = threads > 0 ? static_cast<unsigned>(threads) : std::max(1u, std::thread::hardware_concurrency());
    workers = static_cast<unsigned>(std::min<size_t>(workers, batches));
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t b; (b = next.fetch_add(1)) < batches;) {
            const size_t first = b * kLanes;
            const int count = static_cast<int>(std::min<size_t>(kLanes, lanes.size() - first));
            replay_lanes(plan, m, &lanes[first], count);
            for (int l = 0; l < count; ++l) {
                Lane& lane = lanes[first + l];
                if (lane.failed) lane.det = eliminate(m, lane.t, lane.p, nullptr);
            }
        }
    };
    if (workers <= 1) {
        work();
        return;
    }
    std::vector<std::thread> pool;
    for (unsigned k = 0; k < workers; ++k) pool.emplace_back(work);
    for (std::thread& t : pool) t.join();
}

std::string fmpz_text(const fmpz_t value) {
    char* text = fmpz_get_str(nullptr, 10, value);
    std::string out(text);
    flint_free(text);
    return out;
}

// The values with these residues (one list per value, one residue per
// prime), in the symmetric range, in decimal.
std::vector<std::string> combine(const std::vector<uint32_t>& primes,
                                 const std::vector<std::vector<mp_limb_t>>& residues) {
    std::vector<mp_limb_t> limbs(primes.begin(), primes.end());
    fmpz_comb_t comb;
    fmpz_comb_temp_t temp;
    fmpz_comb_init(comb, limbs.data(), static_cast<slong>(limbs.size()));
    fmpz_comb_temp_init(temp, comb);
    fmpz_t value;
    fmpz_init(value);
    std::vector<std::string> out;
    for (const std::vector<mp_limb_t>& r : residues) {
        fmpz_multi_CRT_ui(value, r.data(), comb, temp, 1);
        out.push_back(fmpz_text(value));
    }
    fmpz_clear(value);
    fmpz_comb_temp_clear(temp);
    fmpz_comb_clear(comb);
    return out;
}

}  // namespace

void add_linear_entry(SparseLinearMatrix& m, int row, int col, int64_t c0, int64_t c1) {
    std::vector<LinearEntry>& r = m.rows[row];
    auto it = std::lower_bound(r.begin(), r.end(), col, [](const LinearEntry& e, int c) { return e.col < c; });
    if (it != r.end() && it->col == col) {
        it->c0 += c0;
        it->c1 += c1;
    } else {
        r.insert(it, {col, c0, c1});
    }
}

uint32_t sparse_determinant_mod(const SparseLinearMatrix& m, int64_t t, uint32_t p) {
    return eliminate(m, reduce(t, p), p, nullptr);
}

std::string sparse_determinant_at(const SparseLinearMatrix& m, int64_t t, int threads) {
    // Hadamard's bound, by rows and by columns, whichever is smaller.
    std::vector<double> column_squares(m.size, 0.0);
    double row_bits = 0, col_bits = 0;
    for (const auto& row : m.rows) {
        double squares = 0;
        for (const LinearEntry& e : row) {
            const double v = static_cast<double>(e.c0) + static_cast<double>(e.c1) * static_cast<double>(t);
            squares += v * v;
            column_squares[e.col] += v * v;
        }
        if (squares == 0) return "0";
        row_bits += 0.5 * std::log2(squares);
    }
    for (double s : column_squares) {
        if (s == 0) return "0";
        col_bits += 0.5 * std::log2(s);
    }
    // A few bits spare for the rounding of the logarithms, one for the sign.
    const double bits = std::min(row_bits, col_bits) + 4;
    const std::vector<uint32_t> primes = primes_for_bits(bits);
    std::vector<Lane> lanes;
    for (uint32_t p : primes) lanes.push_back({p, reduce(t, p), 0, false});
    determinants(m, lanes, threads);
    std::vector<mp_limb_t> residues;
    for (const Lane& l : lanes) residues.push_back(l.det);
    return combine(primes, {residues})[0];
}

std::vector<std::string> sparse_determinant_polynomial(const SparseLinearMatrix& m, int threads) {
    // Each row has degree at most 1 in t, so the degree is at most the
    // number of rows that hold t; every coefficient is at most the product
    // of the rows' sums of absolute coefficients.
    int degree = 0;
    double bits = 4;
    for (const auto& row : m.rows) {
        double sum = 0;
        bool has_t = false;
        for (const LinearEntry& e : row) {
            sum += std::fabs(static_cast<double>(e.c0)) + std::fabs(static_cast<double>(e.c1));
            has_t = has_t || e.c1 != 0;
        }
        if (sum == 0) return {"0"};
        bits += std::log2(sum);
        degree += has_t;
    }
    const std::vector<uint32_t> primes = primes_for_bits(bits);
    const int points = degree + 1;
    std::vector<Lane> lanes;
    for (uint32_t p : primes)
        for (int k = 0; k < points; ++k) lanes.push_back({p, static_cast<uint32_t>(k + 2), 0, false});
    determinants(m, lanes, threads);
    // Interpolated modulo each prime, then each coefficient by CRT.
    std::vector<std::vector<mp_limb_t>> coefficient_residues(points, std::vector<mp_limb_t>(primes.size(), 0));
    for (size_t pi = 0; pi < primes.size(); ++pi) {
        nmod_poly_t poly;
        nmod_poly_init(poly, primes[pi]);
        std::vector<mp_limb_t> xs(points), ys(points);
        for (int k = 0; k < points; ++k) {
            xs[k] = static_cast<mp_limb_t>(k + 2);
            ys[k] = lanes[pi * points + k].det;
        }
        nmod_poly_interpolate_nmod_vec(poly, xs.data(), ys.data(), points);
        for (int k = 0; k < points; ++k) coefficient_residues[k][pi] = nmod_poly_get_coeff_ui(poly, k);
        nmod_poly_clear(poly);
    }
    std::vector<std::string> out = combine(primes, coefficient_residues);
    while (out.size() > 1 && out.back() == "0") out.pop_back();
    return out;
}
