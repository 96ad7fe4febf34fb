// The HOMFLY-PT polynomial of a link diagram, computed by libhomfly.
//
// The library takes the crossing-data text of a diagram and answers in the
// variables (l, m) of l P(L+) + l^-1 P(L-) + m P(L0) = 0, where L+ is a
// crossing of sign +1 (its "right-handed" crossings are ours). It fails on
// a diagram that falls apart into separate pieces, so each connected part
// is computed alone and the parts are joined by the split-union rule
// P(K u L) = d P(K) P(L), d = -(l + l^-1) / m.
//
// The program shows the polynomial in three forms:
//   v, z (default): v^-1 P(L+) - v P(L-) = z P(L0), from l = i v^-1, m = -i z
//   a, z:           a P(L+) - a^-1 P(L-) = z P(L0), that is a = v^-1
//   l, m:           the library's own
// each with P(unknot) = 1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "invariants/link_diagram.h"

enum class HomflyForm { VZ, AZ, LM };

// Terms keyed by (exponent of the first variable, exponent of the second):
// (v, z), (a, z) or (l, m) by the form the polynomial is in.
struct HomflyPolynomial {
    std::map<std::pair<int, int>, int64_t> terms;
    bool operator==(const HomflyPolynomial&) const = default;
};

// The memory the library may use for one diagram (1 GiB at start); a
// diagram that needs more gets an error instead of the polynomial.
void set_homfly_memory_limit(size_t bytes);

// The polynomial of the diagram in the (l, m) variables; false with the
// reason when the library cannot take it.
bool homfly_lm(const LinkDiagram& diagram, HomflyPolynomial& out, std::string& error);
// The polynomial in the form asked for.
bool homfly_polynomial(const LinkDiagram& diagram, HomflyForm form, HomflyPolynomial& out,
                       std::string& error);
HomflyPolynomial homfly_from_lm(const HomflyPolynomial& lm, HomflyForm form);

// One line: terms c*v^i*z^j joined by " + " and " - ", ascending in the
// second variable, then in the first; coefficient 1 and exponent-0 factors
// left out, "^" before every exponent other than 1.
std::string homfly_text(const HomflyPolynomial& p, HomflyForm form);

// The (v, z) polynomial of the mirror image: P(v^-1, -z).
HomflyPolynomial homfly_mirror_vz(const HomflyPolynomial& vz);
