// yw-knot-distances FOLDER: makes the knot-distance files of the rational
// knot table built into the program. Flag (i, j) is set when the
// crossing-change solver finds a solution from knot i to knot j or from j
// to i; the 1504 x 1504 flags are packed one bit each, row-major, least
// significant bit first, and written as FOLDER/tDistvalues3.lzwe (the LZWE
// file the program reads), tDistvalues3.dat.gz (gzip) and tDistvalues3.dat.
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "invariants/knot_distance.h"
#include "invariants/lzw_file.h"
#include "invariants/rational_knots.h"
#include "tangles/sorvane/sorvane_solver.h"

namespace {

bool write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: yw-knot-distances FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    build_rational_knot_table();
    const RationalKnotTable& t = rational_knot_table;
    const int n = kRationalKnotCount;
    std::vector<uint8_t> flags(static_cast<size_t>(n) * n, 0);
    const auto start = std::chrono::steady_clock::now();
    long runs = 0;
    for (int i = 0; i < n; ++i) {
        if (!rational_slot(i)) continue;
        for (int j = 0; j < n; ++j) {
            if (j == i || !rational_slot(j) || flags[static_cast<size_t>(i) * n + j]) continue;
            ++runs;
            const int count = sorvane_solution_count({t.p[i], t.q[i], t.p[j], t.q[j], 1, 1, 1, -1, 0, 0, 0,
                                                      kSolverFilter | kSolverCrossingChange | kSolverIgnoreDuplicates});
            if (count > 0) flags[static_cast<size_t>(i) * n + j] = flags[static_cast<size_t>(j) * n + i] = 1;
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::vector<uint8_t> packed(kDistanceContentBytes, 0);
    long edges = 0;
    for (size_t k = 0; k < flags.size(); ++k)
        if (flags[k]) packed[k >> 3] |= static_cast<uint8_t>(1u << (k & 7)), ++edges;
    if (!write_file(folder + "/tDistvalues3.lzwe", lzwe_file_bytes(packed)) ||
        !write_file(folder + "/tDistvalues3.dat", packed)) {
        fprintf(stderr, "yw-knot-distances: can't write the files in `%s'\n", folder.c_str());
        return 1;
    }
    gzFile gz = gzopen((folder + "/tDistvalues3.dat.gz").c_str(), "wb9");
    if (!gz || gzwrite(gz, packed.data(), static_cast<unsigned>(packed.size())) != static_cast<int>(packed.size()) ||
        gzclose(gz) != Z_OK) {
        fprintf(stderr, "yw-knot-distances: can't write `%s/tDistvalues3.dat.gz'\n", folder.c_str());
        return 1;
    }
    printf("%ld solver runs, %ld edges, %.1f s\n", runs, edges / 2, seconds);
    return 0;
}
