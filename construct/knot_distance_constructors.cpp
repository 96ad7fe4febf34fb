/*
 * Answers requests about rational knots and tangles by writing number pairs to a binary file and
 * printing the command line that loads it. Both entry points check their argument words, gather
 * the pairs and hand them to a common writer; a distance request first loads the bit matrix and
 * builds the knot table, and it may ask for a whole script instead. Standard output is itself run
 * as commands, so failures are also reported there, as an echo command after the required first
 * line. The exit value is 0 on success and 1 on refusal.
 */
#include "construct/knot_distance_constructors.h"

#include <zlib.h>

#include <climits>
#include <cstdint>
#include <cstdlib>

#include "construct/external_constructors.h"
#include "core/messages.h"
#include "core/util/numeric.h"
#include "invariants/knot_distance.h"
#include "invariants/rational_knots.h"
#include "tangles/tangle_crossings.h"
#include "tangles/tzoo.h"

namespace {

// Prints the protocol's first line itself, so that a refusal made before any other output is still
// accepted and its reason shown.
int refuse(FILE* out, const char* who, const std::string& why) {
    fprintf(out, "%% Yarnwork\necho \"%s: %s\"\n", who, why.c_str());
    fflush(out);
    return 1;
}

// Leaves *value untouched on failure. The range test comes before the narrowing, so that
// 4294967297 is refused instead of turning into 1.
bool read_int(const std::string& word, int32_t* value) {
    long v = 0;
    if (!read_exact_long(word.c_str(), &v) || v < INT32_MIN || v > INT32_MAX) return false;
    *value = static_cast<int32_t>(v);
    return true;
}

// The matrix from the bitfield file (gzip or plain: zlib reads both).
bool load_bitfield(const std::string& path, std::string* why) {
    gzFile gz = gzopen(path.c_str(), "rb");
    if (!gz) {
        *why = "can't open the distances file `" + path + "'";
        return false;
    }
    // The one spare byte reveals a file that is too long: a longer content reads as one byte more
    // than expected and fails the size test, as does the -1 of a read error.
    std::vector<uint8_t> bits(kDistanceContentBytes + 1);
    const int got = gzread(gz, bits.data(), static_cast<unsigned>(bits.size()));
    gzclose(gz);
    if (got != kDistanceContentBytes) {
        *why = format_text("the distances file holds %d bytes, not %d", got, kDistanceContentBytes);
        return false;
    }
    const size_t n = static_cast<size_t>(kRationalKnotCount) * kRationalKnotCount;
    knot_distance.matrix.assign(n, 0);
    // One bit for each entry, lowest bit first: entry 10 is bit 2 of byte 1.
    for (size_t k = 0; k < n; ++k) knot_distance.matrix[k] = (bits[k >> 3] >> (k & 7)) & 1;
    return true;
}

// Writes the pairs as 32-bit integers under the base name and prints
// COMMAND with the file (and, when COUNT_FIRST, the count before it).
bool write_pairs(FILE* out, const std::string& base, const char* suffix, const std::vector<std::pair<int32_t, int32_t>>& pairs,
                 const std::string& command, bool count_first, std::string* why) {
    std::string file, line;
    const std::string lead = count_first ? format_text("%s %zu", command.c_str(), pairs.size()) : command;
    if (!constructor_file_line(base, suffix, lead, file, line, *why)) return false;
    FILE* f = fopen(file.c_str(), "wb");
    if (!f) {
        *why = "can't create `" + file + "'";
        return false;
    }
    // After a failed write the remaining pairs are skipped. The result of fclose counts as well,
    // since buffered data may reach the disk only then.
    bool ok = true;
    for (const auto& [p, q] : pairs) {
        const int32_t record[2] = {p, q};
        ok = ok && fwrite(record, sizeof record, 1, f) == 1;
    }
    if (fclose(f) != 0 || !ok) {
        *why = "can't write `" + file + "'";
        return false;
    }
    // The command is printed only once the file is complete, because the reader runs it at once.
    // For five pairs the count stands before the file name when count_first is set, and after it
    // otherwise.
    if (count_first)
        fprintf(out, "%s\n", line.c_str());
    else
        fprintf(out, "%s %zu\n", line.c_str(), pairs.size());
    return true;
}

// The message output of the library goes to standard error: standard
// output is the script the program runs.
void to_stderr(const char* text) { fputs(text, stderr); }

}  // namespace

