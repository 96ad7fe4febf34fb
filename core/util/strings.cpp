/*
 * Splits, replaces, trims, wraps and hashes strings, and prints them through message_out.
 * str_split does the cutting for str_wrap and print_lines, str_trim chains its two one-sided
 * forms, and hash_string passes its text to hash_lookup2. The functions keep nothing between
 * calls; the tables at the top are constant. The two self-tests print results for a reader and
 * return no verdict.
 */
#include "core/util/strings.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>

#include "core/messages.h"

const std::string kWhitespace = " \n\r\t\f\v";

namespace {

// Holds the nouns whose plural is not formed with a plain "s". The lookup is exact, including
// case.
const std::map<std::string, std::string> plural_table = {{"alias", "aliases"}};

}  // namespace

// Scans left to right without overlaps. n separators found give n + 1 pieces, so "a,,b" cut at ","
// gives "a", "" and "b", and an empty text gives one empty piece; drop_empty removes the empty
// ones. An empty separator gives no pieces at all.
StringList str_split(const std::string& separator, const std::string& text, bool drop_empty) {
    StringList pieces;
    size_t k = separator.size();
    if (k == 0) return pieces;
    size_t n = text.size(), start = 0, pos = 0;
    while (pos < n) {
        if (text.compare(pos, k, separator) == 0) {
            pieces.push_back(text.substr(start, pos - start));
            start = pos = pos + k;
        } else {
            pos++;
        }
    }
    pieces.push_back(text.substr(start));
    if (drop_empty) {
        StringList kept;
        for (auto& p : pieces)
            if (!p.empty()) kept.push_back(p);
        return kept;
    }
    return pieces;
}

void str_replace_all(std::string& s, const std::string& from, const std::string& to) {
    if (from.empty()) return;  // an empty pattern occurs nowhere
    size_t pos = 0;
    while (pos <= s.size()) {
        size_t at = s.find(from, pos);
        if (at == std::string::npos) break;
        s.replace(at, from.size(), to);
        // Going on after the inserted text keeps a replacement that contains the pattern from
        // being replaced again without end: "a" to "aa" turns "aba" into "aabaa".
        pos = at + to.size();
    }
}

// The pairs are applied one after another to the same string, so a later pair also sees what an
// earlier one put in: a to b, then b to c, turns "a" into "c". Entries without a partner in the
// shorter list are ignored.
void str_replace_each(std::string& s, const StringList& froms, const StringList& tos) {
    size_t n = froms.size() < tos.size() ? froms.size() : tos.size();
    for (size_t i = 0; i < n; i++) str_replace_all(s, froms[i], tos[i]);
}

bool str_contains(const std::string& s, const std::string& needle) {
    return needle.empty() || s.find(needle) != std::string::npos;
}

// True only when s begins with prefix. An empty prefix gives false, unlike the empty needle in
// str_contains.
bool str_find(const std::string& s, const std::string& prefix) {
    return !prefix.empty() && s.find(prefix) == 0;
}

