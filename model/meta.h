// META records: free-form (key, value) texts that travel with a knot.
//
// One list belongs to the live knot; every stored Knot keeps its own copy,
// taken when the arena is captured and given back when it is installed.
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

using MetaRecord = std::pair<std::string, std::string>;
using MetaList = std::vector<MetaRecord>;   // in insertion order

// The META records of the live knot; empty at start.
extern MetaList current_meta;

// Removes every record of the key, then appends (key, value): setting an
// existing key moves it to the end.
void meta_set(MetaList& list, const std::string& key, const std::string& value);
// Sets the value of an existing key where it stands, or appends a new key.
void meta_update(MetaList& list, const std::string& key, const std::string& value);
void meta_remove(MetaList& list, const std::string& key);
void meta_set_string(MetaList& list, const char* key, const char* value);
void meta_set_double(MetaList& list, const std::string& key, double x);   // "%f"
void meta_set_int(MetaList& list, const std::string& key, long n);
// Prints the records whose key begins with the prefix: "%s: %s\n", or the
// value alone with values_only. An empty prefix prints every record with
// its key, whatever values_only says.
void meta_print(const MetaList& list, const std::string& prefix, bool values_only);
void meta_clear(MetaList& list);
bool meta_empty(const MetaList& list);
// Ascending by key, equal keys by value, byte-wise; stable.
void meta_sort(MetaList& list);

// Operations on the live knot's list. A key that is set again keeps its
// place; a new key goes to the end.
void meta_reset();
void meta_set_number(const std::string& key, double value);   // "%f"
void meta_set_pair(const std::string& key, const std::string& value);
bool meta_is_empty();

// The META section of the native knot file: the tag, then the length of the
// rest (4 + key length + value length), the key length, the key and the
// value, all without terminators. One section per record, in list order.
void write_meta_sections(FILE* stream);
// Reads one section (the stream just after the tag) into the live list;
// 1 to go on, 0 after reporting to end the read.
int read_meta_section(FILE* stream);

void register_meta_command();
