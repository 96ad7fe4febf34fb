/*
 * Owns the parsers' temporary texts in one list, so the pointers handed out stay valid until
 * parser_free_strings empties it.
 */
#include "tangles/parser_strings.h"

#include <cstring>
#include <forward_list>
#include <memory>

namespace {

std::forward_list<std::unique_ptr<char[]>> strings;

}  // namespace

char* parser_alloc_string(size_t size) {
    // The extra zeroed byte ends the text, so parser_join needs no terminator of its own.
    strings.emplace_front(new char[size + 1]());
    return strings.front().get();
}

void parser_free_strings() { strings.clear(); }

char* parser_join(const char* a, const char* b, const char* c, const char* d) {
    const size_t la = strlen(a), lb = strlen(b), lc = strlen(c), ld = strlen(d);
    char* text = parser_alloc_string(la + lb + lc + ld);
    memcpy(text, a, la);
    memcpy(text + la, b, lb);
    memcpy(text + la + lb, c, lc);
    memcpy(text + la + lb + lc, d, ld);
    return text;
}