bool str_ends_with(const std::string& s, const std::string& suffix) {
    // The size test comes first because the unsigned subtraction would wrap for a suffix longer
    // than s.
    return s.size() >= suffix.size() &&
           s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

void str_ensure_suffix(const std::string& suffix, std::string& s) {
    if (!str_ends_with(s, suffix)) s += suffix;
}

std::string str_lower(const std::string& s) {
    std::string out = s;
    // tolower is defined for unsigned char values and EOF only, so a negative char has to be
    // converted first.
    for (auto& c : out) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return out;
}

// Only the very first character is raised and all others are lowered, so "ZOIK" becomes "Zoik"; a
// leading blank uses up the capital.
std::string str_capitalize(const std::string& s) {
    std::string out = s;
    bool first = true;
    for (auto& c : out) {
        unsigned char u = static_cast<unsigned char>(c);
        c = static_cast<char>(first ? toupper(u) : tolower(u));
        first = false;
    }
    return out;
}

// set is a collection of single characters, not a prefix; a string made up of them alone becomes
// empty.
std::string str_trim_left(const std::string& s, const std::string& set) {
    if (set.empty()) return s;
    size_t a = s.find_first_not_of(set);
    return a == std::string::npos ? std::string() : s.substr(a);
}

std::string str_trim_right(const std::string& s, const std::string& set) {
    if (set.empty()) return s;
    size_t b = s.find_last_not_of(set);
    return b == std::string::npos ? std::string() : s.substr(0, b + 1);
}

std::string str_trim(const std::string& s, const std::string& set) {
    return str_trim_left(str_trim_right(s, set), set);
}

std::string count_and_noun(int32_t n, const std::string& noun) {
    std::string word = noun;
    // Everything but exactly 1 takes the plural, 0 and negative numbers included.
    if (n != 1) {
        auto it = plural_table.find(noun);
        word = it != plural_table.end() ? it->second : noun + "s";
    }
    return std::to_string(n) + " " + word;
}

// Breaks a line only after it has grown past width, so lines can be longer than width: "aa bb cc"
// cut at " " with width 5 gives "aa bb " and "cc". Separators stay at the line ends, but repeated
// ones shrink to one because empty pieces are dropped. A width of 0 or less means practically no
// limit.
StringList str_wrap(const std::string& separator, const std::string& text, int width) {
    if (width <= 0) width = 1222333444;
    StringList pieces = str_split(separator, text, true);
    StringList lines;
    std::string line;
    for (size_t i = 0; i < pieces.size(); i++) {
        line += pieces[i];
        if (i + 1 < pieces.size()) line += separator;
        if (line.size() > static_cast<size_t>(width)) {
            lines.push_back(line);
            line.clear();
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

void print_lines(const std::string& text) {
    StringList pieces = str_split("\n", text, false);
    for (size_t i = 0; i < pieces.size(); i++) {
        // The newline goes between pieces, so the output ends with one only if the text does.
        if (i > 0) message_out("\n");
        message_out(pieces[i]);
    }
}

// buffer is the caller's scratch space and must hold at least 200 bytes, the size given to fgets.
// Longer lines arrive in parts and are joined again. A file that cannot be opened looks the same
// as an empty one.
std::string read_text_file(const std::string& folder, const std::string& name, char* buffer) {
    std::string path = folder + "/" + name;
    FILE* f = fopen(path.c_str(), "r");
    if (!f) return std::string();
    std::string text;
    while (fgets(buffer, 200, f)) text += buffer;
    fclose(f);
    return text;
}

// The sum wraps modulo 2^32. Bytes are read as unsigned so that the value does not depend on the
// sign of char; "a" gives 33 * 5381 + 97 = 177670.
uint32_t hash_djb2(const char* s) {
    uint32_t h = 5381;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s); *p; p++)
        h = 33 * h + *p;
    return h;
}

uint32_t hash_x65599(const char* s) {
    uint32_t h = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s); *p; p++)
        h = 65599 * h + *p;
    return h;
}

// Bob Jenkins' lookup2 mixing step.
static inline void lookup2_mix(uint32_t& a, uint32_t& b, uint32_t& c) {
    // Each assignment changes one word by means of the other two, so every step can be undone and
    // no two states merge. The order and the shifts fix the hash values: changing any of them
    // changes every result.
    a -= b; a -= c; a ^= (c >> 13);
    b -= c; b -= a; b ^= (a << 8);
    c -= a; c -= b; c ^= (b >> 13);
    a -= b; a -= c; a ^= (c >> 12);
    b -= c; b -= a; b ^= (a << 16);
    c -= a; c -= b; c ^= (b >> 5);
    a -= b; a -= c; a ^= (c >> 3);
    b -= c; b -= a; b ^= (a << 10);
    c -= a; c -= b; c ^= (b >> 15);
}

