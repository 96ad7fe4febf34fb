// Argument values and keyword abbreviation matching.
#pragma once

#include <cstdint>

unsigned char parse_value(const char* word, int* ival, double* rval);
unsigned char parse_constant(const char* name, int* ival);

bool abbrev_match(const char* word, const char* keyword);
bool abbrev_match_strict(const char* word, const char* keyword);
bool abbrev_match_nocase(const char* word, const char* keyword);
bool abbrev_match_min(const char* word, const char* keyword, int minimum);
bool flag_range_all_set(const unsigned char* flags, int first, int last, int limit,
                        unsigned char mask);

// Run-clock time of the last "\t" evaluation.
extern double last_time_mark;
