/*
 * Converts between text, numbers and dates with explicit handling of values that do not fit, and
 * reports through message_out and message_printf. Integer conversions clamp to the 32-bit range
 * rather than wrap. Date texts pass through split_date_fields and read_date_fields into a struct
 * tm that starts from fixed defaults; its fields stay as typed until mktime normalizes them in
 * seconds_between_dates. Functions that fill a caller's buffer rely on it having the size constant
 * from the header. The anger counters are the one piece of module state, changed by anger_warning.
 */
#include "core/util/numeric.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/clock.h"
#include "core/messages.h"
#include "core/util/fixed_text.h"
#include "core/values.h"

AngerCounters anger;

int32_t nint(double x) {
    double r = x < 0 ? -std::floor(-x + 0.5) : std::floor(x + 0.5);
    // Out-of-range values would be undefined to convert; NaN becomes 0.
    if (!(r == r)) return 0;
    if (r >= 2147483647.0) return INT32_MAX;
    if (r <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(r);
}

// Keeps two running totals, an integer for the clamped result and a real for EXACT, because the
// integer one is allowed to stop early.
bool read_int_clamped(const char* text, int32_t* value, double* exact, const char** end) {
    const char* p = text;
    while (isspace(static_cast<unsigned char>(*p))) p++;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    if (!isdigit(static_cast<unsigned char>(*p))) return false;
    int64_t magnitude = 0;   // stops growing once past the 32-bit range
    double real = 0;
    for (; isdigit(static_cast<unsigned char>(*p)); p++) {
        const int digit = *p - '0';
        // The guard admits at most 2^40 before a step, so the product stays far inside 64 bits. A
        // total that has stopped is already beyond 32 bits and clamps correctly: 99999999999999
        // stops at 9999999999999 and yields INT32_MAX. The loop still consumes the remaining
        // digits, so END lands after the whole number.
        if (magnitude <= INT64_C(1) << 40) magnitude = magnitude * 10 + digit;
        real = real * 10 + digit;
    }
    const int64_t signed_value = negative ? -magnitude : magnitude;
    *value = signed_value > INT32_MAX ? INT32_MAX
           : signed_value < INT32_MIN ? INT32_MIN
                                      : static_cast<int32_t>(signed_value);
    if (exact) *exact = negative ? -real : real;
    if (end) *end = p;
    return true;
}

int32_t int_clamped(const char* text) {
    int32_t value = 0;
    return read_int_clamped(text, &value) ? value : 0;
}

// Since floor rounds down, the result takes the sign of y: x = -1, y = 3 gives -1 + 3 = 2, while x
// = 1, y = -3 gives 1 - 3 = -2.
double fmod_positive(double x, double y) { return x - std::floor(x / y) * y; }

// A zero b returns a unchanged, so gcd(0, 0) is 0. The sign depends on the order of the arguments:
// gcd(-4, 6) ends at 2, but gcd(4, -6) ends at -2.
int32_t gcd(int32_t a, int32_t b) {
    while (b != 0) {
        // INT32_MIN % -1 overflows; the remainder of any division by -1 is 0.
        int32_t r = b == -1 ? 0 : a % b;
        a = b;
        b = r;
    }
    return a;
}

// Zero, negative numbers and anything that is not a power of two share the answer 31, which is
// free because 2^31 does not fit in int32_t.
int32_t log2_exact(int32_t n) {
    for (int32_t k = 0; k <= 30; k++)
        if (n == (int32_t{1} << k)) return k;
    return 31;
}

int32_t ackermann(int32_t m, int32_t n) {
    if (m < 0 || (m > 0 && n < 0)) return 0;
    // A(m, n) = A(m - 1, A(m, n - 1)): the outer argument is walked down in
    // the loop, the inner value comes from recursion.
    while (m > 0) {
        n = n == 0 ? 1 : ackermann(m, n - 1);
        m--;
    }
    // The increment is done unsigned because adding 1 to INT32_MAX as a signed value would be
    // undefined.
    return static_cast<int32_t>(static_cast<uint32_t>(n) + 1u);
}

int32_t ackermann_diagonal(int32_t n) { return ackermann(n, n); }

void format_size(char* buffer, int64_t n) {
    // Compared only after the signed test has taken all negative and small values, so here it
    // equals n. A negative count therefore prints in the first form: -5000 becomes "-5k".
    uint64_t u = static_cast<uint64_t>(n);
    if (n <= 999999)
        snprintf(buffer, kSizeTextSize, "%.0fk", n / 1000.0);
    else if (u <= 9999999)
        snprintf(buffer, kSizeTextSize, "%.2fM", n / 1e6);
    else if (u <= 99999999)
        snprintf(buffer, kSizeTextSize, "%.1fM", n / 1e6);
    else if (u <= 999999999)
        snprintf(buffer, kSizeTextSize, "%.0fM", n / 1e6);
    else
        snprintf(buffer, kSizeTextSize, "%.3fG", n / 1e9);
}

void progress_percent(int32_t i, int32_t n) {
    if (n < 1) return;
    const double percent = 100.0 * i / n;
    // The upper bound keeps the number to at most ten digits, which fits the fixed text buffer
    // below; a negative or huge percentage takes the formatted route.
    if (!(percent >= 0 && percent < 1e9)) {
        message_printf("- %.0f%% \t", percent);
        return;
    }
    // The mesh writers report every hundred quads or so: the text is made
    // here as "%.0f" makes it, the nearest whole number (ties to even, in
    // the rounding mode in force, as printf rounds), without a format.
    char text[32] = "- ";
    char* at = put_decimal(text + 2, static_cast<int64_t>(std::nearbyint(percent)));
    // Four bytes include the terminator, which put_decimal does not write.
    memcpy(at, "% \t", 4);
    message_out(text);
}

// With count below 2 neither word nor value is looked at, and the current state is only reported.
bool parse_on_off(unsigned char* flag, const char* word, int32_t value, int32_t count,
                  const char* label) {
    if (count >= 2) {
        if (abbrev_match(word, "toggle"))
            *flag = !*flag;
        else if (abbrev_match(word, "enabled") || strcmp(word, "on") == 0)
            *flag = 1;
        else if (abbrev_match(word, "disabled") || strcmp(word, "off") == 0)
            *flag = 0;
        else if (isalpha(static_cast<unsigned char>(word[0])))
            return false;  // "o" and "of" are neither on nor off
        else
            *flag = value != 0;
    }
    message_printf("%s is %s\n", label, *flag ? "on" : "off");
    return true;
}

bool parse_on_off_int(int32_t* flag, const char* word, int32_t value, int32_t count,
                      const char* label) {
    // Read as on/off first: a byte copy of the integer would turn 256 off.
    unsigned char state = *flag != 0;
    // The flag is normalized on success, even by a plain report: a stored 5 comes back as 1, and
    // toggling it gives 0.
    if (!parse_on_off(&state, word, value, count, label)) return false;
    *flag = state;
    return true;
}

// strchr also finds the terminating zero, so without the first test c == 0 would match every
// string.
bool contains_char(const char* s, char c) { return c != 0 && strchr(s, c) != nullptr; }
bool has_dot(const char* s) { return contains_char(s, '.'); }
bool has_colon(const char* s) { return contains_char(s, ':'); }

// Narrower than isspace: vertical tab (11) and form feed (12) do not count, while backspace does.
bool is_blank_char(int c) { return c == 8 || c == 9 || c == 10 || c == 13 || c == 32; }

bool read_exact_long(const char* text, long* value) {
    if (!text[0]) return false;
    char* end = nullptr;
    // strtol sets errno on overflow but never clears it, so an old error would otherwise reject a
    // good number.
    errno = 0;
    *value = strtol(text, &end, 10);
    // Text without digits, such as a lone blank, fails here too, since end then stays at the
    // start. The destination has been written by this point even when the result is false.
    return errno == 0 && *end == '\0';
}

bool read_exact_double(const char* text, double* value) {
    if (!text[0]) return false;
    char* end = nullptr;
    errno = 0;
    *value = strtod(text, &end);
    // strtod accepts "inf" and "nan" as complete numbers; isfinite turns them away.
    return errno == 0 && *end == '\0' && std::isfinite(*value);
}

bool is_all_digits(const char* s) {
    for (; *s; s++)
        if (*s < '0' || *s > '9') return false;
    return true;
}

// Only the very last newline is cut: "a\nb\n" becomes "a b", but "a\n\n" becomes "a " with a
// trailing blank.
void newlines_to_spaces(char* s) {
    for (; *s; s++) {
        if (*s != '\n') continue;
        if (s[1] == '\0') {
            *s = '\0';
            return;
        }
        *s = ' ';
    }
}

bool has_suffix_nocase(const char* suffix, const char* name) {
    size_t ls = strlen(suffix), ln = strlen(name);
    // Must come before the tail is computed, or the pointer would fall before the start of name.
    if (ls > ln) return false;
    const char* tail = name + ln - ls;
    for (size_t i = 0; i < ls; i++)
        if (tolower(static_cast<unsigned char>(tail[i])) !=
            tolower(static_cast<unsigned char>(suffix[i])))
            return false;
    return true;
}

void append_suffix(const char* suffix, char* name) {
    if (!has_suffix_nocase(suffix, name)) strcat(name, suffix);
}

bool has_short_extension(const char* name) {
    int length = static_cast<int>(strlen(name));
    if (length < 2 || name[length - 1] == '.') return false;
    // Looks at no more than the last five characters and never at the first one. So "a.jpeg"
    // passes with its four-letter extension, while ".abc" does not count as having one.
    int examined = length - 1 < 5 ? length - 1 : 5;
    for (int k = 1; k <= examined; k++) {
        int position = length - k;
        printf("checking `%c' %d\n", name[position], position);
        if (name[position] == '.') return true;
    }
    return false;
}

void utc_timestamp(char* buffer) {
    time_t now = time(nullptr);
    struct tm t;
    gmtime_r(&now, &t);
    snprintf(buffer, kDateTextSize, "%d-%02d-%02d %02d:%02d:%02d UTC", t.tm_year + 1900,
             t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
}

static void format_now(char* buffer, const char* format, bool utc) {
    time_t now = time(nullptr);
    struct tm t;
    if (utc)
        gmtime_r(&now, &t);
    else
        localtime_r(&now, &t);
    // strftime returns 0 when the result does not fit and leaves the buffer contents unspecified,
    // so the text is made empty instead.
    if (strftime(buffer, kDateTextSize, format, &t) == 0) buffer[0] = '\0';
}

void date_string(char* buffer, int32_t utc) { format_now(buffer, "%a %e %b %Y %T %Z", utc != 0); }

void local_date_string(char* buffer) { format_now(buffer, "%c %Z", false); }

double now_seconds() { return elapsed_time(); }

namespace {

// 22 October 1959, 12:22:00: what a date text leaves unsaid.
struct tm default_date() {
    struct tm t;
    // Zeroes the seconds and the daylight-saving flag, which are not set below.
    memset(&t, 0, sizeof t);
    t.tm_min = 22;
    t.tm_hour = 12;
    t.tm_mday = 22;
    // Months count from 0, so 9 is October; years count from 1900.
    t.tm_mon = 9;
    t.tm_year = 59;
    return t;
}

constexpr int kMaxDateFields = 8;

// Splits a date text into at most kMaxDateFields fields (one more than a date
// may have, so that too many can be told). ':', '-', '_', 'h', 'm' and 's'
// separate fields like blanks do; empty fields are dropped.
int split_date_fields(const char* text, std::string* fields) {
    int count = 0;
    std::string current;
    for (const char* p = text;; p++) {
        bool separator = *p == '\0' || strchr(" :-_hms", *p) != nullptr;
        if (!separator) {
            current += *p;
            continue;
        }
        if (!current.empty()) {
            // Surplus fields are counted but not stored, so the returned count can exceed the
            // array size and callers must not use it as an index limit unchecked.
            if (count < kMaxDateFields) fields[count] = current;
            count++;
            current.clear();
        }
        if (*p == '\0') return count;
    }
}

// A field as a decimal integer; what is not one reads as its leading digits
// or 0, and values beyond the 32-bit range are clamped.
int field_value(const std::string& field) {
    long long v = strtoll(field.c_str(), nullptr, 10);
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int>(v);
}

void read_date_fields(struct tm& t, const std::string* fields, int count) {
    // A seventh field is accepted by parse_date but ignored here.
    if (count > 6) count = 6;
    int* targets[] = {&t.tm_year, &t.tm_mon, &t.tm_mday, &t.tm_hour, &t.tm_min, &t.tm_sec};
    for (int i = 0; i < count; i++) {
        int v = field_value(fields[i]);
        // The subtraction saturates, because a year near INT32_MIN would overflow when shifted by
        // 1900.
        if (i == 0) v = v < INT32_MIN + 1900 ? INT32_MIN : v - 1900;
        if (i == 1) v = v == INT32_MIN ? v : v - 1;
        *targets[i] = v;
    }
    t.tm_isdst = 0;
}

}  // namespace

struct tm parse_date(const char* text) {
    struct tm t = default_date();
    std::string fields[kMaxDateFields];
    int count = split_date_fields(text, fields);
    // The defaults are returned untouched when there are too many fields, as they are for an empty
    // text.
    if (count >= 8) {
        message_out(std::string("badly formed date `") + text + "'\n");
        return t;
    }
    if (count > 0) read_date_fields(t, fields, count);
    return t;
}

struct tm parse_time_point(const char* text) {
    struct tm t = default_date();
    std::string fields[kMaxDateFields];
    int count = split_date_fields(text, fields);
    printf("\n>>>%s<<< %d\n", text, count);
    // Unlike parse_date, all six fields are required; further ones are ignored.
    if (count < 6) {
        message_printf("wrong size for timePoint (%d)\n", count);
        printf("wrong size for timePoint (%d)\n", count);
        return t;
    }
    read_date_fields(t, fields, 6);
    return t;
}

int32_t seconds_between_dates(const char* date1, const char* date2) {
    struct tm t1 = parse_date(date1), t2 = parse_date(date2);
    // Rounded to the nearest second on both sides of zero: adding 0.5 and
    // truncating would make a whole day back -86399.
    return nint(difftime(mktime(&t2), mktime(&t1)));
}

void print_date_fields(const char* text) {
    struct tm t = parse_date(text);
    message_printf("y %d m %d d %d h %d m %d s %d\n", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                   t.tm_hour, t.tm_min, t.tm_sec);
}

void noop_callback() {}

// The hint appears on calls 4, 9, 14 and so on, the complaint on calls 13, 27 and every fourteenth
// after, counting from zeroed counters.
void anger_warning() {
    anger.anger_hint_count++;
    if (anger.anger_hint_count % 5 == 4)
        message_out("\nMaybe you want to be typing into the command window?\n\n");
    anger.anger_count++;
    if (anger.anger_count % 14 == 13) complain("!Approaching maximum anger level!");
}

void print_env_var(const char* name) {
    message_out(name);
    const char* value = getenv(name);
    if (value)
        message_printf(" = %s\n", value);
    else
        message_out(" is not set\n");
}