uint32_t hash_lookup2(const unsigned char* k, uint32_t length, uint32_t initial) {
    uint32_t a = 0x9e3779b9, b = 0x9e3779b9, c = initial;
    uint32_t len = length;
    // Builds the word from single bytes, lowest first, so the result is the same on any byte order
    // and k needs no alignment.
    auto word = [](const unsigned char* p) {
        return p[0] + (uint32_t(p[1]) << 8) + (uint32_t(p[2]) << 16) + (uint32_t(p[3]) << 24);
    };
    while (len >= 12) {
        a += word(k);
        b += word(k + 4);
        c += word(k + 8);
        lookup2_mix(a, b, c);
        k += 12;
        len -= 12;
    }
    // Adding the full length tells apart inputs whose tails differ only in trailing zero bytes.
    // For 10 bytes the loop is skipped, c starts from initial + 10, k[9] and k[8] go into its
    // upper bytes, k[4] to k[7] into b and k[0] to k[3] into a.
    c += length;
    switch (len) {  // the first byte of c is reserved for the length
        case 11: c += uint32_t(k[10]) << 24; [[fallthrough]];
        case 10: c += uint32_t(k[9]) << 16; [[fallthrough]];
        case 9: c += uint32_t(k[8]) << 8; [[fallthrough]];
        case 8: b += uint32_t(k[7]) << 24; [[fallthrough]];
        case 7: b += uint32_t(k[6]) << 16; [[fallthrough]];
        case 6: b += uint32_t(k[5]) << 8; [[fallthrough]];
        case 5: b += k[4]; [[fallthrough]];
        case 4: a += uint32_t(k[3]) << 24; [[fallthrough]];
        case 3: a += uint32_t(k[2]) << 16; [[fallthrough]];
        case 2: a += uint32_t(k[1]) << 8; [[fallthrough]];
        case 1: a += k[0]; break;
        default: break;
    }
    lookup2_mix(a, b, c);
    return c;
}

uint32_t hash_string(const char* s) {
    return hash_lookup2(reinterpret_cast<const unsigned char*>(s),
                        static_cast<uint32_t>(strlen(s)), 0);
}

void hash_self_test() {
    printf("%u\n", hash_lookup2(reinterpret_cast<const unsigned char*>("hypergumby"), 10, 0));
}

void print_string_vector(const StringList& list) {
    message_out("size = " + std::to_string(list.size()) + "\n");
    for (size_t i = 0; i < list.size(); i++)
        message_out(std::to_string(i) + ": " + list[i] + "\n");
}

void string_self_test() {
    const char* samples[] = {"a b c d e f g", "b1+a2+b3+a1+b2+a3+", "a1-b2-a3-b4-|b1-a4-b3-a2-",
                             "  1 255   44   green   turf",
                             "      first       second           third   "};
    for (const char* line : samples) {
        message_out(std::string("exploding `") + line + "'\n");
        for (bool drop : {false, true}) {
            for (auto& piece : str_split(" ", line, drop)) message_out("|" + piece + "|");
            message_out("\n");
            message_out("-------\n");
        }
    }
    for (const char* word : {"gumby", "ZOIK", "aBcDEEEslkdfjsdl"})
        message_out(str_capitalize(word) + "\n");
    const std::string text =
        "z^-2.( a^-4 -2.a^-2 + 1 ) + ( a^-4 -3.a^-2 + 2 ) + z^2.( -2.a^-2 + 1 +a^2-a^4 ) + "
        "z^4.( 1 +a^2 )";
    const std::pair<const char*, int> wraps[] = {{" + ", 5},  {" + ", 10}, {" + ", 15},
                                                 {" + ", 20}, {" ", 45},   {" + ", 45}};
    for (auto& [sep, width] : wraps) {
        StringList lines = str_wrap(sep, text, width);
        // The wrapped lines keep their separators, so joining them must give back the text as long
        // as str_split dropped no empty piece, which holds for this sample.
        std::string joined;
        for (auto& l : lines) joined += l;
        if (joined == text) {
            for (auto& l : lines) message_out(l + "\n");
        } else {
            printf("%s\nNOT SAME as\n\n\n\n%s\n", text.c_str(), joined.c_str());
        }
    }
}
