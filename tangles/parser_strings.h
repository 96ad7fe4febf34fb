// The string arena of the Conway and braid-word parsers: every text a parse
// builds lives here until the parse ends and frees them all at once.
#pragma once

#include <cstddef>

// A zeroed buffer of that many bytes, kept until parser_free_strings.
char* parser_alloc_string(size_t size);
void parser_free_strings();
// The texts joined, in the arena.
char* parser_join(const char* a, const char* b = "", const char* c = "", const char* d = "");
