// Byte-string helpers shared by the command layer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using StringList = std::vector<std::string>;

// The separator comes before the text, here and in str_wrap. Both are std::string, so a call with
// the two swapped still compiles.
StringList str_split(const std::string& separator, const std::string& text, bool drop_empty);
// Changes the caller's string through s and returns nothing, whereas str_lower, str_capitalize and
// the trims take a const string and return their result.
void str_replace_all(std::string& s, const std::string& from, const std::string& to);
void str_replace_each(std::string& s, const StringList& froms, const StringList& tos);
bool str_contains(const std::string& s, const std::string& needle);
bool str_find(const std::string& s, const std::string& prefix);
bool str_ends_with(const std::string& s, const std::string& suffix);
// The suffix is the first argument and the string to change the second, the reverse of
// str_ends_with. A temporary cannot be passed as s, since s is a non-const reference.
void str_ensure_suffix(const std::string& suffix, std::string& s);
std::string str_lower(const std::string& s);
std::string str_capitalize(const std::string& s);
std::string str_trim(const std::string& s, const std::string& set);
std::string str_trim_left(const std::string& s, const std::string& set);
std::string str_trim_right(const std::string& s, const std::string& set);
std::string count_and_noun(int32_t n, const std::string& noun);
StringList str_wrap(const std::string& separator, const std::string& text, int width);
void print_lines(const std::string& text);
std::string read_text_file(const std::string& folder, const std::string& name, char* buffer);

uint32_t hash_djb2(const char* s);
uint32_t hash_x65599(const char* s);
// The length is an argument here, while the other three hashes get a bare char pointer.
uint32_t hash_lookup2(const unsigned char* bytes, uint32_t length, uint32_t initial);
uint32_t hash_string(const char* s);

void hash_self_test();
void string_self_test();
void print_string_vector(const StringList& list);

// Blanks, newlines, returns, tabs, form feeds and vertical tabs.
extern const std::string kWhitespace;
