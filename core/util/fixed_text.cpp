#include "core/util/fixed_text.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// "00" to "99": the digits of a number go out two at a time.
constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Quotients by 100 and 10^6 through the reciprocal multiplications a
// compiler would use, written out: left to itself the compiler issues a
// hardware division where it wants both quotient and remainder.
inline uint32_t by_100(uint32_t n) { return static_cast<uint32_t>((uint64_t{n} * 0x51EB851Fu) >> 37); }
inline uint64_t by_million(uint64_t n) {
    return static_cast<uint64_t>((static_cast<unsigned __int128>(n) * 0x431BDE82D7B634DBu) >> 82);
}

// The number of decimal digits of V (1 for 0): from the bit length, which
// fixes it within one, and a table of powers of ten. V | 1 has as many
// digits as V (no power of ten is odd) and is never 0.
inline int digit_count(uint64_t v) {
    v |= 1;
    static constexpr uint64_t kPowers[20] = {1,
                                             10,
                                             100,
                                             1000,
                                             10000,
                                             100000,
                                             1000000,
                                             10000000,
                                             100000000,
                                             1000000000,
                                             10000000000,
                                             100000000000,
                                             1000000000000,
                                             10000000000000,
                                             100000000000000,
                                             1000000000000000,
                                             10000000000000000,
                                             100000000000000000,
                                             1000000000000000000,
                                             10000000000000000000u};
    const int guess = (64 - __builtin_clzll(v)) * 1233 >> 12;   // floor(bits x log10 2)
    return guess + (v >= kPowers[guess]);
}

// The first pair of digits of a number whose digit count is odd has a
// leading zero: it goes out as its second character alone.
inline char* put_leading_pair(char* out, uint32_t pair) {
    const bool single = pair < 10;
    memcpy(out, kPairs + 2 * pair + single, 2);
    return out + 2 - single;
}

// V below 10^8 from the front, two digits at a time: V becomes a binary
// fraction of the power of 100 just above it, whose whole part is the first
// pair, and each multiplication by 100 brings the next pair up. The
// reciprocals are rounded up far enough to be exact for every V of their
// range.
inline char* put_small_digits(char* out, uint32_t v) {
    if (v < 100) return put_leading_pair(out, v);
    if (v < 10000) {
        const uint64_t y = uint64_t{v} * 42949673u;   // 2^32 / 100
        out = put_leading_pair(out, static_cast<uint32_t>(y >> 32));
        memcpy(out, kPairs + 2 * (((y & 0xffffffffu) * 100) >> 32), 2);
        return out + 2;
    }
    if (v < 1000000) {
        uint64_t y = uint64_t{v} * 429497u;   // 2^32 / 10^4
        out = put_leading_pair(out, static_cast<uint32_t>(y >> 32));
        for (int i = 0; i < 2; ++i, out += 2) {
            y = (y & 0xffffffffu) * 100;
            memcpy(out, kPairs + 2 * (y >> 32), 2);
        }
        return out;
    }
    constexpr uint64_t kLow48 = (uint64_t{1} << 48) - 1;
    uint64_t y = uint64_t{v} * 281474977u;   // 2^48 / 10^6
    out = put_leading_pair(out, static_cast<uint32_t>(y >> 48));
    for (int i = 0; i < 3; ++i, out += 2) {
        y = (y & kLow48) * 100;
        memcpy(out, kPairs + 2 * (y >> 48), 2);
    }
    return out;
}

// The decimal digits of V at OUT; returns the end. Past 10^8 they are
// counted first and then made in place from the last, two at a time: no
// copy of a variable length, which would cost a library call for every
// number.
char* put_digits(char* out, uint64_t v) {
    if (v < 100000000) return put_small_digits(out, static_cast<uint32_t>(v));
    char* const end = out + digit_count(v);
    char* at = end;
    while (v >= 100) {
        const uint64_t rest = v >> 32 == 0 ? by_100(static_cast<uint32_t>(v)) : v / 100;
        const unsigned pair = static_cast<unsigned>(v - rest * 100);
        v = rest;
        at -= 2;
        memcpy(at, kPairs + 2 * pair, 2);
    }
    if (v >= 10)
        memcpy(at - 2, kPairs + 2 * v, 2);
    else
        at[-1] = static_cast<char>('0' + v);
    return end;
}

// Keeps the compiler from fusing or reordering the arithmetic around X:
// the fast rounding below depends on every step rounding on its own.
inline void opaque(double& x) { asm("" : "+x"(x)); }

// PART (below 10^6) as six digits, two at a time from a 32-bit binary
// fraction of part / 10^4: its whole part is the first pair, and each
// multiplication by 100 brings the next one up (exact for every part below
// 10^6).
inline char* put_six_digits(char* out, uint32_t part) {
    uint64_t y = uint64_t{part} * 429497u;
    memcpy(out, kPairs + 2 * (y >> 32), 2);
    y = (y & 0xffffffffu) * 100;
    memcpy(out + 2, kPairs + 2 * (y >> 32), 2);
    y = (y & 0xffffffffu) * 100;
    memcpy(out + 4, kPairs + 2 * (y >> 32), 2);
    return out + 6;
}

