#include "tangles/tzoo.h"

#include <cmath>
#include <numeric>

namespace {

// The enumeration's working state, rebuilt by every call but the error
// text, which only a refusal sets.
struct TzooState {
    std::vector<TangleFraction> result;
    int produced = 0;
    int wanted = 0;
    int64_t skip = 0;
    std::string last_error;
};
TzooState tzoo;

// Level sizes are 32-bit values up to here (4 x 2^29 = 2^31 at level 31
// no longer is a signed one), and the fractions of the levels beyond it
// overflow 32 bits as well. A window that starts beyond the fractions of
// the levels up to this one is refused.
constexpr int kLastLevel = 30;

int64_t level_size(int c) {
    if (c < 2) return 2;
    return 4 * static_cast<int64_t>(std::llround(std::pow(2.0, c - 2)));
}

void tzoo_emit(int64_t p, int64_t q) {
    if (tzoo.produced >= tzoo.wanted) return;
    tzoo.result.push_back({static_cast<int32_t>(p), static_cast<int32_t>(q)});
    ++tzoo.produced;
}

// The fraction of a composition: num/den from a1/1, each further part x
// giving (x num + den)/num, reduced.
void composition_fraction(const std::vector<int>& parts, int64_t* p, int64_t* q) {
    int64_t num = parts[0], den = 1;
    for (size_t k = 1; k < parts.size(); ++k) {
        const int64_t next = parts[k] * num + den;
        den = num;
        num = next;
    }
    const int64_t g = std::gcd(num, den);
    *p = num / g;
    *q = den / g;
}

// Visits the compositions of `rest` in their order, each with the parts of
// prefix in front: first (rest) itself, then for a first part f = rest - 1,
// rest - 2, ..., 1 every composition of rest - f in its own order with f in
// front. Compositions that begin with 1 are not in the enumeration and are
// passed over without counting; a whole run of compositions that the skip
// count covers is passed over at once, so that a skip costs no more than
// the depth of the walk. Returns false once the window is full.
bool tzoo_compositions(int rest, std::vector<int>& prefix) {
    if (!prefix.empty()) {
        if (prefix[0] == 1) return true;
        // rest has 2^(rest - 1) compositions, each of four fractions.
        const int64_t run = int64_t{4} << (rest - 1);
        if (tzoo.skip >= run) {
            tzoo.skip -= run;
            return true;
        }
    }
    prefix.push_back(rest);
    if (prefix[0] != 1) {
        int64_t p, q;
        composition_fraction(prefix, &p, &q);
        const int64_t forms[4][2] = {{p, q}, {-p, q}, {q, p}, {-q, p}};
        for (const auto& f : forms) {
            if (tzoo.skip > 0)
                --tzoo.skip;
            else
                tzoo_emit(f[0], f[1]);
        }
    }
    prefix.pop_back();
    if (tzoo.produced >= tzoo.wanted) return false;
    for (int f = rest - 1; f >= 1; --f) {
        prefix.push_back(f);
        const bool go_on = tzoo_compositions(rest - f, prefix);
        prefix.pop_back();
        if (!go_on) return false;
    }
    return true;
}

void tzoo_level(int c) {
    const int64_t size = level_size(c);
    if (tzoo.skip >= size) {
        tzoo.skip -= size;
        return;
    }
    if (c < 2) {
        const int64_t forms[2][2] = {{c == 0 ? 0 : 1, 1}, {c == 0 ? 1 : -1, c == 0 ? 0 : 1}};
        for (const auto& f : forms) {
            if (tzoo.skip > 0)
                --tzoo.skip;
            else
                tzoo_emit(f[0], f[1]);
        }
        return;
    }
    std::vector<int> prefix;
    tzoo_compositions(c, prefix);
}

}  // namespace

bool tzoo_generate(int n, int64_t k, std::vector<TangleFraction>* result) {
    tzoo.result.clear();
    tzoo.produced = 0;
    tzoo.wanted = n;
    tzoo.skip = k;
    result->clear();
    int64_t reachable = 0;
    for (int c = 0; c <= kLastLevel; ++c) reachable += level_size(c);
    if (n < 1 || n > 102 || k < 0 || k >= reachable) {
        tzoo.last_error = "invalid arguments";
        return false;
    }
    // A window that starts inside the last level may run past it; the
    // levels after it are visited as far as the window needs.
    for (int c = 0; tzoo.produced < tzoo.wanted; ++c) tzoo_level(c);
    *result = tzoo.result;
    return true;
}

std::string tzoo_last_error() { return tzoo.last_error; }
