// The solving phase: the two-parameter families, then the one-parameter
// candidates of the four enumerations, each examined by SolveU, which adds
// a rational family or one or two sums of rational tangles closed by a
// vertical chain.
#include "tangles/sorvane/sorvane_solver.h"

#include <algorithm>
#include <utility>

// The one state that solving and script writing share. The parameters i and j in it are input and
// output at once: without the filter they are the caller's values, with it each accepted candidate
// overwrites them, so a record must copy them when it is made.
SolverState solver;

namespace {

constexpr SolverSource kSolver = SolverSource::solver;

using Wide = SolverWide;

Wide wide_abs(Wide v) { return v < 0 ? -v : v; }
// A zero divisor divides nothing, not even 0, so callers need no test of their own before the
// remainder is taken.
bool divides(Wide divisor, Wide value) { return divisor != 0 && value % divisor == 0; }
// Division rounded towards minus infinity, and the remainder that goes
// with it (in 0 ... m - 1 for m > 0).
Wide floor_div(Wide u, Wide m) {
    // C++ rounds towards zero: -7 / 3 is -2 with remainder -1. The correction gives -3, and the
    // remainder becomes 2.
    Wide q = u / m;
    if ((u % m != 0) && ((u < 0) != (m < 0))) --q;
    return q;
}

// The parental tangle f1/g1 as the solver works with it: its continued
// fraction, and a/b before the last convergent (e1, i1) and the value
// y/x (the working f1, g1), with e1 g1 - i1 f1 = 1.
struct Parental {
    int32_t terms[kSolverFractionTerms] = {};
    int n = 0;
    int32_t e1 = 0, i1 = 0, f1 = 0, g1 = 0;
};

// Later formulas use the pair f1, g1 that abxy hands back, not the one in the solver state. The
// determinant test matters because the filters and both families cancel terms with e1 g1 - i1 f1 =
// 1; without it their equations would not hold. CHECK is the caller's number for the report.
bool expand_parental(Parental* t, int check) {
    t->n = solver_fraction_expand(solver.f1, solver.g1, t->terms);
    if (t->n == 0) return false;
    int64_t wide_terms[kSolverFractionTerms];
    for (int k = 0; k < t->n; ++k) wide_terms[k] = t->terms[k];
    if (!abxy(wide_terms, t->n, &t->e1, &t->i1, &t->g1, &t->f1)) return false;
    if (Wide{t->e1} * t->g1 - Wide{t->i1} * t->f1 != 1) {
        solver_error(kSolver, check, "g1 * e1 - f1 * i1 != 1");
        return false;
    }
    return true;
}

// ---- sums closed by a vertical chain

// Whether N((a/b + c/d) * (i, -t(n-1), ..., -t0) + p/q) = N(X/Y): the
// chain and p/q fold into one continued fraction, whose convergents turn
// the sum into a plain two-tangle sum for CheckAddition.
int VerifyNonRationalSum(int32_t a, int32_t b, int32_t c, int32_t d, int32_t i, const int32_t* t, int n, int32_t p,
                         int32_t q, int32_t X, int32_t Y) {
    int32_t u[kSolverFractionTerms];
    const int k = solver_fraction_expand(p, q, u);
    if (k == 0) return 0;
    std::vector<int64_t> combined;
    for (int m = k - 1; m >= 1; --m) combined.push_back(u[m]);
    // The first term of p/q and the last of the chain are twists of the same kind and merge into
    // one: 5 and 3 leave 2, and equal terms leave 0.
    combined.push_back(int64_t{u[0]} - t[0]);
    for (int m = 1; m < n; ++m) combined.push_back(-int64_t{t[m]});
    combined.push_back(i);
    combined.push_back(0);
    int32_t alpha, beta, xi, eta;
    if (!abxy(combined.data(), static_cast<int>(combined.size()), &alpha, &beta, &xi, &eta)) return 0;
    // Only with alpha = 1 or -1 is the folded part a whole number of twists, which c/d can take
    // up: c/d = 1/3 with alpha = 1, eta = 2 becomes (1 + 1 * 3 * 2)/3 = 7/3. Callers accept
    // nothing but the answer 1, so -9 and 0 both count as a failed check.
    if (alpha != 1 && alpha != -1) return -9;
    int32_t c2;
    if (!solver_fits(Wide{c} + Wide{alpha} * d * eta, &c2, "c + alpha d eta", kSolver, 1)) return 0;
    return CheckAddition(a, b, c2, d, X, Y);
}

// ", -t(n-1), ..., -t0": the chain after its parameter.
std::string chain_items(const Parental& t) {
    std::string text;
    for (int k = t.n - 1; k >= 0; --k) text += solver_format(", %d", -t.terms[k]);
    return text;
}

// The calculator program of the sum closed by the chain at h = i, followed
// by the program of p/q and the sum template; "" after a mistake.
std::string chain_sum_text(int32_t r, int32_t m, int32_t c, int32_t L, int32_t i, const Parental& t, int32_t p,
                           int32_t q, int32_t X, int32_t Y) {
    std::string text;
    // Here c/L takes up the twist: i = 1 and c/L = 1/3 give c2 = 1 * 1 + 3 = 4, the fraction 4/3.
    // The caller has checked the chain form only, so the changed sum is verified again, with a
    // chain of one zero term, before its text is built.
    if (t.n == 1 && t.terms[0] == i && (i == 1 || i == -1)) {
        // One twist cancels the chain: the sum becomes a vertical sum.
        int32_t c2, minus_c2, minus_p;
        if (!solver_fits(Wide{i} * c + L, &c2, "i c + L", kSolver, 2) ||
            !solver_fits(-Wide{c2}, &minus_c2, "i c + L", kSolver, 2) ||
            !solver_fits(-Wide{p}, &minus_p, "a numerator", kSolver, 2))
            return std::string();
        const int32_t zero = 0;
        if (VerifyNonRationalSum(r, m, c2, L, 0, &zero, 1, q, minus_p, X, Y) != 1) {
            solver_mistake(kSolver, 3, "CheckNonRationalSum");
            return std::string();
        }
        text = solver_rational_to_tcalc_string(-m, r) + solver_rational_to_tcalc_string(L, minus_c2) + "&";
    } else {
        text = solver_rational_to_tcalc_string(r, m) + solver_rational_to_tcalc_string(c, L) + "#" +
               solver_rational_to_tcalc_string(i, 1);
        for (int k = t.n - 1; k >= 0; --k) text += solver_rational_to_tcalc_string(-t.terms[k], 1);
        text += "o";
    }
    // The closing "s" means that a good result is never empty, which is how callers recognise a
    // failure.
    return text + solver_rational_to_tcalc_string(p, q) + "s";
}

// The product side's fraction R(h) = (rn - rh h)/(rd - rdh h).
struct Product {
    int32_t rn = 0, rh = 0, rd = 0, rdh = 0;
};

// With f1/g1 = 0/1, e1 = 1, i1 = 0, s = 1 and T = 2 the parts are 2, 0, 1 and 2, so R(h) = 2/(1 -
// 2h) and R(0) = 2/1. For any h the numerator times g1 less the denominator times f1 is T, which
// the filter relies on.
bool product_of(const Parental& t, int32_t s, int32_t T, Product* r, int check) {
    return solver_fits(Wide{t.f1} * s + Wide{t.e1} * T, &r->rn, "f1 s + e1 T", kSolver, check) &&
           solver_fits(Wide{t.f1} * T, &r->rh, "f1 T", kSolver, check) &&
           solver_fits(Wide{t.g1} * s + Wide{t.i1} * T, &r->rd, "g1 s + i1 T", kSolver, check) &&
           solver_fits(Wide{t.g1} * T, &r->rdh, "g1 T", kSolver, check);
}

bool product_at(const Product& r, int32_t i, int32_t* n, int32_t* d, int check) {
    return solver_fits(Wide{r.rn} - Wide{r.rh} * i, n, "R", kSolver, check) &&
           solver_fits(Wide{r.rd} - Wide{r.rdh} * i, d, "R", kSolver, check);
}

void CheckNonRationalSum(int32_t r, int32_t m, int32_t c, int32_t L, int32_t Q, const Parental& t, int32_t A,
                         int32_t B, int32_t Z, int32_t V, int32_t s, int32_t T, int32_t i) {
    const bool x = solver.crossing_change;
    // The record exists from here on. A check that fails below leaves it in the list with the
    // notes and texts it has so far.
    SolverSolution* rec = solver_new_record(A, B, Z, V, 1, 'h', '?');
    if (!x) solver_add_title(rec, solver_format("t = %d, (p,q) = (%d, %d)", T, L, Q));
    MarkDuplicateSum(rec, r, m, c, L, T, s, i);
    if (solver.debug_titles) solver_add_title(rec, "SolveU, non-rational");

    const std::string items = chain_items(t);
    if (!x)
        solver_add_top_note(rec, solver_format("N((%d/%d + %d/%d)*(h", r, m, c, L) + items +
                                     solver_format(") + %d/%d) = N(%d/%d)", t.f1, t.g1, A, B));
    solver_add_top_note(rec, solver_format("N((%d/%d + %d/%d)*(%d", r, m, c, L, i) + items +
                                 solver_format(") + %d/%d) = N(%d/%d)", t.f1, t.g1, A, B));
    if (VerifyNonRationalSum(r, m, c, L, i, t.terms, t.n, t.f1, t.g1, A, B) != 1) {
        solver_mistake(kSolver, 4, "CheckNonRationalSum");
        return;
    }
    std::string text = chain_sum_text(r, m, c, L, i, t, t.f1, t.g1, A, B);
    if (text.empty()) return;
    rec->top_sum = text;
    rec->top_closed = solver_rational_to_tcalc_string(A, B);

    Product R;
    int32_t rin, rid;
    if (!product_of(t, s, T, &R, 5) || !product_at(R, i, &rin, &rid, 5)) return;
    if (!x)
        solver_add_bottom_note(rec, solver_format("N((%d/%d + %d/%d)*(h", r, m, c, L) + items +
                                        solver_format(") + (%d - %dh)/(%d - %dh)) = N(%d/%d)", R.rn, R.rh, R.rd,
                                                      R.rdh, Z, V));
    solver_add_bottom_note(rec, solver_format("N((%d/%d + %d/%d)*(%d", r, m, c, L, i) + items +
                                    solver_format(") + %d/%d) = N(%d/%d)", rin, rid, Z, V));
    // Both sides share the sum, the chain and the parameter i; only the closing fraction changes,
    // from f1/g1 to R(i).
    if (VerifyNonRationalSum(r, m, c, L, i, t.terms, t.n, rin, rid, Z, V) != 1) {
        solver_mistake(kSolver, 6, "CheckNonRationalSum");
        return;
    }
    text = chain_sum_text(r, m, c, L, i, t, rin, rid, Z, V);
    if (text.empty()) return;
    rec->bottom_sum = text;
    rec->bottom_closed = solver_rational_to_tcalc_string(Z, V);
}

// ---- the f2/g2 filter of a one-parameter candidate

// Keeps the candidate only when some h makes R(h) = f2/g2 (or -f2/-g2),
// and makes that h the solver's i.
bool filter_one_parameter(const Parental& t, int32_t s, int32_t T) {
    // Putting R(h) for f2/g2 gives delta = T and epsilon = s - T h, and both change sign for
    // -f2/-g2. So T must be |delta| and must divide the difference that remains. With f1/g1 = 0/1,
    // e1 = 1, i1 = 0, f2/g2 = 2/1, s = 1 and T = 2: delta = 2, epsilon - s = 0, and h = 0.
    const Wide f2 = solver.f2, g2 = solver.g2;
    const Wide delta = f2 * t.g1 - g2 * t.f1;
    const Wide epsilon = g2 * t.e1 - f2 * t.i1;
    if (!((delta == T && divides(T, epsilon - s)) || (delta == -Wide{T} && divides(T, epsilon + s)))) return false;
    // The denominator of R at the i found: (s - i T) g1 + i1 T.
    auto denominator = [&](Wide i) { return (s - i * T) * t.g1 + Wide{t.i1} * T; };
    auto take = [&](Wide value, int check) { return solver_fits(value, &solver.i, "i", kSolver, check); };
    // With f1 != 0 the numerator n0 - step h gives h, and the denominator then decides between
    // f2/g2 and -f2/-g2. With f1 = 0 the numerator does not depend on h, so the denominator has to
    // give it instead. The caller rules out T = 0, which would make step 0.
    if (t.f1 != 0) {
        const Wide n0 = Wide{t.f1} * s + Wide{t.e1} * T;
        const Wide step = Wide{t.f1} * T;
        // The h of R(h) = -f2/-g2, with the labels of its two checks.
        auto negative_pair = [&](int check, const char* inexact, const char* wrong) {
            if (!take((n0 + f2) / step, 7)) return false;
            if (!divides(step, n0 + f2)) {
                solver_mistake(kSolver, check, inexact);
                return false;
            }
            if (denominator(solver.i) != -g2) {
                solver_mistake(kSolver, check + 1, wrong);
                return false;
            }
            return true;
        };
        if (!divides(step, n0 - f2)) return negative_pair(10, "f2g2 filter (D)", "f2g2 filter (C)");
        if (!take((n0 - f2) / step, 7)) return false;
        return denominator(solver.i) == g2 || negative_pair(8, "f2g2 filter (B)", "f2g2 filter (B2)");
    }
    if (t.g1 == 0) {
        solver_error(kSolver, 12, solver_format("Divide by zero error in SolveU(), T = %d, f1 = %d, g1 = %d", T, 0, 0));
        return false;
    }
    const Wide d0 = Wide{t.g1} * s + Wide{t.i1} * T;
    const Wide step = Wide{t.g1} * T;
    if (f2 == Wide{t.e1} * T && divides(step, d0 - g2)) return take((d0 - g2) / step, 13);
    if (f2 == -Wide{t.e1} * T && divides(step, d0 + g2)) return take((d0 + g2) / step, 13);
    solver_mistake(kSolver, 14, "f2g2 filter (A)");
    return false;
}

// One side of a solution, N(o + r) = N(X/Y): checked by the 2-bridge test,
// annotated, and its two calculator texts kept. The substrate side of a
// one-parameter family is annotated before its check.
enum class Side { top, bottom };
// The calculator texts are stored only after the check has passed. The place of the note matters
// only on failure: a note added first stays in the record, one added later never gets there.
bool finish_equation(SolverSolution* rec, Side side, bool note_first, int32_t on, int32_t od, int32_t rn, int32_t rd,
                     int32_t X, int32_t Y, int check) {
    const std::string note = solver_format("N(%d/%d + %d/%d) = N(%d/%d)", on, od, rn, rd, X, Y);
    auto add_note = [&] {
        if (side == Side::top)
            solver_add_top_note(rec, note);
        else
            solver_add_bottom_note(rec, note);
    };
    if (note_first) add_note();
    if (CheckAddition(on, od, rn, rd, X, Y) != 1) {
        solver_mistake(kSolver, check, "check addition");
        return false;
    }
    if (!note_first) add_note();
    (side == Side::top ? rec->top_sum : rec->bottom_sum) = SumString(on, od, rn, rd);
    (side == Side::top ? rec->top_closed : rec->bottom_closed) = solver_rational_to_tcalc_string(X, Y);
    return true;
}

// ---- one candidate of the enumeration

// Examines the candidate s A + T P (P B - A Q) = Z.
void SolveU(int32_t Z, int32_t V, int32_t A, int32_t s, int32_t B, int32_t T, int32_t P, int32_t Q) {
    // For A = 1, B = 1, Z = 3, V = 1 the candidate s = 1, T = 2, P = 1, Q = 0 has M = 1, and 1 * 1
    // + 2 * 1 * 1 = 3. It leads to x = y = 1. With f1/g1 = 0/1, e1 = 1 and i1 = 0 that gives O(h)
    // = 1/(1 + h), so at h = 0 the equations are N(1/1 + 0/1) = N(1/1) and N(1/1 + 2/1) = N(3/1).
    int32_t M;
    if (!solver_fits(Wide{P} * B - Wide{A} * Q, &M, "M", kSolver, 15)) return;
    if (Wide{s} * A + Wide{T} * P * M != Z) {
        solver_mistake(kSolver, 16, "T * P * (P * B - A * Q) + sign * A != Z");
        return;
    }
    // Only candidates whose W closes to the same knot as V count.
    const Wide W = Wide{s} * B + Wide{T} * M * Q;
    // N(Z/W) and N(Z/V) agree when W is V or its inverse modulo Z. For Z = 7, V = 2, W = 4 passes
    // since 4 * 2 - 1 = 7, while W = 5 leaves 9 and 3 and is dropped.
    if (Z == 0 ? !(W == 1 || W == -1) : !(divides(Z, W * V - 1) || divides(Z, W - V))) return;

    // J is chosen so that 1 + Q J is a multiple of P; D is the quotient, which makes P D - Q J =
    // 1. An answer below -1 means that there is no inverse, and the candidate is dropped without a
    // report.
    const int64_t inverse = InverseMod(-int64_t{Q}, P);
    if (inverse < -1) return;
    int32_t J, D = 0;
    if (!solver_fits(inverse, &J, "J", kSolver, 17)) return;
    if (P != 0) {
        const Wide top = Wide{Q} * J + 1;
        if (top % P != 0) {
            solver_mistake(kSolver, 18, "(1 + Q * J) % P != 0");
            return;
        }
        if (!solver_fits(top / P, &D, "D", kSolver, 17)) return;
    }
    if (Wide{P} * D - Wide{Q} * J != 1) {
        solver_mistake(kSolver, 19, "P * D - Q * J != 1");
        return;
    }

    Parental t;
    if (!expand_parental(&t, 20)) return;
    // The filter runs before any record is made, so a rejected candidate leaves none. It also sets
    // solver.i, which is why i is read only afterwards.
    if (solver.filter && T != 0 && !filter_one_parameter(t, s, T)) return;
    const int32_t i = solver.i;

    int32_t K;
    if (!solver_fits(Wide{D} * A - Wide{J} * B, &K, "K", kSolver, 21)) return;
    Wide X, Y;
    // The candidate stands for the sum J/P + K/M. If P is 1 or M is 1 or -1, one summand is a
    // whole number and the sum is a single fraction X/Y: J = 2, P = 1, K = 1, M = 3 give (1 + 2 *
    // 3)/3 = 7/3.
    if (P == 1) {
        X = Wide{K} + Wide{J} * M;
        Y = M;
    } else if (M == 1 || M == -1) {
        X = Wide{K} * M * P + J;
        Y = P;
    } else {
        // A sum of two rational tangles closed by the chain.
        const Wide j1 = P < 0 ? -Wide{J} : J;
        const Wide k1 = M < 0 ? -Wide{K} : K;
        Wide m, L, u, w;
        if (wide_abs(P) < wide_abs(M)) {
            m = wide_abs(P), L = wide_abs(M), u = j1, w = k1;
        } else {
            m = wide_abs(M), L = wide_abs(P), u = k1, w = j1;
        }
        if (m == 0) {
            solver_mistake(kSolver, 22, "CheckNonRationalSum");
            return;
        }
        // Whole twists move from the summand with the smaller denominator to the other, leaving 0
        // <= r < m and the sum unchanged: -7/3 + 2/5 has quotient -3 and becomes 2/3 + -13/5, both
        // -29/15.
        const Wide quotient = floor_div(u, m);
        int32_t r32, m32, c32, L32;
        if (!solver_fits(u - quotient * m, &r32, "r", kSolver, 23) || !solver_fits(m, &m32, "m", kSolver, 23) ||
            !solver_fits(quotient * L + w, &c32, "c", kSolver, 23) || !solver_fits(L, &L32, "L", kSolver, 23))
            return;
        CheckNonRationalSum(r32, m32, c32, L32, Q, t, A, B, Z, V, s, T, i);
        // The exchanged order of the summands is a second solution, unless they have equal
        // denominators and differ by whole twists, as 1/3 and 4/3 do. Crossing changes get one
        // order only.
        if (!solver.crossing_change && !(m32 == L32 && divides(m32, Wide{c32} - r32)))
            CheckNonRationalSum(c32, L32, r32, m32, Q, t, A, B, Z, V, s, T, i);
        return;
    }
    int32_t x, y;
    if (!solver_fits(Y >= 0 ? X : -X, &x, "x", kSolver, 24) || !solver_fits(wide_abs(Y), &y, "y", kSolver, 24))
        return;

    // A rational family O(h).
    const bool xv = solver.crossing_change;
    SolverSolution* rec = solver_new_record(A, B, Z, V, 1, 'h', '?');
    MarkDuplicateRational(rec, x, y, T, s);
    if (!xv) solver_add_title(rec, solver_format("t = %d, (p,q) = (%d, %d)", T, P, Q));
    if (solver.debug_titles) solver_add_title(rec, "SolveU, rational");

    int32_t on, oh, od, odh, oin, oid;
    // In O(h) + f1/g1 the terms with h cancel in the numerator, and e1 g1 - i1 f1 = 1 leaves x. So
    // the substrate side closes with the same numerator for each h.
    if (!solver_fits(Wide{t.e1} * x - Wide{t.f1} * y, &on, "e1 x - f1 y", kSolver, 25) ||
        !solver_fits(Wide{t.f1} * x, &oh, "f1 x", kSolver, 25) ||
        !solver_fits(Wide{t.g1} * y - Wide{t.i1} * x, &od, "g1 y - i1 x", kSolver, 25) ||
        !solver_fits(Wide{t.g1} * x, &odh, "g1 x", kSolver, 25))
        return;
    if (!xv)
        solver_add_top_note(rec, solver_format("N((%d - %dh)/(%d + %dh) + %d/%d) = N(%d/%d)", on, oh, od, odh, t.f1,
                                               t.g1, A, B));
    if (!solver_fits(Wide{on} - Wide{oh} * i, &oin, "O", kSolver, 26) ||
        !solver_fits(Wide{od} + Wide{odh} * i, &oid, "O", kSolver, 26))
        return;
    if (!finish_equation(rec, Side::top, true, oin, oid, t.f1, t.g1, A, B, 27)) return;

    Product R;
    int32_t rin, rid;
    if (!product_of(t, s, T, &R, 28)) return;
    if (!xv)
        solver_add_bottom_note(rec, solver_format("N((%d - %dh)/(%d + %dh) + (%d - %dh)/(%d - %dh)) = N(%d/%d)", on,
                                                  oh, od, odh, R.rn, R.rh, R.rd, R.rdh, Z, V));
    if (!product_at(R, i, &rin, &rid, 28)) return;
    finish_equation(rec, Side::bottom, false, oin, oid, rin, rid, Z, V, 29);
}

// ---- the two-parameter families

// The filter's i and j: R(i, j) = f2/g2 or -f2/-g2.
bool filter_two_parameter(const Parental& t, Wide alpha, Wide c0, Wide c1, Wide d0, Wide d1, int32_t A,
                          int32_t Z) {
    // Combining numerator and denominator of R(i, j) in this way removes j and leaves one linear
    // equation for i. The factor of i comes to -A Z, so it is 0 exactly when A or Z is 0.
    const Wide det = c1 * t.g1 - d1 * t.f1;
    if (det == 0) {
        solver_mistake(kSolver, 30, "filter does not yet work when A = 0 or Z = 0");
        return false;
    }
    const Wide f2 = solver.f2, g2 = solver.g2;
    const Wide delta = f2 * t.g1 - g2 * t.f1;
    for (int sigma : {1, -1}) {
        const Wide top = sigma * delta - c0 * t.g1 + d0 * t.f1;
        if (top % det != 0) continue;
        const Wide i = top / det;
        const Wide gamma = alpha - Wide{A} * Z * i;
        Wide j = 0;
        // With i known, j follows from the numerator, or from the denominator when f1 gamma is 0.
        // If both factors are 0, R does not depend on j and j stays 0.
        if (t.f1 * gamma != 0) {
            const Wide num = c0 + c1 * i - sigma * f2;
            if (num % (t.f1 * gamma) != 0) continue;
            j = num / (t.f1 * gamma);
        } else if (t.g1 * gamma != 0) {
            const Wide num = d0 + d1 * i - sigma * g2;
            if (num % (t.g1 * gamma) != 0) continue;
            j = num / (t.g1 * gamma);
        }
        return solver_fits(i, &solver.i, "i", kSolver, 31) && solver_fits(j, &solver.j, "j", kSolver, 31);
    }
    return false;
}

// The family O(k) with R(i, k), for one choice of V* (V or its inverse)
// and of B*, X* (B and X, or exchanged).
void PrintRat(int32_t Z, int32_t V, int32_t Vs, int32_t A, int32_t B, int32_t Bs, int32_t Xs, int32_t Y) {
    Parental t;
    if (!expand_parental(&t, 32)) return;
    // Bs Xs - A Y = 1 holds on entry, also after an exchange of B and X. It makes the numerator of
    // O(k) + R(i, k) come to Z (Bs Xs - A Y) = Z whatever i and k are.
    const Wide alpha = Wide{Xs} * Z - Wide{A} * Vs;
    const Wide beta = Wide{Bs} * Vs - Wide{Y} * Z;
    int32_t c0, c1, d0, d1;
    if (!solver_fits(t.f1 * beta + t.e1 * alpha, &c0, "c0", kSolver, 33) ||
        !solver_fits(Z * (Wide{t.f1} * Bs - Wide{t.e1} * A), &c1, "c1", kSolver, 33) ||
        !solver_fits(t.g1 * beta + t.i1 * alpha, &d0, "d0", kSolver, 33) ||
        !solver_fits(Z * (Wide{t.g1} * Bs - Wide{t.i1} * A), &d1, "d1", kSolver, 33))
        return;
    if (solver.filter && !filter_two_parameter(t, alpha, c0, c1, d0, d1, A, Z)) return;
    const int32_t i = solver.i, j = solver.j;
    int32_t gamma, rn, rd;
    if (!solver_fits(alpha - Wide{A} * Z * i, &gamma, "gamma", kSolver, 34) ||
        !solver_fits(c0 + Wide{c1} * i - Wide{t.f1} * gamma * j, &rn, "R", kSolver, 34) ||
        !solver_fits(d0 + Wide{d1} * i - Wide{t.g1} * gamma * j, &rd, "R", kSolver, 34))
        return;
    if (solver.filter) {
        if (!((rn == solver.f2 && rd == solver.g2) || (Wide{rn} == -Wide{solver.f2} && Wide{rd} == -Wide{solver.g2}))) {
            solver_mistake(kSolver, 35, "PrintRat");
            return;
        }
        const Wide delta = Wide{solver.f2} * t.g1 - Wide{solver.g2} * t.f1;
        const Wide epsilon = Wide{solver.g2} * t.e1 - Wide{solver.f2} * t.i1;
        // These are the f2/g2 that filter_one_parameter can accept with T = |delta| and s = 1 or
        // -1, so no two-parameter record is made for them. With f1/g1 = 0/1, e1 = 1, i1 = 0 and
        // f2/g2 = 2/1, delta is 2 and epsilon - 1 is 0.
        if (delta != 0 && (divides(delta, epsilon - 1) || divides(delta, epsilon + 1))) return;
    }

    const bool xv = solver.crossing_change;
    SolverSolution* rec = solver_new_record(A, B, Z, V, 2, 'i', 'k');
    if (solver.debug_titles)
        solver_add_title(rec, solver_format("PrintRat, YW_f1 = %d, YW_g1 = %d", solver.f1, solver.g1));
    int32_t on, ok, od, odk, ojn, ojd;
    if (!solver_fits(Wide{t.e1} * A - Wide{t.f1} * Bs, &on, "e1 A - f1 B", kSolver, 36) ||
        !solver_fits(Wide{t.f1} * A, &ok, "f1 A", kSolver, 36) ||
        !solver_fits(Wide{t.g1} * Bs - Wide{t.i1} * A, &od, "g1 B - i1 A", kSolver, 36) ||
        !solver_fits(Wide{t.g1} * A, &odk, "g1 A", kSolver, 36))
        return;
    if (!xv) {
        std::string note =
            solver_format("N((%d - %dk)/(%d + %dk) + %d/%d) = N(%d/%d)", on, ok, od, odk, t.f1, t.g1, A, Bs);
        if (Bs != B) note += solver_format(" = N(%d/%d) ", A, B);
        solver_add_top_note(rec, note);
    }
    if (!solver_fits(Wide{on} - Wide{ok} * j, &ojn, "O", kSolver, 37) ||
        !solver_fits(Wide{od} + Wide{odk} * j, &ojd, "O", kSolver, 37))
        return;
    if (!finish_equation(rec, Side::top, false, ojn, ojd, t.f1, t.g1, A, Bs, 38)) return;

    if (!xv) {
        int32_t fa, faz, ga, gaz;
        if (!solver_fits(t.f1 * alpha, &fa, "f1 alpha", kSolver, 39) ||
            !solver_fits(Wide{t.f1} * A * Z, &faz, "f1 A Z", kSolver, 39) ||
            !solver_fits(t.g1 * alpha, &ga, "g1 alpha", kSolver, 39) ||
            !solver_fits(Wide{t.g1} * A * Z, &gaz, "g1 A Z", kSolver, 39))
            return;
        std::string note = solver_format(
            "N((%d - %dk)/(%d + %dk) + (%d + %di - k(%d - %di))/(%d + %di - k(%d - %di))) = N(%d/%d)", on, ok, od,
            odk, c0, c1, fa, faz, d0, d1, ga, gaz, Z, Vs);
        if (Vs != V) note += solver_format(" = N(%d/%d)", Z, V);
        solver_add_bottom_note(rec, note);
    }
    finish_equation(rec, Side::bottom, false, ojn, ojd, rn, rd, Z, Vs, 40);
}

void SolveTwoParameter(int32_t Z, int32_t V, int32_t A, int32_t B) {
    const int64_t X = InverseMod(B, A);
    if (X < -1) {
        solver_error(kSolver, 41, solver_format("A (%d) and B (%d) must be relatively prime", A, B));
        return;
    }
    // Y completes B X - A Y = 1: B = 2, A = 5 and X = 3 give Y = 1. For A = 0 there is nothing to
    // divide by, and B X must be 1 by itself.
    const Wide top = Wide{X} * B - 1;
    int32_t X32, Y = 0;
    if (!solver_fits(X, &X32, "X", kSolver, 42)) return;
    if (A != 0) {
        if (top % A != 0) {
            solver_mistake(kSolver, 43, "(B * X - 1) % A != 0");
            return;
        }
        if (!solver_fits(top / A, &Y, "Y", kSolver, 42)) return;
    } else if (top != 0) {
        solver_mistake(kSolver, 44, "B*X - A*Y != 1");
        return;
    }
    const int64_t vinv = InverseMod(V, Z);
    if (vinv < -1) {
        solver_error(kSolver, 45, solver_format("Z (%d) and V (%d) must be relatively prime", Z, V));
        return;
    }
    int32_t Vinv;
    if (!solver_fits(vinv, &Vinv, "the inverse of V", kSolver, 42)) return;
    // N(A/B) and N(A/X) are the same knot, so B and X may change places. This adds a family only
    // if they differ modulo A: 2 and 3 do for A = 5, but B = X = 2 for A = 3 does not. V and its
    // inverse are treated alike, which makes at most four families.
    const bool exchange = A != 0 && !divides(A, Wide{B} - X32);
    PrintRat(Z, V, V, A, B, B, X32, Y);
    if (exchange) PrintRat(Z, V, V, A, B, X32, B, Y);
    if (Z != 0 && !divides(Z, Wide{V} - Vinv)) {
        PrintRat(Z, V, Vinv, A, B, B, X32, Y);
        if (exchange) PrintRat(Z, V, Vinv, A, B, X32, B, Y);
    }
}

// ---- the enumerations

// The divisors of n > 0, ascending.
std::vector<int64_t> divisors(int64_t n) {
    // Each k up to the square root brings its partner n / k: 12 gives 1, 2, 3 and 12, 6, 4, and
    // the second list is appended in reverse. The partner of an exact root is left out, or it
    // would appear twice.
    std::vector<int64_t> low, high;
    for (int64_t k = 1; k * k <= n; ++k) {
        if (n % k != 0) continue;
        low.push_back(k);
        if (k != n / k) high.push_back(n / k);
    }
    low.insert(low.end(), high.rbegin(), high.rend());
    return low;
}

void SolveAll(int32_t A, int32_t B, int32_t Z, int32_t V) {
    if (InverseMod(B, A) < -1) {
        solver_error(kSolver, 46, solver_format("A (%d) and B (%d) must be relatively prime", A, B));
        return;
    }
    const int64_t vinv = InverseMod(V, Z);
    if (vinv < -1) {
        solver_error(kSolver, 47, solver_format("V (%d) and Z (%d) must be relatively prime", V, Z));
        return;
    }
    SolveTwoParameter(Z, V, A, B);

    if (A != 0) {
        // Z/V and -Z/-V are the same fraction, and s may be 1 or -1, so there are four equations d
        // = T P (P B - A Q), with d the signed Z less s A. For A = 1 and Z = 3 the values of d are
        // 2, -4, 4 and -2.
        const struct {
            Wide d;
            Wide Z, V;
            int32_t s;
        } runs[] = {
            {Wide{Z} - A, Z, V, 1},
            {-Wide{Z} - A, -Wide{Z}, -Wide{V}, 1},
            {Wide{Z} + A, Z, V, -1},
            {Wide{A} - Z, -Wide{Z}, -Wide{V}, -1},
        };
        for (const auto& run : runs) {
            if (run.d == 0) continue;
            int32_t z, v;
            if (!solver_fits(run.Z, &z, "Z", kSolver, 48) || !solver_fits(run.V, &v, "V", kSolver, 48)) continue;
            // Every T, P in 1 ... |d| with T P dividing d, T ascending and P
            // ascending within it: the divisor pairs of |d|.
            for (int64_t T : divisors(static_cast<int64_t>(wide_abs(run.d)))) {
                for (int64_t P : divisors(static_cast<int64_t>(wide_abs(run.d)) / T)) {
                    // Solved for Q, the equation needs d/(T P) - P B to be a multiple of A. With A
                    // = B = 1 and d = 2, T = 2, P = 1 gives Q = 0, and T = 1, P = 2 gives Q = 1.
                    const Wide top = run.d / (T * P) - Wide{B} * P;
                    if (top % A != 0) continue;
                    int32_t T32, P32, Q;
                    if (!solver_fits(T, &T32, "T", kSolver, 49) || !solver_fits(P, &P32, "P", kSolver, 49) ||
                        !solver_fits(top / -Wide{A}, &Q, "Q", kSolver, 49))
                        continue;
                    SolveU(z, v, A, run.s, B, T32, P32, Q);
                }
            }
        }
        return;
    }

    if (Z == 0) return;
    const int64_t zs = Z < 0 ? -int64_t{Z} : Z;
    const int64_t vs = Z >= 0 ? V : -int64_t{V};
    // With A = 0 the candidates are called with B = 1, so M = P and W = s + T P Q. W is V or its
    // inverse, each with both signs; equal values are entered once, so that no candidate is tried
    // twice.
    std::vector<std::pair<int64_t, int32_t>> pairs = {{vs, 1}};
    if (vinv == vs) {
        pairs.push_back({vinv, -1});
    } else {
        pairs.push_back({vinv, 1});
        pairs.push_back({vs, -1});
        pairs.push_back({vinv, -1});
    }
    // T P^2 = |Z|: one P for each T, taken with T ascending.
    std::vector<std::pair<int64_t, int64_t>> shapes;
    for (int64_t P = 1; P * P <= zs; ++P)
        if (zs % (P * P) == 0) shapes.push_back({zs / (P * P), P});
    // The loop over P finds T in descending order. For |Z| = 8 the sorted shapes are T = 2, P = 2
    // and T = 8, P = 1; with W = 3 and s = -1 the first gives Q = 4/4 = 1, while the second fails
    // the division test.
    std::sort(shapes.begin(), shapes.end());
    int32_t z32, T32, P32, W32, Q;
    if (!solver_fits(zs, &z32, "|Z|", kSolver, 50)) return;
    for (const auto& [W, s] : pairs) {
        for (const auto& [T, P] : shapes) {
            if ((W - s) % (T * P) != 0) continue;
            if (!solver_fits(W, &W32, "W", kSolver, 50) || !solver_fits(T, &T32, "T", kSolver, 50) ||
                !solver_fits(P, &P32, "P", kSolver, 50) || !solver_fits((W - s) / (T * P), &Q, "Q", kSolver, 50))
                continue;
            SolveU(z32, W32, 0, s, 1, T32, P32, Q);
        }
    }
}

}  // namespace

