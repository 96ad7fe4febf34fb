#include "dynamics/news_strings.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/messages.h"

namespace {

// Each map as the images of "DENSUW".
const char kLetters[] = "DENSUW";
const char* map_images(char map) {
    switch (map) {
        case 'x': return "NEUDSW";
        case 'y': return "WDNSEU";
        case 'z': return "DNWEUS";
        default: return "UWSNDE";   // inversion
    }
}

// 32 quarter turns that visit each of the 24 rotations of the cube and end
// at the identity.
const char kTurns[] = "xxxxzyyyyzxxxxzyyyyxzzzzxxzzzzxz";

// The start of the least rotation of s (Booth's algorithm): linear instead
// of comparing every shift with the best one.
size_t least_rotation(const std::string& s) {
    const size_t n = s.size();
    std::vector<long> failure(2 * n, -1);
    size_t k = 0;
    for (size_t j = 1; j < 2 * n; ++j) {
        const char sj = s[j % n];
        long i = failure[j - k - 1];
        while (i != -1 && sj != s[(k + static_cast<size_t>(i) + 1) % n]) {
            if (sj < s[(k + static_cast<size_t>(i) + 1) % n]) k = j - static_cast<size_t>(i) - 1;
            i = failure[static_cast<size_t>(i)];
        }
        if (sj != s[(k + static_cast<size_t>(i) + 1) % n]) {
            if (sj < s[k % n]) k = j;
            failure[j - k] = -1;
        } else {
            failure[j - k] = i + 1;
        }
    }
    return k % n;
}

void lower_to_least_rotation(const std::string& working, std::string& best) {
    if (working.empty()) return;
    const size_t k = least_rotation(working);
    // Compared in place of building the rotation: best stays as it is
    // unless the rotation is smaller.
    const size_t n = working.size();
    for (size_t i = 0; i < n; ++i) {
        const char a = working[(k + i) % n], b = best[i];
        if (a == b) continue;
        if (a < b)
            for (size_t m = 0; m < n; ++m) best[m] = working[(k + m) % n];
        return;
    }
}

// The minimum over every cyclic shift of the working string and of its
// reversal; the working string is unchanged afterwards.
void news_canonical(std::string& working, std::string& best) {
    lower_to_least_rotation(working, best);
    news_reverse(working);
    lower_to_least_rotation(working, best);
    news_reverse(working);
}

void pass(std::string& working, std::string& best) {
    for (const char* t = kTurns; *t; ++t) {
        news_apply_map(working, *t);
        news_canonical(working, best);
    }
}

}  // namespace

void news_apply_map(std::string& text, char map) {
    const char* images = map_images(map);
    for (char& c : text)
        if (const char* p = std::strchr(kLetters, c); p && c) c = images[p - kLetters];
}

void news_reverse(std::string& text) {
    std::reverse(text.begin(), text.end());
    news_apply_map(text, 'i');
}

void news_canonical_form(std::string& text, bool achiral) {
    text.erase(std::remove_if(text.begin(), text.end(),
                              [](char c) { return c == '\0' || !std::strchr(kLetters, c); }),
               text.end());
    std::string working = text, best = text;
    pass(working, best);
    if (achiral) {
        news_apply_map(working, 'i');
        pass(working, best);
        news_apply_map(working, 'i');
    }
    if (working != text) {
        complain("!Not back to original conformation!");
        return;
    }
    text = best;
}
