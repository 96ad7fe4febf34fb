/*
 * Turns one argument word into an integer, a real and a kind code, and matches keywords against
 * abbreviations. parse_value tries plain numbers first, then switch words such as on and off, then
 * fractions, and hands a word that starts with a backslash to backslash_form, which picks a
 * constant, a parameter, a random draw or a clock reading. Several text and error returns leave
 * both results as the caller had them, so the returned kind matters as much as the values. The
 * time forms share last_time_mark, and each use of them moves it.
 */
#include "core/values.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/clock.h"
#include "core/messages.h"
#include "core/registry.h"
#include "core/parameters.h"
#include "core/util/numeric.h"
#include "core/util/random.h"
#include "core/timers.h"

double last_time_mark = 0.0;

namespace {

bool is_whole(double x) { return std::floor(x) == x; }

// The "\ri" forms: +-N, N, [lo/hi].
unsigned char random_integer_form(const char* spec, int* ival, double* rval) {
    int32_t lo = 0, hi = 0;
    if (spec[0] == '+' && spec[1] == '-') {
        int32_t n = 0;
        read_int_clamped(spec + 2, &n);
        if (n == INT32_MIN) n = INT32_MAX;   // -n would not fit
        lo = -n;
        hi = n;
    } else if (spec[0] == '[') {
        const char* end = nullptr;
        if (read_int_clamped(spec + 1, &lo, nullptr, &end) && *end == '/') read_int_clamped(end + 1, &hi);
    } else {
        read_int_clamped(spec, &hi);
    }
    // Bounds may come in either order: [6/1] draws as [1/6], and a plain -4, which sets only hi,
    // draws from -4 to 0.
    if (lo > hi) std::swap(lo, hi);
    if (hi == INT32_MAX) hi--;   // the drawing takes hi + 1 as its open end
    int value = random_int(lo, hi + 1);
    if (params.Debug) message_printf("random integer in range [%d, %d] is %d\n", lo, hi, value);
    *ival = value;
    *rval = value;
    return kKindInteger;
}

// The "\rr" forms: +-X, [A/B], mMEANsSIGMA, {A/B}, X.
unsigned char random_real_form(const char* spec, int* ival, double* rval) {
    double a = 0, b = 0, value = 0;
    int expected = 1, got = 0;
    bool gaussian = false, negate = false;
    if (spec[0] == '+' && spec[1] == '-') {
        // got counts the numbers read and is compared with expected below. Here +-2.5 gives a =
        // -2.5 and b = 2.5.
        got = sscanf(spec + 2, "%lf", &b);
        a = -b;
    } else if (spec[0] == '[') {
        expected = 2;
        got = sscanf(spec, "[%lf/%lf]", &a, &b);
    } else if (spec[0] == 'm') {
        expected = 2;
        gaussian = true;
        got = sscanf(spec, "m%lfs%lf", &a, &b);
    } else if (spec[0] == '{') {
        expected = 2;
        // A coin toss for the sign: {1/2} yields a value between 1 and 2 or the negative of one.
        // Drawn this early, it uses up a random number even when the form turns out to be badly
        // formed.
        negate = random_uniform() < 0.5;  // drawn before the numbers are tested
        got = sscanf(spec, "{%lf/%lf}", &a, &b);
    } else {
        got = sscanf(spec, "%lf", &b);
        a = 0;
    }
    // A bad form returns before *ival and *rval are written.
    if (got != expected) {
        complain("!badly formed random number specification");
        return kKindBadRandom;
    }
    if (gaussian) {
        value = random_gaussian(a, b);
        if (params.Debug)
            message_printf("random gaussian with mean = %f, sigma = %f is %f\n", a, b, value);
    } else {
        value = random_real(a, b);
        if (negate) value = -value;
        if (params.Debug) message_printf("random real in range [%f, %f] is %f\n", a, b, value);
    }
    *rval = value;
    *ival = nint(value);
    return kKindReal;
}

// Draws between the logarithms of the bounds and takes the result back with exp: for [1/100] the
// draw lies between 0 and about 4.605, and a draw of 2.303 gives about 10. Both error paths still
// return kKindReal, with *ival and *rval left as they were.
unsigned char random_log_form(const char* spec, int* ival, double* rval) {
    if (spec[0] != '[') {
        complain("!error setting parameter");
        return kKindReal;
    }
    double a = 0, b = 0;
    // A number that cannot be read stays 0 and so fails the test for positive bounds.
    sscanf(spec, "[%lf/%lf]", &a, &b);
    if (a > 0 && b > 0) {
        double value = std::exp(random_real(std::log(a), std::log(b)));
        if (params.Debug) message_printf("random real in range [%f, %f] is %f\n", a, b, value);
        *rval = value;
        *ival = nint(value);
    } else {
        complain("!values must be positive");
    }
    return kKindReal;
}

// Gives the time since the previous \t or \T, times the factor. With the mark at 10 and the clock
// at 12.5, \t2 gives 5 and moves the mark to 12.5; the factor never enters the mark, so successive
// uses measure adjoining stretches of time.
unsigned char elapsed_form(const char* number, bool with_par0, int* ival, double* rval) {
    double factor = 1.0;
    sscanf(number, "%lf", &factor);  // no number: a factor of 1
    double now = elapsed_time();
    double value = (now - last_time_mark) * factor;
    if (with_par0) value *= params.par0;
    last_time_mark = now;
    *rval = value;
    *ival = nint(value);
    return kKindReal;
}

unsigned char backslash_form(const char* word, int* ival, double* rval) {
    const char* rest = word + 1;
    switch (rest[0]) {
        case 'c': {
            unsigned char kind = parse_constant(rest + 1, ival);
            *rval = *ival;
            return kind;
        }
        case 'p': {
            double value = 0;
            param_get(rest + 1, -1, &value);
            *rval = value;
            *ival = nint(value);
            // A parameter with a whole value counts as an integer: 3.0 gives kKindInteger, 2.5
            // gives kKindReal.
            return is_whole(value) ? kKindInteger : kKindReal;
        }
        case 'r':
            switch (rest[1]) {
                // The upper bound is open, so with 50 beads the result runs from 0 to 49.
                case 'b':
                    *ival = random_int(0, params.nbeads);
                    *rval = *ival;
                    return kKindInteger;
                case 'c':
                    *ival = random_int(0, params.ncomps);
                    *rval = *ival;
                    return kKindInteger;
                case 'i': return random_integer_form(rest + 2, ival, rval);
                case 'r': return random_real_form(rest + 2, ival, rval);
                case 'l': return random_log_form(rest + 2, ival, rval);
                default: return kKindText;
            }
        case 't': return elapsed_form(rest + 1, false, ival, rval);
        case 'T': return elapsed_form(rest + 1, true, ival, rval);
        case 'E': {
            // The word's own text becomes the run time since the timer mark.
            std::string text = timer_elapsed_text();
            char* writable = const_cast<char*>(word);
            snprintf(writable, 259, "%s", text.c_str());
            return kKindText;
        }
        default: return kKindText;
    }
}

}  // namespace

