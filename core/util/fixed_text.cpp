#include "core/util/fixed_text.h"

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

// The decimal digits of V at OUT; returns the end. They are counted first
// and then made in place from the last, two at a time: no copy of a
// variable length, which would cost a library call for every number.
char* put_digits(char* out, uint64_t v) {
    int count = 1;
    for (uint64_t power = 10; count < 20 && v >= power; power *= 10) ++count;
    char* const end = out + count;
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

}  // namespace

char* put_fixed6(char* out, double v) {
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
    // Dividing in 64 bits where the number fits is several times quicker.
    uint64_t whole, part;   // part < 10^6
    if (q >> 64 == 0) {
        const uint64_t q64 = static_cast<uint64_t>(q);
        whole = by_million(q64);
        part = q64 - whole * 1000000u;
    } else {
        whole = static_cast<uint64_t>(q / 1000000u);
        part = static_cast<uint64_t>(q % 1000000u);
    }
    if (negative) *out++ = '-';
    out = put_digits(out, whole);
    *out++ = '.';
    const uint32_t six = static_cast<uint32_t>(part), four = by_100(six), two = by_100(four);
    memcpy(out, kPairs + 2 * two, 2);
    memcpy(out + 2, kPairs + 2 * (four - two * 100), 2);
    memcpy(out + 4, kPairs + 2 * (six - four * 100), 2);
    return out + 6;
}

char* put_fixed6_row(char* out, const double* values, int n) {
    for (int i = 0; i < n; ++i) {
        if (i > 0) *out++ = ' ';
        out = put_fixed6(out, values[i]);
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
