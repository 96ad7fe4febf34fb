// Rearranging, selecting and numbering the filaments of a stored knot, and
// walking pairs of its edges. Filament order is component order once the
// knot is installed.
#include <algorithm>
#include <cmath>

#include "core/messages.h"
#include "core/parameters.h"
#include "core/util/random.h"
#include "model/knot.h"

namespace {

// Orders by sort_key, which the caller must have filled in for all filaments. The sort is stable,
// so filaments with equal keys keep their order.
void sort_by_key(std::vector<Filament>& filaments) {
    std::stable_sort(filaments.begin(), filaments.end(),
                     [](const Filament& a, const Filament& b) { return a.sort_key < b.sort_key; });
}

void say(const char* text) {
    if (params.verbose >= 2) message_out(text);
}

double centre_z(const Filament& f) {
    double c[3];
    f.centre(c);
    return c[2];
}

}  // namespace

// One counter runs through all filaments, so vertex numbers do not start again in each. Filament
// indices are set to the present positions, and go stale when the order changes afterwards.
void Knot::number_vertices() {
    uint32_t counter = 0;
    for (size_t i = 0; i < filaments.size(); ++i) {
        filaments[i].number_vertices(counter);
        filaments[i].index = static_cast<uint32_t>(i);
    }
}

// Later filaments move down one position, but indices and vertex numbers stay as they were until
// number_vertices runs.
bool Knot::delete_filament(int i) {
    if (i < 0 || static_cast<size_t>(i) >= filaments.size()) return false;
    filaments.erase(filaments.begin() + i);
    return true;
}

bool Knot::keep_filament(int i) {
    if (i < 0 || static_cast<size_t>(i) >= filaments.size()) return false;
    if (filaments.size() == 1) return true;
    // The filament is moved out before clear destroys the vector's elements.
    Filament kept = std::move(filaments[static_cast<size_t>(i)]);
    filaments.clear();
    filaments.push_back(std::move(kept));
    number_vertices();
    return true;
}

bool Knot::swap_filaments(int i, int j) {
    const int n = static_cast<int>(filaments.size());
    if (i < 0 || j < 0 || i >= n || j >= n) return false;
    // Swapping a filament with itself succeeds and changes nothing; only an index out of range
    // gives false.
    if (i != j) std::swap(filaments[static_cast<size_t>(i)], filaments[static_cast<size_t>(j)]);
    return true;
}

bool Knot::valid_pair(int i, int j) const {
    const int n = static_cast<int>(filaments.size());
    return i != j && i >= 0 && j >= 0 && i < n && j < n;
}

void Knot::set_filament_field(int32_t v) {
    for (Filament& f : filaments) f.tag = v;
}

// Removes the filaments whose tag equals v and keeps the rest in order; false means that none
// carried it. Tags come from set_filament_field, but sort_randomly overwrites them, so no random
// sort may come between tagging and reaping.
bool Knot::reap_filaments(int32_t v) {
    const auto doomed = [v](const Filament& f) { return f.tag == v; };
    if (std::none_of(filaments.begin(), filaments.end(), doomed)) return false;
    filaments.erase(std::remove_if(filaments.begin(), filaments.end(), doomed), filaments.end());
    return true;
}

void Knot::reverse_filaments() {
    for (Filament& f : filaments) f.reverse();
}

void Knot::reverse_order() {
    if (filaments.size() >= 2) std::reverse(filaments.begin(), filaments.end());
}

void Knot::sort_filaments(uint32_t mode) {
    switch (mode) {
    case 0:
        say("sort by number of edges\n");
        std::stable_sort(filaments.begin(), filaments.end(), [](const Filament& a, const Filament& b) {
            return a.edges.size() < b.edges.size();
        });
        break;
    case 1:
        say("sort by minimum z value of centre of mass\n");
        sort_by_centre_z();
        break;
    case 2:
        say("slowly sort by minimum z value of centre of mass\n");
        sort_slowly();
        break;
    case 3:
        say("sorting filaments randomly\n");
        sort_randomly();
        break;
    case 5:
        say("reversing order of components\n");
        reverse_order();
        break;
    case 6:
        sort_by_length();
        break;
    // Unlisted modes, 4 among them, leave the order alone.
    default:
        break;
    }
}

void Knot::sort_along_direction(const double* dir) {
    char text[200];
    snprintf(text, sizeof text, "dir %f %f %f\n", dir[0], dir[1], dir[2]);
    message_out(text);
    for (Filament& f : filaments) {
        double c[3];
        f.centre(c);
        // The key is the centre's dot product with dir, smallest first. A centre at (1, 2, 3) with
        // dir (0, 0, -1) gets -3, so the highest filaments lead. The length of dir does not matter
        // for the order unless it is zero, when all keys tie.
        f.sort_key = c[0] * dir[0] + c[1] * dir[1] + c[2] * dir[2];
    }
    sort_by_key(filaments);
}

// The filament at position i moves to (i + k) mod n.
bool Knot::rotate_filaments(int32_t k) {
    if (k == 0 || filaments.empty()) return true;
    const long long n = static_cast<long long>(filaments.size());
    for (long long i = 0; i < n; ++i)
        filaments[static_cast<size_t>(i)].sort_key = static_cast<double>(((22 * n + k + i) % n + n) % n);
    sort_by_key(filaments);
    return true;
}

