/*
 * Fills a per-length table of move probabilities, looks up fugacities by knot type and length, and
 * sums a pair energy over a lattice walk. The lookup matches a length and a name against two index
 * lists, then searches a short list of known values, with a sentinel above 1 standing for the
 * rest. The energy functions read one global parameter set at each call, so a setter affects the
 * next evaluation; the probability table takes its parameters as arguments instead.
 */
#include "dynamics/lattice_probabilities.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dynamics/bfacf_kernel.h"

LatticeEnergyParams lattice_energy;

void init_q_probs(LatticeKnot& knot, int32_t S, bool verbose, double z, double q) {
    if (verbose) {
        printf("*** initializing q_prob with S = %d, z = %f, q = %f\n", S, z, q);
        fflush(stdout);
    }
    knot.q_rows = S;
    // The max keeps a negative S from turning into a huge unsigned size.
    const size_t size = static_cast<size_t>(std::max(S, 0)) * kQRowSize;
    // The table only grows. After a call with a smaller S, rows from S on keep older values, and
    // q_rows tells how many belong to the current parameters.
    if (knot.q_table.size() < size) knot.q_table.resize(size, 0.0);
    if (S < 5) return;
    const double e = q - 1, z2 = z * z;
    // Starting at 4 keeps n - 2 at 2 or more, so the powers stay finite for negative exponents
    // too.
    for (int32_t n = 4; n < S; ++n) {
        const double A = std::pow(n - 2.0, e), B = std::pow(static_cast<double>(n), e), C = std::pow(n + 2.0, e);
        const double pm2 = A / (A + 3 * z2 * B);
        const double pp2 = z2 * C / (B + 3 * z2 * C);
        const double p0 = (pm2 + pp2) / 2;
        double* row = &knot.q_table[static_cast<size_t>(n) * kQRowSize];
        // Three single probabilities, then sums of them over a set of moves. For q = 1 and z =
        // 0.2, pp2 is about 0.036, pm2 0.893 and p0 0.464. Entries 5 and 7 both equal 3 * pp2 +
        // pm2, because 2 * p0 is pp2 + pm2; here that is 1.
        row[0] = pp2;
        row[1] = p0;
        row[2] = pm2;
        row[3] = 4 * pp2;
        row[4] = 3 * pp2 + p0;
        row[5] = 3 * pp2 + pm2;
        row[6] = 2 * p0;
        row[7] = 2 * pp2 + 2 * p0;
    }
}

// ---- known fugacities

namespace {

// The spacing is uneven, so rows are found by value. A length absent here cannot be looked up,
// even if kKnownZ lists it.
constexpr int kZLengths[] = {56,  60,  65,  70,  75,  80,  85,  90,  95,  100, 105, 110, 115, 120, 124, 125,
                             130, 135, 140, 145, 150, 155, 160, 165, 170, 175, 180, 185, 190, 195, 200, 300};
constexpr int kZRows = sizeof kZLengths / sizeof kZLengths[0];

// The knot types of the table's columns, in order.
struct ZNames {
    // The constructor adds 8 + 7 + 21 + 49 + 8 = 93 names and fills this exactly, so another name
    // needs a larger bound. Six bytes hold five characters and the terminator.
    char name[93][6] = {};
    int count = 0;
    ZNames() {
        auto put = [this](const char* s) { std::snprintf(name[count++], 6, "%.5s", s); };
        for (const char* s : {"0_1", "3_1", "4_1", "5_1", "5_2", "6_1", "6_2", "6_3"}) put(s);
        char buf[8];
        for (int i = 1; i <= 7; ++i) std::snprintf(buf, sizeof buf, "7_%d", i), put(buf);
        for (int i = 1; i <= 21; ++i) std::snprintf(buf, sizeof buf, "8_%d", i), put(buf);
        for (int i = 1; i <= 49; ++i) std::snprintf(buf, sizeof buf, "9_%d", i), put(buf);
        for (const char* s : {"6c_1", "6c_2", "7c_1", "8c_1", "8c_2", "8c_3", "8c_4", "8c_5"}) put(s);
    }
};
const ZNames& z_names() {
    static const ZNames names;
    return names;
}

// The fugacities known for a knot type at a length (critical-region values
// that put the mean length of the walk near that length); every other entry
// is unknown.
struct KnownZ {
    const char* name;
    int length;
    double z;
};
constexpr KnownZ kKnownZ[] = {
    {"3_1", 56, 0.196565332031},  {"3_1", 100, 0.20799753418}, {"3_1", 300, 0.21258205671},
    {"4_1", 56, 0.183241210937},  {"8c_5", 56, 0.0691484375},  {"8c_5", 100, 0.182283789063},
};

double table_entry(int row, int column) {
    const char* name = z_names().name[column];
    for (const KnownZ& k : kKnownZ)
        if (k.length == kZLengths[row] && std::strcmp(k.name, name) == 0) return k.z;
    return kUnknownFugacity;
}

}  // namespace