// An unknown name is reported and gives 0, still as kKindInteger, so the kind alone does not tell
// a caller that the name was bad. With 50 beads nbm1 gives 49; with none it gives -1.
unsigned char parse_constant(const char* name, int* ival) {
    std::string n = name;
    if (n == "nb") *ival = params.nbeads;
    else if (n == "nbm1") *ival = params.nbeads - 1;
    else if (n == "nc") *ival = params.ncomps;
    else if (n == "ncm1") *ival = params.ncomps - 1;
    else {
        *ival = 0;
        complainf("!Unknown constant `%s'.", name);
    }
    return kKindInteger;
}

unsigned char parse_value(const char* word, int* ival, double* rval) {
    // For an empty word *ival is an input: the caller must have set it, and its value is passed on
    // as the real.
    if (!word[0]) {
        *rval = *ival;
        return kKindInteger;
    }
    // One pass decides the class of the word. Digits, signs, e and a single dot keep it numeric;
    // the first other character ends the scan. A backslash word therefore stops at once, and the
    // slash in \ri[1/6] is never taken for a fraction.
    bool numeric = true, dot = false, fraction = false;
    for (const char* p = word; *p; p++) {
        char c = *p;
        if (c == '.') {
            if (dot) { numeric = false; break; }
            dot = true;
        } else if (isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == 'e') {
            continue;
        } else if (c == '/') {
            fraction = true;
            numeric = false;
            break;
        } else {
            numeric = false;
            break;
        }
    }
    if (numeric) {
        if (!dot) {
            // Only the leading digits count ("1e10" is 1); a number beyond
            // the 32-bit range is clamped there, and its real value kept.
            int32_t value = 0;
            double exact = 0;
            if (read_int_clamped(word, &value, &exact)) {
                *ival = value;
                *rval = exact;
            } else {
                *rval = *ival;
            }
            return kKindInteger;
        }
        *rval = strtod(word, nullptr);
        *ival = nint(*rval);
        // A dot makes the word a real even when its value is whole, so 2.0 is kKindReal here.
        return kKindReal;
    }
    struct Switch { const char* word; int value; };
    // Listed in full because on and off share their first letter: a lone o means on, and off needs
    // at least "of".
    static const Switch exact[] = {{"o", 1}, {"on", 1}, {"t", 1}, {"tr", 1}, {"tru", 1},
                                   {"true", 1}, {"y", 1}, {"ye", 1}, {"yes", 1},
                                   {"of", 0}, {"off", 0}};
    for (const Switch& s : exact)
        if (strcmp(word, s.word) == 0) {
            *ival = s.value;
            *rval = s.value;
            return kKindInteger;
        }
    if (abbrev_match(word, "false") || strcmp(word, "n") == 0 || strcmp(word, "no") == 0) {
        *ival = 0;
        *rval = 0;
        return kKindInteger;
    }
    // Reads 3/4 as 3, checks that the reading stopped at the slash, then reads 4, giving 0.75 and
    // its nearest integer 1. The division uses the unclamped values. In 1.5/2 the first reading
    // stops at the dot, so the word stays text.
    if (fraction) {
        int32_t num = 0, den = 0;
        double exact_num = 0, exact_den = 0;
        const char* end = nullptr;
        if (!read_int_clamped(word, &num, &exact_num, &end) || *end != '/' ||
            !read_int_clamped(end + 1, &den, &exact_den))
            return kKindText;
        // Unlike the return above, a zero denominator also sets both results to 0, though the kind
        // is text as well.
        if (den == 0) {
            complainf("!bad fraction: %s", word);
            *ival = 0;
            *rval = 0;
            return kKindText;
        }
        *rval = exact_num / exact_den;
        *ival = nint(*rval);
        return kKindReal;
    }
    if (word[0] != '\\') return kKindText;
    return backslash_form(word, ival, rval);
}