std::string solver_version_title() {
    // __DATE__ is the day this source was compiled, so the title changes from build to build.
    return solver_format("Sorvane-%c Redux Version %s", solver.variant, __DATE__);
}

namespace {

// Takes the values and flags into the state and solves; false after too
// few values.
bool solve_values(const std::vector<int32_t>& values) {
    SolverState& s = solver;
    // The state outlives a solve, so results and flags are cleared first; otherwise records of an
    // earlier run would be counted and compared as duplicates.
    s.error.clear();
    s.lines.clear();
    s.solutions.clear();
    s.serial_counter = 0;
    s.failure_emitted = false;
    s.crossing_change = s.debug_titles = s.zero_option = s.filter = s.ignore_duplicates = false;
    s.variant = 'R';
    s.flags = 0;
    if (values.size() < 11) {
        solver_error(SolverSource::records, 1, "too few arguments");
        return false;
    }
    s.A = values[0], s.B = values[1], s.Z = values[2], s.V = values[3];
    s.f1 = values[4], s.g1 = values[5], s.f2 = values[6], s.g2 = values[7];
    s.N = values[8], s.i = values[9], s.j = values[10];
    if (values.size() >= 12) {
        const int32_t flags = s.flags = values[11];
        s.filter = flags & kSolverFilter;
        s.debug_titles = flags & kSolverDebugTitles;
        s.ignore_duplicates = flags & kSolverIgnoreDuplicates;
        s.zero_option = flags & kSolverZeroOption;
        // A crossing change is the move from 1/1 to 1/-1, whatever fractions were handed in. The
        // filter has to be on to keep to it: |delta| is 1 * 1 + 1 * 1 = 2, so only one-parameter
        // candidates with T = 2 pass.
        if (flags & (kSolverCrossingChange | kSolverCrossingChangeR)) {
            s.f1 = s.g1 = s.f2 = 1;
            s.g2 = -1;
            s.filter = true;
        }
        // This flag also shortens the annotations and hides duplicates; the other crossing change
        // flag fixes the fractions but keeps the general output.
        if (flags & kSolverCrossingChange) {
            s.crossing_change = true;
            s.ignore_duplicates = true;
            s.variant = 'X';
        }
    }
    SolveAll(s.A, s.B, s.Z, s.V);
    // True says only that there were enough values. Errors met while solving are in the error
    // text, which callers must look at themselves.
    return true;
}

}  // namespace

