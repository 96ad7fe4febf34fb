/*
 * Keeps the descriptive records of a knot as an ordered list of key and value texts, and offers
 * them to the `meta` command and to the META sections of the knot file. The list functions take
 * the list to work on; the others act on current_meta. Both meta_set and meta_update leave at most
 * one record of a key that was unique before, and differ in where it ends up. What the reader
 * accepts is bounded more tightly than what the writer puts out.
 */
#include "model/meta.h"

#include <algorithm>
#include <cstdio>

#include <climits>
#include <cstdint>

#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/startup.h"
#include "core/registry.h"
#include "core/util/byte_io.h"
#include "core/util/numeric.h"
#include "model/reset_hooks.h"

MetaList current_meta;

void meta_remove(MetaList& list, const std::string& key) {
    // remove_if moves the records to keep forward in their old order, and erase cuts off the rest.
    // A key that is not there leaves the list as it was.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const MetaRecord& r) { return r.first == key; }),
               list.end());
}

void meta_set(MetaList& list, const std::string& key, const std::string& value) {
    meta_remove(list, key);
    list.emplace_back(key, value);
}

// With the list a, b, updating a leaves a, b, where meta_set would give b, a. The search stops at
// the first match.
void meta_update(MetaList& list, const std::string& key, const std::string& value) {
    for (MetaRecord& r : list)
        if (r.first == key) {
            r.second = value;
            return;
        }
    list.emplace_back(key, value);
}

void meta_set_string(MetaList& list, const char* key, const char* value) {
    // A std::string must not be built from a null pointer, so null counts as an empty text.
    meta_set(list, key ? key : "", value ? value : "");
}

void meta_set_double(MetaList& list, const std::string& key, double x) {
    // Room for the longest "%f" of a double: 309 digits before the point, the point, six decimals,
    // a sign and the terminator.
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

// ---- the live knot's list

void meta_reset() { current_meta.clear(); }

void meta_set_number(const std::string& key, double value) {
    char text[64];
    snprintf(text, sizeof text, "%f", value);
    meta_update(current_meta, key, text);
}

void meta_set_pair(const std::string& key, const std::string& value) {
    meta_update(current_meta, key, value);
}

bool meta_is_empty() { return current_meta.empty(); }

// ---- the META section

namespace {

// Keys and values are held in 800-byte buffers by the readers of other
// programs that share this format, so longer texts are refused.
constexpr uint32_t kMetaTextLimit = 799;

void put_u32(FILE* stream, uint32_t value) { write_be_u32(&value, stream); }

}  // namespace

void write_meta_sections(FILE* stream) {
    for (const MetaRecord& r : current_meta) {
        fwrite("META", 1, 4, stream);
        // The total covers the key length field but not itself. Key "Creator" with value "abc"
        // gives 7 + 3 + 4 = 14, and the reader gets the value length back as 14 - 7 - 4 = 3.
        put_u32(stream, static_cast<uint32_t>(r.first.size() + r.second.size() + 4));
        put_u32(stream, static_cast<uint32_t>(r.first.size()));
        fwrite(r.first.data(), 1, r.first.size(), stream);
        fwrite(r.second.data(), 1, r.second.size(), stream);
    }
}

int read_meta_section(FILE* stream) {
    uint32_t total = 0, key_length = 0;
    if (!read_be_u32(&total, stream) || !read_be_u32(&key_length, stream)) {
        complain("!end of data before end of file");
        return 0;
    }
    // Worked in 64 bits so that no length from the file can wrap around.
    const int64_t k = key_length;
    // A total of 10 with a key length of 4294967295 comes out as -4294967289 here and is refused
    // below; in 32 unsigned bits it would have wrapped to a small positive length.
    const int64_t v = static_cast<int64_t>(total) - k - 4;
    // A value may be empty but a key may not. Both lengths are checked before either is used to
    // read into the fixed buffers.
    if (k < 1 || v < 0 || k > kMetaTextLimit || v > kMetaTextLimit) {
        complain_printf("!META section: hideous values for sizeName (%d) or sizeValue (%d)",
                        static_cast<int>(std::clamp<int64_t>(k, INT32_MIN, INT32_MAX)),
                        static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)));
        return 0;
    }
    // One byte more than the limit and filled with zeros, so a text of the full 799 characters is
    // still terminated.
    char key[kMetaTextLimit + 1] = {};
    char value[kMetaTextLimit + 1] = {};
    const size_t got_key = fread(key, 1, static_cast<size_t>(k), stream);
    if (static_cast<int64_t>(got_key) != k) {
        complain_printf("!Only read %d characters for META name, expecting %d",
                        static_cast<int>(got_key), static_cast<int>(k));
        return 0;
    }
    if (v > 0) {
        const size_t got_value = fread(value, 1, static_cast<size_t>(v), stream);
        if (static_cast<int64_t>(got_value) != v) {
            complain_printf("!Only read %d characters for META value, expecting %d",
                            static_cast<int>(got_value), static_cast<int>(v));
            return 0;
        }
    }
    // The buffers are taken as C strings, so a text ends at its first zero byte. When a file
    // repeats a key, the later value wins and the record keeps its first place.
    meta_update(current_meta, key, value);
    return 1;
}

// ---- the meta command

namespace {

void meta_set_date() {
    char text[kDateTextSize];
    utc_timestamp(text);
    meta_update(current_meta, "CreationDate", text);
}

}  // namespace

static void meta_command(COMMAND_ARGS) {
    add_reset_hook(meta_reset, "meta");
    if (nargs == 0) {
        meta_print(current_meta, "", false);
        return;
    }
    const std::string first = words[1];
    if (nargs == 1) {
        // A single word is an option if it begins with a dash, and otherwise a prefix whose
        // records are printed.
        if (first == "-init") {
            meta_reset();
        } else if (first == "-date") {
            meta_set_date();
        } else if (first == "-user") {
            const std::string user = startup.user_name;
            // An unknown user or host leaves the list alone, so a record set earlier is not
            // overwritten by an empty text.
            if (!user.empty()) meta_update(current_meta, "Creator", user);
        } else if (first == "-host") {
            const std::string host = startup.host_name;
            if (!host.empty()) meta_update(current_meta, "Hostname", host);
        } else if (first == "-info") {
            // Each part runs as a command line of its own and comes back into this function, so
            // new records are appended in the order Creator, CreationDate, Hostname.
            execute_line(std::string("meta -user"));
            execute_line(std::string("meta -date"));
            execute_line(std::string("meta -host"));
            if (params.verbose >= 2) meta_print(current_meta, "", false);
        } else if (first == "-sort") {
            meta_sort(current_meta);
        } else if (first[0] == '-') {
            message_printf("unknown option `%s'\n", first.c_str());
        } else {
            meta_print(current_meta, first, false);
        }
        return;
    }
    // With two words a lone dash removes the key that follows, and "-v" prints bare values by
    // prefix. Both must be tested before the general case below, which would store them as keys.
    if (nargs == 2 && first == "-") {
        meta_remove(current_meta, words[2]);
        return;
    }
    if (nargs == 2 && first == "-v") {
        meta_print(current_meta, words[2], true);
        return;
    }
    // The remaining words are joined by single spaces, so "meta note left handed knot" stores
    // "left handed knot" under note.
    std::string value = words[2];
    for (int k = 3; k <= nargs; ++k) value += std::string(" ") + words[k];
    meta_update(current_meta, first, value);
}

void register_meta_command() { register_command("meta", meta_command); }