int knot_distance_constructor_main(const std::vector<std::string>& args, FILE* out) {
    const char* who = "KnotDistance";
    // Done before anything can produce a message, which would otherwise end up among the commands.
    channels.graphics = 1;
    set_screen_writer(to_stderr);
    // base, counter, marker, two numbers, the bitfield path, the folder, the flags
    if (args.size() < 8) return refuse(out, who, "needs a base name, a run counter, the marker and a request");
    int32_t marker = 0;
    if (!read_int(args[2], &marker) || marker != kKnotDistanceMarker)
        return refuse(out, who, "wrong marker `" + args[2] + "'");
    int32_t a = 0, b = 0, flags = 0;
    if (!read_int(args[3], &a) || !read_int(args[4], &b) || !read_int(args[7], &flags))
        return refuse(out, who, "the request's numbers are not 32-bit integers");
    std::vector<int32_t> extra;
    for (size_t k = 8; k < args.size(); ++k) {
        int32_t v = 0;
        if (!read_int(args[k], &v)) return refuse(out, who, "`" + args[k] + "' is no 32-bit integer");
        extra.push_back(v);
    }
    std::string why;
    if (!load_bitfield(args[5], &why)) return refuse(out, who, why);
    knot_distance.scratch = args[6];
    build_rational_knot_table();
    const RationalKnotTable& t = rational_knot_table;
    if (flags & kDistanceScript) {
        std::vector<int32_t> values = {a, b, flags};
        values.insert(values.end(), extra.begin(), extra.end());
        // The script is collected first: a request refused before its
        // first line still answers with the constructor's first line.
        char* text = nullptr;
        size_t length = 0;
        FILE* script = open_memstream(&text, &length);
        const bool ok = script && knot_distance_setup(values, args[5], script);
        // Closing the memory stream brings text and length up to date, so the string is built only
        // afterwards; the buffer is the caller's to free.
        if (script) fclose(script);
        const std::string lines = text ? std::string(text, length) : std::string();
        free(text);
        if (lines.rfind("% Yarnwork", 0) != 0) fputs("% Yarnwork\n", out);
        fputs(lines.c_str(), out);
        if (!ok) fprintf(out, "echo \"%s: %s\"\n", who, knot_distance.last_error.c_str());
        fflush(out);
        return ok ? 0 : 1;
    }
    // The common failures have been refused by now, so the first line can go out. Should
    // write_pairs fail later, refuse prints that line again and the reader takes it as a comment.
    fputs("% Yarnwork\n", out);
    bool found = false;
    int32_t q = b;
    const int k = find_rational_knot(t.p, t.q, a, &q, &found);
    std::vector<std::pair<int32_t, int32_t>> pairs;
    if (flags & 1) {
        // The children of a reaction-path node: its neighbours of fewer
        // crossings, and at most the limit.
        const int32_t limit = extra.empty() ? INT32_MAX : extra[0];
        const int32_t own = Nxings_tangle(a, b);
        if (found)
            for (int j : distance_neighbours(k)) {
                const int32_t c = Nxings_tangle(t.p[j], t.q[j]);
                if (c < own && c <= limit) pairs.push_back({t.p[j], t.q[j]});
            }
        if (!write_pairs(out, args[0], ".rpdata", pairs, "tsolver rpdata 0 0", true, &why)) return refuse(out, who, why);
    } else {
        // An unknown knot is no refusal: the echo is followed by an empty file with the count 0.
        if (!found) fprintf(out, "echo \"%s: rational knot %d/%d not found in database\"\n", who, a, b);
        if (found)
            for (int j : distance_neighbours(k)) pairs.push_back({t.p[j], t.q[j]});
        if (!write_pairs(out, args[0], ".dist", pairs, "tsolver distances", false, &why)) return refuse(out, who, why);
    }
    fflush(out);
    return 0;
}

// The first line is held back until the tangles have been generated, as refuse would print it too.
// Three tangles give a file of 24 bytes and the count 3 at the end of the command.
int tzoo_constructor_main(const std::vector<std::string>& args, FILE* out) {
    const char* who = "tzoo";
    long n = 0, first = 0;
    if (args.size() < 4 || !read_exact_long(args[2].c_str(), &n) || !read_exact_long(args[3].c_str(), &first))
        return refuse(out, who, "needs a base name, a run counter, a count and a first place");
    std::vector<TangleFraction> fractions;
    if (n > INT_MAX || !tzoo_generate(static_cast<int>(n), first, &fractions))
        return refuse(out, who, tzoo_last_error());
    fputs("% Yarnwork\n", out);
    std::vector<std::pair<int32_t, int32_t>> pairs;
    for (const TangleFraction& f : fractions) pairs.push_back({f.p, f.q});
    std::string why;
    if (!write_pairs(out, args[0], ".tzoo", pairs, "tsolver tzoo", false, &why)) return refuse(out, who, why);
    fflush(out);
    return 0;
}