// Counts by the same rule on duplicates as EmitSolutionScript, so valid N run from 0 to the answer
// less 1. An answer of -1 is a failure; 0 means a completed solve without solutions.
int sorvane_solution_count(const std::vector<int32_t>& values) {
    if (!solve_values(values) || solver.error.size() >= 3) return -1;
    int count = 0;
    for (const SolverSolution& r : solver.solutions)
        if (!solver.ignore_duplicates || !r.duplicate) ++count;
    return count;
}

bool sorvane_construct(const std::vector<int32_t>& values) {
    SolverState& s = solver;
    if (!solve_values(values) || s.error.size() >= 3) return false;
    EmitLines(solver_format("%% A=%d B=%d Z=%d V=%d f1=%d g1=%d filter=%d f2=%d g2=%d N=%d i=%d j=%d flags=%d", s.A,
                            s.B, s.Z, s.V, s.f1, s.g1, s.filter ? 1 : 0, s.f2, s.g2, s.N, s.i, s.j, s.flags));
    EmitLines(solver_format("%% ignore=%d filter_f2g2=%d, Sorvane-%c", s.ignore_duplicates ? 1 : 0, s.filter ? 1 : 0,
                            s.variant));
    EmitSolutionScript(s.N);
    // The error text is tested a second time because writing the script can fail too, for instance
    // when N is out of range.
    return s.error.size() < 3;
}
