/*
 * Expands a fraction by Euclid's algorithm and turns the terms into calculator text.
 */
#include "tangles/rational_string.h"

#include <cstdlib>

#include "core/messages.h"

int FractionExpand(int32_t alpha, int32_t beta, int32_t* terms) {
    int64_t a = alpha, b = beta;
    if (a < 0 && b < 0) a = -a, b = -b;
    if (a == 0) {
        terms[0] = 0;
        return 1;
    }
    if (b == 0) {
        terms[0] = a < 0 ? -1 : 1;
        return 1;
    }
    const bool negative = (a < 0) != (b < 0);
    // 64 bits: |INT32_MIN| is not a 32-bit value.
    int64_t x = std::llabs(a), y = std::llabs(b);
    int n = 0;
    while (y != 0) {
        if (n == kCalcFractionTerms) {
            message_out("error\n");
            return 0;
        }
        terms[n++] = static_cast<int32_t>(x / y);
        const int64_t r = x % y;
        x = y;
        y = r;
    }
    // Splitting the last term t into t - 1 and 1 keeps the value and makes the count odd: 5/2
    // gives 2, 2 and then 2, 1, 1. An even count is at most 18, so the added term fits.
    if (n % 2 == 0) {
        if (terms[n - 1] < 2) {
            complain_printf("!FractionExpand (): mistake (alpha = %d, beta = %d)", alpha, beta);
            return 0;
        }
        terms[n - 1] -= 1;
        terms[n++] = 1;
    }
    if (negative)
        for (int k = 0; k < n; ++k) terms[k] = -terms[k];
    return n;
}

std::optional<std::string> rational_to_tcalc_string(int32_t p, int32_t q) {
    if (p == 0 && q == 0) {
        complain("!rational_to_tcalc_string () called with arguments (0,0)");
        return std::nullopt;
    }
    if (q == 0) return std::string("i");
    int32_t terms[kCalcFractionTerms];
    const int n = FractionExpand(p, q, terms);
    if (n < 1) {
        complain("!rational_to_tcalc_string (): bad value for length");
        return std::nullopt;
    }
    int negative = 0;
    for (int k = 0; k < n; ++k) negative += terms[k] < 0;
    // For -5/2 the terms -2, -1, -1 are all negative, so they are written negated, as "11*2*z".
    const bool flip = negative > n - negative;
    std::string text;
    for (int k = n - 1; k >= 0; --k) {
        const int64_t t = flip ? -static_cast<int64_t>(terms[k]) : terms[k];
        // Terms follow each other without a separator, so those of two or more digits need
        // parentheses: 21/2 becomes "11*(10)*".
        text += t < 10 ? std::to_string(t) : "(" + std::to_string(t) + ")";
        if (k != n - 1) text += '*';
    }
    if (flip) text += 'z';
    return text;
}
