// Small numeric, on/off, character, file-name and date helpers shared by
// many modules.
#pragma once

#include <cstdint>
#include <ctime>

// Nearest 32-bit integer, halves away from zero; clamped to the 32-bit range.
int32_t nint(double x);
// Reads an optionally signed decimal integer at the start of TEXT (after
// blanks, as "%d" would): false, and nothing stored, without a digit. The
// value is clamped to the 32-bit range instead of wrapping; EXACT (when
// given) receives it unclamped as a real, END the first character after
// the digits.
bool read_int_clamped(const char* text, int32_t* value, double* exact = nullptr,
                      const char** end = nullptr);
// The integer at the start of TEXT as read_int_clamped reads it, 0 without
// a digit: atoi without its wrap-around.
int32_t int_clamped(const char* text);
// x - floor(x / y) * y: the remainder with the sign of y.
double fmod_positive(double x, double y);
// Euclid with truncating remainders; the sign follows the remainders.
int32_t gcd(int32_t a, int32_t b);
// k when n is 2^k (k = 0 ... 30), else 31.
int32_t log2_exact(int32_t n);
// The Ackermann-Peter function; 0 when m < 0, or m > 0 and n < 0.
int32_t ackermann(int32_t m, int32_t n);
int32_t ackermann_diagonal(int32_t n);

// A byte count as "123k", "1.00M", "12.3M", "123M" or "1.235G".
constexpr int kSizeTextSize = 32;
void format_size(char* buffer, int64_t n);  // buffer of kSizeTextSize bytes
// Reports "- P% \t" with P = 100 i / n; nothing when n < 1.
void progress_percent(int32_t i, int32_t n);

// On/off words of toggle commands. word is the first argument word, value its
// integer value, count the number of words including the command word. With
// count >= 2: a prefix of "toggle" flips the flag, a prefix of "enabled" or
// exactly "on" sets it, a prefix of "disabled" or exactly "off" clears it, a
// number sets it to value != 0, and any other word beginning with a letter
// returns false at once, printing nothing. Otherwise reports "LABEL is on" or
// "... off" and returns true.
bool parse_on_off(unsigned char* flag, const char* word, int32_t value, int32_t count,
                  const char* label);
// The same on an integer flag (non-zero is on), written back only on true.
bool parse_on_off_int(int32_t* flag, const char* word, int32_t value, int32_t count,
                      const char* label);

bool contains_char(const char* s, char c);  // false for c == 0
bool has_dot(const char* s);
bool has_colon(const char* s);
bool is_blank_char(int c);                  // backspace, tab, newline, return, blank
bool is_all_digits(const char* s);          // true for the empty text
// The whole of TEXT as a decimal long (a sign allowed); false for an empty
// text, trailing characters or a value out of range.
bool read_exact_long(const char* text, long* value);
// The whole of TEXT as a finite real; false otherwise.
bool read_exact_double(const char* text, double* value);
void newlines_to_spaces(char* s);           // a final newline ends the text
bool has_suffix_nocase(const char* suffix, const char* name);
void append_suffix(const char* suffix, char* name);  // name must have room
bool has_short_extension(const char* name);          // traces to standard output

// Date texts. Buffers hold kDateTextSize bytes.
constexpr int kDateTextSize = 102;
void utc_timestamp(char* buffer);                  // "2021-03-04 05:06:07 UTC"
void date_string(char* buffer, int32_t utc);       // "%a %e %b %Y %T %Z"
void local_date_string(char* buffer);              // "%c %Z"
// Year, month, day, hour, minute, second from a text such as
// "2021-03-04_05:06:07" or "2021 3 4 5h6m7s"; missing fields keep the
// defaults of 22 October 1959, 12:22:00.
struct tm parse_date(const char* text);
struct tm parse_time_point(const char* text);  // older variant, traces to stdout
// Whole seconds from date1 to date2 in local time (negative when date2 is
// earlier).
int32_t seconds_between_dates(const char* date1, const char* date2);
void print_date_fields(const char* text);

void noop_callback();
// Called when keys are typed into a graphics window.
void anger_warning();
void print_env_var(const char* name);

struct AngerCounters {
    int32_t anger_hint_count = 0;
    int32_t anger_count = 0;
};
extern AngerCounters anger;
