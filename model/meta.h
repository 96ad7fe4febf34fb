// META records: free-form (key, value) texts that travel with a knot.
//
// One list belongs to the live knot; every stored Knot keeps its own copy,
// taken when the arena is captured and given back when it is installed.
#pragma once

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