// The length check precedes dropping the "s", so "9_10s" passes with five characters. "3_1s" at
// 100 gives 0.20799753418. An unknown length or name leaves z untouched.
bool zvalue_lookup(int length, const char* name, double* z) {
    if (std::strlen(name) > 5) return false;
    char copy[6];
    std::snprintf(copy, sizeof copy, "%s", name);
    const size_t n = std::strlen(copy);
    if (n > 0 && copy[n - 1] == 's') copy[n - 1] = 0;
    int row = -1;
    for (int r = 0; r < kZRows; ++r)
        if (kZLengths[r] == length) row = r;
    if (row < 0) return false;
    const ZNames& names = z_names();
    for (int column = 0; column < names.count; ++column)
        if (std::strcmp(copy, names.name[column]) == 0) {
            *z = table_entry(row, column);
            // The sentinel 108 fails this test: "4_1" at 100 stores 108 and returns false.
            return *z <= 1.0;
        }
    return false;
}

// Gives "56 100 300 " for "3_1", with a trailing space, and an empty string for an unknown name.
std::string zvalue_lengths(const char* name) {
    std::string text;
    for (int length : kZLengths) {
        double z;
        if (zvalue_lookup(length, name, &z)) text += std::to_string(length) + " ";
    }
    return text;
}

// ---- energy

void energy_set_A(double v) { lattice_energy.A = v; }
void energy_set_kappa(double v) { lattice_energy.kappa = v; }
void energy_set_nu(double v) { lattice_energy.nu = v; }

// The energy one pair contributes at distance 1, where the division by d drops out. The default
// parameters give about 0.0073 - 0.26 = -0.2527.
double lattice_contact_energy() {
    return lattice_energy.A * std::exp(-lattice_energy.kappa) + lattice_energy.nu;
}

std::string energy_params_text() {
    char text[200];
    std::snprintf(text, sizeof text, "A = %f, kappa = %f, nu = %f", lattice_energy.A, lattice_energy.kappa,
                  lattice_energy.nu);
    return text;
}

double lattice_screened_energy(const LatticeKnot& knot) {
    const LatticeComponent* c = knot.first;
    if (!c || c->edge_count < 2) return 0;
    const int32_t n = c->edge_count;
    // Sites are copied out of the linked list because the pair loop needs them by index; its cost
    // grows with the square of the edge count.
    std::vector<std::array<int32_t, 3>> sites(static_cast<size_t>(n));
    const LatticeEdge* e = c->first;
    for (int32_t i = 0; i < n; ++i, e = e->next) sites[static_cast<size_t>(i)] = {e->start[0], e->start[1], e->start[2]};
    const LatticeEnergyParams& p = lattice_energy;
    double E = 0;
    for (int32_t i = 0; i < n; ++i)
        for (int32_t j = i + 2; j <= n - 2; ++j) {
            const auto &a = sites[static_cast<size_t>(i)], &b = sites[static_cast<size_t>(j)];
            const int d = std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
            // The division relies on no two sites of the walk coinciding, which keeps d at 1 or
            // more.
            E += p.A * std::exp(-p.kappa * d) / d;
            if (d == 1) E += p.nu;
        }
    return E;
}

std::string lattice_energy_text(const LatticeKnot* knot) {
    if (!knot) return "";
    char text[250];
    std::snprintf(text, sizeof text, "%s, E = %f\n", energy_params_text().c_str(), lattice_screened_energy(*knot));
    return text;
}