// True when word is a non-empty, case-sensitive prefix of keyword: "of" matches "off", while ""
// and "offs" do not.
bool abbrev_match(const char* word, const char* keyword) {
    size_t n = strlen(word);
    return n >= 1 && n <= strlen(keyword) && strncmp(word, keyword, n) == 0;
}

// Gives the same answer as abbrev_match and only adds a warning. It appears for a shortened word
// of at most three letters, such as "rel" for "relax", once the clock has reached 10 seconds; a
// keyword typed in full never warns.
bool abbrev_match_strict(const char* word, const char* keyword) {
    if (!abbrev_match(word, keyword)) return false;
    size_t n = strlen(word), k = strlen(keyword);
    if (n <= 3 && n < k && elapsed_time() >= 10.0) {
        std::string warning = "\n\n\nlength of `" + std::string(word) + "' (" +
                              std::to_string(n) + ") is < 4, should match length of `" +
                              keyword + "' (" + std::to_string(k) + ")\n\n";
        screen_write(warning.c_str());
    }
    return true;
}

// The length tests come first, so the loop cannot run past the end of keyword. The casts matter
// because tolower is undefined for negative char values.
static bool prefix_nocase(const char* word, const char* keyword, size_t minimum) {
    size_t n = strlen(word);
    if (n < minimum || n < 1 || n > strlen(keyword)) return false;
    for (size_t i = 0; i < n; i++)
        if (tolower(static_cast<unsigned char>(word[i])) !=
            tolower(static_cast<unsigned char>(keyword[i])))
            return false;
    return true;
}

bool abbrev_match_nocase(const char* word, const char* keyword) {
    return prefix_nocase(word, keyword, 1);
}

// The minimum is raised to 1 before the cast; a negative one would become a huge size_t and
// nothing would match.
bool abbrev_match_min(const char* word, const char* keyword, int minimum) {
    return prefix_nocase(word, keyword, minimum < 1 ? 1 : static_cast<size_t>(minimum));
}

// A flag passes when it shares at least one bit with mask, not necessarily all of them. An empty
// range (first above last) is true as long as last is below limit. first is not checked, so the
// caller must keep it at 0 or above.
bool flag_range_all_set(const unsigned char* flags, int first, int last, int limit,
                        unsigned char mask) {
    if (last >= limit) return false;
    for (int i = first; i <= last; i++)
        if (!(flags[i] & mask)) return false;
    return true;
}
