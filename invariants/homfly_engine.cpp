#include "invariants/homfly_engine.h"

#include <gc.h>
extern "C" {
#include <homfly.h>
}

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <vector>

#include "invariants/diagram_reduction.h"

namespace {

size_t heap_limit = size_t{1} << 30;
// Where an allocation that the collector cannot satisfy returns to while
// the library computes; the library's memory is the collector's, so the
// abandoned search is collected later.
std::jmp_buf* out_of_memory = nullptr;

void* on_out_of_memory(size_t) {
    if (out_of_memory) std::longjmp(*out_of_memory, 1);
    return nullptr;
}

using Terms = std::map<std::pair<int, int>, int64_t>;

void add_term(Terms& terms, int a, int b, int64_t c) {
    if (c == 0) return;
    auto [it, inserted] = terms.emplace(std::make_pair(a, b), c);
    if (!inserted && (it->second += c) == 0) terms.erase(it);
}

Terms multiply(const Terms& x, const Terms& y) {
    Terms out;
    for (const auto& [ex, cx] : x)
        for (const auto& [ey, cy] : y) add_term(out, ex.first + ey.first, ex.second + ey.second, cx * cy);
    return out;
}

// The split-union factor -(l + l^-1) / m.
Terms split_factor() { return {{{1, -1}, -1}, {{-1, -1}, -1}}; }

// The library's search on a code of no planar diagram can grow without
// bound (past a gigabyte on a 70-crossing table), and the Reidemeister
// moves have no meaning on one; such a code has no polynomial anyway.
bool parts_are_planar(const std::vector<LinkDiagram>& parts, std::string& error) {
    for (const LinkDiagram& part : parts)
        if (!diagram_is_planar(part)) {
            error = "the crossing table is no planar diagram (the projection passes through beads?)";
            return false;
        }
    return true;
}

bool one_part(const LinkDiagram& part, Terms& out, std::string& error) {
    if (part.crossing_count() == 0) {
        // A part without crossings is a single round component.
        out = {{{0, 0}, 1}};
        return true;
    }
    static bool started = false;
    if (!started) {
        GC_INIT();
        GC_set_oom_fn(on_out_of_memory);
        GC_set_warn_proc(GC_ignore_warn_proc);   // the error says it once
        // A heap at its limit is collected in full before an allocation
        // fails: left alone, the collector gives up at the first growth it
        // cannot make, though a collection would free enough.
        GC_set_max_retries(3);
        started = true;
    }
    GC_set_max_heap_size(heap_limit);
    std::string text = crossing_data_text(part);
    std::vector<char> input(text.begin(), text.end());
    input.push_back('\0');
    // The library's search can outgrow any memory on large diagrams: past
    // the limit it is abandoned with a message.
    static std::jmp_buf jump;
    Poly* poly = nullptr;
    if (setjmp(jump) != 0) {
        out_of_memory = nullptr;
        GC_gcollect();
        error = "the HOMFLY-PT computation needs more than " + std::to_string(heap_limit >> 20) +
                " MB of memory";
        return false;
    }
    out_of_memory = &jump;
    poly = homfly(input.data());
    out_of_memory = nullptr;
    if (!poly || poly->len <= 0) {
        error = "the HOMFLY-PT library gave no polynomial";
        return false;
    }
    out.clear();
    for (sb4 k = 0; k < poly->len; ++k) add_term(out, poly->term[k].l, poly->term[k].m, poly->term[k].coef);
    return true;
}

}  // namespace

void set_homfly_memory_limit(size_t bytes) { heap_limit = bytes; }

bool homfly_lm(const LinkDiagram& diagram, HomflyPolynomial& out, std::string& error) {
    Terms total = {{{0, 0}, 1}};
    const std::vector<LinkDiagram> parts = connected_parts(diagram);
    if (!parts_are_planar(parts, error)) return false;
    for (size_t k = 0; k < parts.size(); ++k) {
        Terms p;
        if (!one_part(parts[k], p, error)) return false;
        total = multiply(total, p);
        if (k > 0) total = multiply(total, split_factor());
    }
    out.terms = std::move(total);
    return true;
}

HomflyPolynomial homfly_from_lm(const HomflyPolynomial& lm, HomflyForm form) {
    if (form == HomflyForm::LM) return lm;
    HomflyPolynomial out;
    for (const auto& [e, c] : lm.terms) {
        // c l^a m^b with l = i v^-1, m = -i z is c i^(a-b) v^-a z^b; a - b is
        // even in every term of a link polynomial.
        const int a = e.first, b = e.second;
        const int quarter = (((a - b) % 4) + 4) % 4;
        const int64_t sign = quarter == 2 ? -1 : 1;
        const int v = -a;
        add_term(out.terms, form == HomflyForm::VZ ? v : -v, b, sign * c);
    }
    return out;
}

bool homfly_polynomial(const LinkDiagram& diagram, HomflyForm form, HomflyPolynomial& out,
                       std::string& error) {
    if (!components_cross_evenly(diagram, error)) return false;
    // The search's cost grows exponentially with the crossings, and a table
    // of a tangled polygon has many that Reidemeister moves take away; the
    // polynomial of the oriented link is the same on the reduced diagram.
    if (!parts_are_planar(connected_parts(diagram), error)) return false;
    HomflyPolynomial lm;
    if (!homfly_lm(reduced_diagram(diagram), lm, error)) return false;
    for (const auto& [e, c] : lm.terms)
        if ((e.first - e.second) % 2 != 0) {
            error = "the HOMFLY-PT library gave a polynomial of the wrong parity";
            return false;
        }
    out = homfly_from_lm(lm, form);
    return true;
}

HomflyPolynomial homfly_mirror_vz(const HomflyPolynomial& vz) {
    HomflyPolynomial out;
    for (const auto& [e, c] : vz.terms) add_term(out.terms, -e.first, e.second, e.second % 2 ? -c : c);
    return out;
}

std::string homfly_text(const HomflyPolynomial& p, HomflyForm form) {
    const char* first = form == HomflyForm::VZ ? "v" : form == HomflyForm::AZ ? "a" : "l";
    const char* second = form == HomflyForm::LM ? "m" : "z";
    // Ascending in the second variable, then in the first.
    std::vector<std::pair<std::pair<int, int>, int64_t>> order;
    for (const auto& [e, c] : p.terms) order.push_back({{e.second, e.first}, c});
    std::sort(order.begin(), order.end());
    if (order.empty()) return "0";
    std::string out;
    for (size_t k = 0; k < order.size(); ++k) {
        const int j = order[k].first.first, i = order[k].first.second;
        const int64_t c = order[k].second;
        if (k == 0) {
            if (c < 0) out += "-";
        } else {
            out += c < 0 ? " - " : " + ";
        }
        const uint64_t magnitude = c < 0 ? static_cast<uint64_t>(-(c + 1)) + 1 : static_cast<uint64_t>(c);
        std::string factors;
        auto factor = [&](const char* name, int e) {
            if (e == 0) return;
            if (!factors.empty()) factors += "*";
            factors += name;
            if (e != 1) factors += "^" + std::to_string(e);
        };
        factor(first, i);
        factor(second, j);
        if (factors.empty()) {
            out += std::to_string(magnitude);
        } else {
            if (magnitude != 1) out += std::to_string(magnitude) + "*";
            out += factors;
        }
    }
    return out;
}