void Knot::sort_by_length() {
    for (Filament& f : filaments) f.sort_key = f.length();
    sort_by_key(filaments);
}

void Knot::sort_by_centre_z() {
    for (Filament& f : filaments) f.sort_key = centre_z(f);
    sort_by_key(filaments);
}

void Knot::sort_randomly() {
    // Random tags serve as the keys here, and replace whatever tags the filaments had.
    for (Filament& f : filaments) f.tag = random_int(-2000000000, 2000000000);
    std::stable_sort(filaments.begin(), filaments.end(),
                     [](const Filament& a, const Filament& b) { return a.tag < b.tag; });
}

// Gives the same order as sort_by_centre_z, but works out both centres again at each comparison
// instead of once per filament, and leaves sort_key untouched.
void Knot::sort_slowly() {
    std::stable_sort(filaments.begin(), filaments.end(), [](const Filament& a, const Filament& b) {
        return centre_z(a) < centre_z(b);
    });
}

// Pairs within one filament skip neighbouring edges, judged by vertex
// numbers, so the knot must be captured or renumbered first. A copy that
// kept its filament's serial counts as that filament.
int32_t Knot::for_each_edge_pair(const std::function<void(const Edge&, const Edge&)>& fn) const {
    int32_t calls = 0;
    for (size_t i1 = 0; i1 < filaments.size(); ++i1) {
        const Filament& f1 = filaments[i1];
        // Starting at i1 visits each pair of filaments once, including a filament with itself.
        for (size_t i2 = i1; i2 < filaments.size(); ++i2) {
            const Filament& f2 = filaments[i2];
            if (f2.serial != f1.serial) {
                for (const Edge& a : f1.edges)
                    for (const Edge& b : f2.edges) {
                        fn(a, b);
                        ++calls;
                    }
                continue;
            }
            // In these cases no two edges are apart: two edges in a row touch, and in a closed
            // triangle each edge touches both others.
            if (f1.edges.size() < 3 || (f1.closed && f1.edges.size() == 3)) continue;
            for (size_t ia = 0; ia < f1.edges.size(); ++ia)
                for (size_t ib = ia; ib < f2.edges.size(); ++ib) {
                    const Edge& a = f1.edges[ia];
                    const Edge& b = f2.edges[ib];
                    // The three tests rule out the edge itself, the edge that follows a, and the
                    // closing edge that ends where a starts. A closed filament of 4 edges leaves
                    // two pairs, 0 with 2 and 1 with 3.
                    if (b.first.index != a.first.index && a.second.index != b.first.index &&
                        a.first.index != b.second.index) {
                        fn(a, b);
                        ++calls;
                    }
                }
        }
    }
    return calls;
}

// Picks up to four ends of open filaments nearest to the point and returns them in
// counter-clockwise order around it, seen in the xy plane. Distance uses all three coordinates,
// bearing only x and y.
std::vector<Vertex> Knot::nearest_open_ends(const double* point, double angle) const {
    std::vector<Vertex> ends;
    for (const Filament& f : filaments) {
        if (f.closed || f.vertices.empty()) continue;
        ends.push_back(f.vertices.front());
        ends.push_back(f.vertices.back());
    }
    const auto distance2 = [point](const Vertex& v) {
        double d = 0;
        for (int k = 0; k < 3; ++k) d += (v.position[k] - point[k]) * (v.position[k] - point[k]);
        return d;
    };
    std::stable_sort(ends.begin(), ends.end(),
                     [&](const Vertex& a, const Vertex& b) { return distance2(a) < distance2(b); });
    // Has to come between the two sorts: the first ranks by distance, and the second destroys that
    // ranking.
    if (ends.size() > 4) ends.resize(4);
    // Turns the direction angle onto the positive y axis, so the order begins just past angle + 90
    // degrees. With angle 0, ends at 45, 135, 225 and 315 degrees come out as 135, 225, 315, 45.
    const double turn = M_PI / 2 - angle;
    const auto bearing = [&](const Vertex& v) {
        const double x = v.position[0] - point[0], y = v.position[1] - point[1];
        const double rx = x * std::cos(turn) - y * std::sin(turn);
        const double ry = x * std::sin(turn) + y * std::cos(turn);
        return std::atan2(ry, rx);
    };
    std::stable_sort(ends.begin(), ends.end(),
                     [&](const Vertex& a, const Vertex& b) { return bearing(a) < bearing(b); });
    return ends;
}

std::vector<std::vector<int>> Knot::filament_index_lists(
    const std::vector<std::pair<Point3, double>>& records) const {
    std::vector<std::vector<int>> lists;
    for (const auto& [point, angle] : records) {
        const std::vector<Vertex> ends = nearest_open_ends(point.data(), angle);
        // A record with fewer than four open ends gives no list, so the lists need not line up
        // with the records by position.
        if (ends.size() != 4) continue;
        std::vector<int> indices;
        // These are vertex numbers, which equal bead numbers in a knot just taken from the arena
        // by capture_arena.
        for (const Vertex& v : ends) indices.push_back(static_cast<int>(v.index));
        lists.push_back(indices);
    }
    return lists;
}
