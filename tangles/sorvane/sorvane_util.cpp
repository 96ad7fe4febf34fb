// The solver's number helpers: modular inverses, continued fractions and
// their convergents, the 2-bridge test of a sum, and calculator programs
// of rational tangles.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "tangles/sorvane/sorvane_solver.h"

namespace {

constexpr SolverSource kUtil = SolverSource::util;

SolverWide wide_abs(SolverWide v) { return v < 0 ? -v : v; }

// A checked step of the convergent recurrence t p1 + p0; false when it
// leaves 127 bits (long before that it has left 32).
bool next_convergent(SolverWide t, SolverWide p1, SolverWide p0, SolverWide* out) {
    SolverWide product;
    if (__builtin_mul_overflow(t, p1, &product)) return false;
    return !__builtin_add_overflow(product, p0, out);
}

}  // namespace

std::string solver_format(const char* format, ...) {
    // The result is at most 1021 characters: vsnprintf cuts a longer text and still terminates it,
    // so overlong messages are shortened instead of overrunning the buffer.
    char text[1022];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

void solver_error(SolverSource source, int check, const std::string& text) {
    const char* file = source == SolverSource::solver    ? "sorvane/Sorvane"
                       : source == SolverSource::records ? "sorvane/Sorvane-YW"
                                                         : "sorvane/Sorvane-util";
    solver.error = text + " (line " + std::to_string(check) + " file " + file + ")";
}

void solver_mistake(SolverSource source, int check, const char* label) {
    solver_error(source, check, solver_format("Sorvane mistake: %s\n", label));
}

bool solver_fits(SolverWide value, int32_t* out, const char* what, SolverSource source, int check) {
    // The test runs on the 128-bit value, before the cast can drop any bits. On failure *out keeps
    // its old content, so callers must look at the result before using it.
    if (value < INT32_MIN || value > INT32_MAX) {
        solver_error(source, check, solver_format("%s leaves the 32-bit range", what));
        return false;
    }
    *out = static_cast<int32_t>(value);
    return true;
}

int64_t InverseMod(int64_t a, int64_t m) {
    if (m == 0) return a == 1 || a == -1 ? a : -9;
    // The extended Euclidean algorithm on a mod |m| and |m|: the inverse,
    // when there is one, is the one residue in 1 ... |m|.
    const int64_t modulus = m < 0 ? -m : m;
    // Bringing a into 0 ... |m| - 1 first lets negative a work, because % keeps the sign of the
    // dividend.
    int64_t r0 = a % modulus, r1 = modulus;
    if (r0 < 0) r0 += modulus;
    int64_t s0 = 1, s1 = 0;
    // Each round keeps s0 * a congruent to r0 modulo |m|, so once r0 is the gcd and equals 1, s0
    // is an inverse. The coefficient of |m| is never needed and not tracked. For a = 3, m = 7 the
    // loop ends with s0 = -2, which becomes 5 below, and 3 * 5 - 1 = 14.
    while (r1 != 0) {
        const int64_t q = r0 / r1;
        int64_t t = r0 - q * r1;
        r0 = r1;
        r1 = t;
        t = s0 - q * s1;
        s0 = s1;
        s1 = t;
    }
    if (r0 != 1) return -9;
    int64_t x = s0 % modulus;
    // Zero is shifted as well as negatives: for |m| = 1 the residue is 0 and the answer has to be
    // 1, the only value in 1 ... |m|.
    if (x <= 0) x += modulus;
    return x;
}

int solver_fraction_expand(int32_t alpha, int32_t beta, int32_t* terms) {
    int64_t a = alpha, b = beta;
    // Two minus signs cancel, so -7/-3 expands like 7/3. The 64-bit copies make negating INT32_MIN
    // harmless.
    if (a < 0 && b < 0) {
        a = -a;
        b = -b;
    }
    if (a == 0) {
        terms[0] = 0;
        return 1;
    }
    // Infinity needs three terms whose last convergent has denominator 0: 0, -1, 1 evaluates to
    // 1/0 and 0, 1, -1 to -1/0. The size of alpha is lost, so 5/0 gives the same terms as 1/0.
    if (b == 0) {
        terms[0] = 0;
        terms[1] = a > 0 ? -1 : 1;
        terms[2] = a > 0 ? 1 : -1;
        return 3;
    }
    const bool negative = (a < 0) != (b < 0);
    int64_t u = std::llabs(a), v = std::llabs(b);
    int64_t quotients[kSolverFractionTerms];
    int n = 0;
    while (v != 0) {
        if (n == kSolverFractionTerms) {
            solver_error(kUtil, 1, "array length exceeded");
            return 0;
        }
        quotients[n++] = u / v;
        const int64_t r = u % v;
        u = v;
        v = r;
    }
    // An even count is made odd by splitting the last quotient q into q - 1 and 1, which keeps the
    // value: 7/3 gives 2, 3 and then 2, 2, 1. With two or more terms the last Euclidean quotient
    // is at least 2, so the split leaves no zero. The extra term has room because
    // kSolverFractionTerms is odd and an even n is therefore at most 28.
    if (n % 2 == 0) {
        if (quotients[n - 1] < 2) {
            solver_error(kUtil, 2,
                         solver_format("FractionExpand (): mistake (alpha = %d, beta = %d)\n", alpha, beta));
            return 0;
        }
        quotients[n - 1] -= 1;
        quotients[n++] = 1;
    }
    for (int k = 0; k < n; ++k) {
        // Terms are negated freely later on: |INT32_MIN| does not count
        // as a 32-bit term.
        if (quotients[k] > INT32_MAX) {
            solver_error(kUtil, 3, "a continued-fraction term leaves the 32-bit range");
            return 0;
        }
        terms[k] = static_cast<int32_t>(negative ? -quotients[k] : quotients[k]);
    }
    return n;
}

bool abxy(const int64_t* terms, int n, int32_t* a, int32_t* b, int32_t* x, int32_t* y) {
    // The odd count fixes the sign of the determinant tested at the end; an even one would give
    // -1. This also rejects n = 0 before terms[0] is read.
    if (n % 2 == 0) {
        solver_error(kUtil, 4, "n must be odd \n");
        return false;
    }
    SolverWide pa = 1, qa = 0, pb = terms[0], qb = 1;   // convergents k - 1 and k
    for (int k = 1; k < n; ++k) {
        SolverWide p, q;
        if (!next_convergent(terms[k], pb, pa, &p) || !next_convergent(terms[k], qb, qa, &q)) {
            solver_error(kUtil, 5, "a convergent leaves the 32-bit range");
            return false;
        }
        pa = pb;
        qa = qb;
        pb = p;
        qb = q;
    }
    // Note the order: x is the denominator and y the numerator of the value. Terms 2, 2, 1 give
    // a/b = 5/2 and y/x = 7/3, and 5 * 3 - 2 * 7 = 1. After a range error some of the outputs may
    // already be written.
    if (!solver_fits(pa, a, "a convergent", kUtil, 5) || !solver_fits(qa, b, "a convergent", kUtil, 5) ||
        !solver_fits(qb, x, "a convergent", kUtil, 5) || !solver_fits(pb, y, "a convergent", kUtil, 5))
        return false;
    if (SolverWide{*a} * *x - SolverWide{*b} * *y != 1) {
        solver_error(kUtil, 6, "Math abxy mistake \n");
        return false;
    }
    return true;
}

int CheckAddition(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f) {
    int32_t x = 0, y = 0;
    bool found = true;
    // Looks for x and y with x b - y a = 1, which exist only when a and b are coprime. For a = 0
    // that leaves b = 1 or -1 with x = b and y = 0.
    if (a != 0) {
        const int64_t inverse = InverseMod(b, a);
        const SolverWide top = SolverWide{inverse} * b - 1;
        found = inverse >= 1 && top % a == 0 && solver_fits(inverse, &x, "x", kUtil, 7) &&
                solver_fits(top / a, &y, "y", kUtil, 7);
    } else {
        x = b;
        found = b == 1 || b == -1;
    }
    if (!found) {
        solver_error(kUtil, 8, "Sorvane mistake:  pd-qj != -1\n");
        return 0;
    }
    int32_t p, q;
    // The sum closes to the 2-bridge link p/q with p = b c + a d and q = y c + x d. For 1/2 + 2/3,
    // x and y are both 1, so p = 7 and q = 5.
    if (!solver_fits(SolverWide{b} * c + SolverWide{a} * d, &p, "p", kUtil, 9) ||
        !solver_fits(SolverWide{y} * c + SolverWide{x} * d, &q, "q", kUtil, 9))
        return 0;
    // The sign of p moves into q, and that of e into f further down, so both fractions are
    // compared over positive numerators.
    const SolverWide q1 = p < 0 ? -SolverWide{q} : q;
    // e = 0 is settled here because the remainders below would divide by zero.
    if (e == 0) return p == 0 && (f == 1 || f == -1) && (q == 1 || q == -1) ? 1 : -8;
    const SolverWide modulus = wide_abs(e);
    if (modulus != wide_abs(p)) return -8;
    const SolverWide f1 = e < 0 ? -SolverWide{f} : f;
    // Equal numerators describe the same link when the denominators agree modulo |e| or are
    // inverse to each other. Against 7/5, both 7/5 and 7/3 match (5 * 3 - 1 = 14), while 7/2 does
    // not.
    return (f1 - q1) % modulus == 0 || (q1 * f1 - 1) % modulus == 0 ? 1 : -8;
}

std::string solver_rational_to_tcalc_string(int32_t p, int32_t q) {
    if (p == 0 && q == 0) {
        solver_error(kUtil, 10, "rational_to_tcalc_string () called with arguments (0,0)");
        return std::string();
    }
    if (q == 0) return "i";
    int32_t terms[kSolverFractionTerms];
    const int n = solver_fraction_expand(p, q, terms);
    if (n < 1) {
        solver_error(kUtil, 11, "rational_to_tcalc_string (): bad value for length");
        return std::string();
    }
    int negatives = 0;
    for (int k = 0; k < n; ++k) negatives += terms[k] < 0;
    // With q = 0 gone, the nonzero terms share one sign and only the first can be 0, so a negative
    // fraction always has a majority of negatives: -1/2 gives 0, -1, -1. It is then written with
    // positive terms and a closing 'z'.
    const bool flip = negatives > n - negatives;
    std::string text;
    // The terms go out last to first, with a '*' after each but the first written: 7/3 with terms
    // 2, 2, 1 becomes 12*2*, and -7/3 becomes 12*2*z.
    for (int k = n - 1; k >= 0; --k) {
        const int64_t t = flip ? -int64_t{terms[k]} : terms[k];
        std::string term = t < 10 ? std::to_string(t) : "(" + std::to_string(t) + ")";
        // Outside parentheses a 0 is the zero tangle; the zero option
        // writes it as '_'.
        if (solver.zero_option && t < 10)
            for (char& ch : term)
                if (ch == '0') ch = '_';
        text += term;
        if (k != n - 1) text += '*';
    }
    if (flip) text += 'z';
    return text;
}

std::string SumString(int32_t a, int32_t b, int32_t c, int32_t d) {
    return solver_rational_to_tcalc_string(a, b) + solver_rational_to_tcalc_string(c, d) + "s";
}
