#include "model/meta.h"

#include <algorithm>
#include <cstdio>

#include "core/messages.h"

MetaList current_meta;

void meta_remove(MetaList& list, const std::string& key) {
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const MetaRecord& r) { return r.first == key; }),
               list.end());
}

void meta_set(MetaList& list, const std::string& key, const std::string& value) {
    meta_remove(list, key);
    list.emplace_back(key, value);
}

void meta_update(MetaList& list, const std::string& key, const std::string& value) {
    for (MetaRecord& r : list)
        if (r.first == key) {
            r.second = value;
            return;
        }
    list.emplace_back(key, value);
}

void meta_set_string(MetaList& list, const char* key, const char* value) {
    meta_set(list, key ? key : "", value ? value : "");
}

void meta_set_double(MetaList& list, const std::string& key, double x) {
    char text[400];
    snprintf(text, sizeof text, "%f", x);
    meta_set(list, key, text);
}

void meta_set_int(MetaList& list, const std::string& key, long n) {
    meta_set(list, key, std::to_string(n));
}

void meta_print(const MetaList& list, const std::string& prefix, bool values_only) {
    for (const MetaRecord& r : list) {
        if (prefix.empty()) {
            message_out(r.first + ": " + r.second + "\n");
        } else if (r.first.compare(0, prefix.size(), prefix) == 0 &&
                   r.first.size() >= prefix.size()) {
            message_out(values_only ? r.second + "\n" : r.first + ": " + r.second + "\n");
        }
    }
}

void meta_clear(MetaList& list) { list.clear(); }

bool meta_empty(const MetaList& list) { return list.empty(); }

void meta_sort(MetaList& list) {
    std::stable_sort(list.begin(), list.end());
}
