// The spun-movie renderer, installed as `renderer` and `raytracer`:
//   renderer -sSTART -eEND SCENE
// reads the control vertices of the patches in the SDL scene file SCENE
// (rows of "cv((x, y, z), w)" entries, each row opened by "(cv(") and
// draws the control net, its rows and columns as lines shaded by depth,
// from a fixed camera looking down the z axis, into the grey-scale image
// "frame.NNNN.pgm" (NNNN the start frame) in the current folder.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Point {
    double x, y, z;
};

constexpr int kSize = 256;

void line(std::vector<unsigned char>& image, const Point& a, const Point& b, double scale, double zlo,
          double zhi) {
    const auto px = [&](double x) { return kSize / 2 + x * scale; };
    const auto py = [&](double y) { return kSize / 2 - y * scale; };
    const double length = std::hypot(px(b.x) - px(a.x), py(b.y) - py(a.y));
    const int steps = std::max(1, static_cast<int>(length * 2));
    for (int k = 0; k <= steps; k++) {
        const double t = static_cast<double>(k) / steps;
        const int x = static_cast<int>(px(a.x + t * (b.x - a.x)));
        const int y = static_cast<int>(py(a.y + t * (b.y - a.y)));
        if (x < 0 || y < 0 || x >= kSize || y >= kSize) continue;
        const double z = a.z + t * (b.z - a.z);
        // Nearer (larger z) is darker; the far side stays light grey.
        const double depth = zhi > zlo ? (z - zlo) / (zhi - zlo) : 1;
        const auto shade = static_cast<unsigned char>(200 - 200 * depth);
        unsigned char& p = image[static_cast<size_t>(y) * kSize + x];
        p = std::min(p, shade);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 || std::strncmp(argv[1], "-s", 2) != 0 || std::strncmp(argv[2], "-e", 2) != 0) {
        std::fprintf(stderr, "usage: %s -sSTART -eEND SCENE\n", argc > 0 ? argv[0] : "renderer");
        return 2;
    }
    const double frame = std::atof(argv[1] + 2);
    std::ifstream in(argv[3]);
    if (!in) {
        std::fprintf(stderr, "%s: can't read %s\n", argv[0], argv[3]);
        return 1;
    }
    std::vector<std::vector<Point>> rows;
    for (std::string text; std::getline(in, text);) {
        const size_t start = text.find_first_not_of(" \t");
        if (start != std::string::npos && text.compare(start, 4, "(cv(") == 0) rows.emplace_back();
        for (size_t at = 0; (at = text.find("cv((", at)) != std::string::npos; at += 4) {
            Point p{};
            if (std::sscanf(text.c_str() + at, "cv((%lf, %lf, %lf)", &p.x, &p.y, &p.z) != 3) continue;
            if (rows.empty()) rows.emplace_back();
            rows.back().push_back(p);
        }
    }
    double extent = 1e-9, zlo = 1e300, zhi = -1e300;
    for (const auto& row : rows)
        for (const Point& p : row) {
            extent = std::max({extent, std::fabs(p.x), std::fabs(p.y)});
            zlo = std::min(zlo, p.z);
            zhi = std::max(zhi, p.z);
        }
    const double scale = 0.45 * kSize / extent;
    std::vector<unsigned char> image(static_cast<size_t>(kSize) * kSize, 255);
    for (size_t r = 0; r < rows.size(); r++)
        for (size_t c = 0; c < rows[r].size(); c++) {
            if (c + 1 < rows[r].size()) line(image, rows[r][c], rows[r][c + 1], scale, zlo, zhi);
            if (r + 1 < rows.size() && c < rows[r + 1].size()) line(image, rows[r][c], rows[r + 1][c], scale, zlo, zhi);
        }
    char name[64];
    std::snprintf(name, sizeof name, "frame.%04d.pgm", static_cast<int>(std::lround(frame)));
    FILE* out = std::fopen(name, "wb");
    if (!out) {
        std::fprintf(stderr, "%s: can't write %s\n", argv[0], name);
        return 1;
    }
    std::fprintf(out, "P5\n%d %d\n255\n", kSize, kSize);
    std::fwrite(image.data(), 1, image.size(), out);
    return std::fclose(out) == 0 ? 0 : 1;
}