// Q, the value x 10^6 already rounded, as "%f" writes it (without the sign).
inline char* put_millionths(char* out, uint64_t q) {
    // Below one (a unit normal's parts) no division is needed.
    const uint64_t whole = q < 1000000 ? 0 : by_million(q);
    const uint32_t part = static_cast<uint32_t>(q - whole * 1000000u);
    if (whole < 100) {
        // One digit or two, without a branch: a single digit is the second
        // character of its pair, and the character after it is overwritten
        // by the point.
        const unsigned two = whole >= 10;
        memcpy(out, kPairs + 2 * whole + 1 - two, 2);
        out += 1 + two;
    } else {
        out = put_digits(out, whole);
    }
    *out++ = '.';
    return put_six_digits(out, part);
}

// The exact path for any value: v = m / 2^k, multiplied by 10^6 and
// rounded in whole numbers.
char* put_fixed6_exact(char* out, double v) {
    uint64_t bits;
    memcpy(&bits, &v, sizeof bits);
    const bool negative = bits >> 63;
    const int exponent = static_cast<int>((bits >> 52) & 0x7ff);
    const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
    // v = m / 2^k exactly.
    const uint64_t m = exponent == 0 ? fraction : fraction | uint64_t{1} << 52;
    const int k = exponent == 0 ? 1074 : 1075 - exponent;
    // Values from 2^63 up, and the infinities and NaNs, are left to printf:
    // none of them is a coordinate of a drawable tube.
    if (exponent == 0x7ff || k < -10) return out + snprintf(out, kFixedTextMost, "%f", v);
    // q := v x 10^6 rounded to nearest, ties to even, in whole numbers.
    unsigned __int128 q;
    if (k <= 0) {
        q = static_cast<unsigned __int128>(m << -k) * 1000000u;
    } else if (k >= 75) {
        q = 0;   // m x 10^6 < 2^73, so v x 10^6 < 1/4
    } else {
        const unsigned __int128 n = static_cast<unsigned __int128>(m) * 1000000u;
        q = n >> k;
        const unsigned __int128 rest = n - (q << k), half = static_cast<unsigned __int128>(1) << (k - 1);
        if (rest > half || (rest == half && (q & 1) != 0)) ++q;
    }
    if (negative) *out++ = '-';
    if (q >> 64 == 0) return put_millionths(out, static_cast<uint64_t>(q));
    out = put_digits(out, static_cast<uint64_t>(q / 1000000u));
    *out++ = '.';
    return put_six_digits(out, static_cast<uint32_t>(q % 1000000u));
}

// The usual path. Below 2^51, |v| x 10^6 in floating point lies within half
// a unit of its last place of the exact product, and adding 2^52 rounds it to
// a whole number, found in the low bits of the sum. That whole number is
// the exact product's nearest one too, unless the rounded product lies
// half-way between two whole numbers or the sum missed the nearest one (a
// rounding mode other than to nearest): those go the exact way, as do the
// infinities and NaNs, which fail the first test. Half-way points are
// representable and rounding keeps order, so no half-way point lies between
// the exact product and the rounded one.
inline char* put_fixed6_fast(char* out, double v) {
    uint64_t bits;
    memcpy(&bits, &v, sizeof bits);
    double scaled = std::fabs(v) * 1e6;
    opaque(scaled);
    double sum = scaled + 0x1p52;
    opaque(sum);
    const double nearest = sum - 0x1p52;
    if (__builtin_expect(!(scaled < 0x1p51) || !(std::fabs(nearest - scaled) < 0.5), 0))
        return put_fixed6_exact(out, v);
    uint64_t sum_bits;
    memcpy(&sum_bits, &sum, sizeof sum_bits);
    *out = '-';
    out += bits >> 63;
    return put_millionths(out, sum_bits - 0x4330000000000000u);   // the bits of 2^52
}

}  // namespace

char* put_fixed6(char* out, double v) { return put_fixed6_fast(out, v); }

char* put_fixed6_row(char* out, const double* values, int n) {
    if (n == 3) {   // a point, the usual row
        out = put_fixed6_fast(out, values[0]);
        *out++ = ' ';
        out = put_fixed6_fast(out, values[1]);
        *out++ = ' ';
        return put_fixed6_fast(out, values[2]);
    }
    for (int i = 0; i < n; ++i) {
        if (i > 0) *out++ = ' ';
        out = put_fixed6_fast(out, values[i]);
    }
    return out;
}

char* put_fixed6_point(char* out, const double* p) {
    out = put_fixed6_fast(out, p[0]);
    memcpy(out, ", ", 2);
    out = put_fixed6_fast(out + 2, p[1]);
    memcpy(out, ", ", 2);
    return put_fixed6_fast(out + 2, p[2]);
}

char* put_decimal_row(char* out, const int* values, int n) {
    for (int i = 0; i < n; ++i) {
        if (i > 0) *out++ = ' ';
        out = put_decimal(out, values[i]);
    }
    return out;
}

char* put_decimal(char* out, int64_t v) {
    const bool negative = v < 0;
    // The magnitude in unsigned arithmetic, so that the most negative value
    // has one too.
    const uint64_t magnitude = negative ? ~static_cast<uint64_t>(v) + 1 : static_cast<uint64_t>(v);
    if (negative) *out++ = '-';
    return put_digits(out, magnitude);
}
