/*
 * Builds a 16-bit PCM WAV image in memory, field by field in file order, then writes it with a
 * single call. The generators produce mono sample vectors that can be passed to the writer.
 */
#include "links/wav_file.h"

#include <cmath>
#include <cstdio>

namespace {

// Shifting out the low byte first gives little-endian output on any host.
void put_u32(std::vector<unsigned char>& out, uint32_t v) {
    for (int k = 0; k < 4; k++) out.push_back((v >> (8 * k)) & 0xFF);
}
void put_u16(std::vector<unsigned char>& out, uint16_t v) {
    out.push_back(v & 0xFF);
    out.push_back(v >> 8);
}
void put_tag(std::vector<unsigned char>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

bool write_wav_file(const std::string& path, const std::vector<int16_t>& samples, int rate,
                    int channels) {
    const uint32_t data_size = uint32_t(samples.size() * 2);
    std::vector<unsigned char> out;
    put_tag(out, "RIFF");
    // Counts everything after this field: 100 samples give 200 data bytes, so 236 here and a
    // 244-byte file.
    put_u32(out, 36 + data_size);
    put_tag(out, "WAVE");
    put_tag(out, "fmt ");
    put_u32(out, 16);
    put_u16(out, 1);
    put_u16(out, uint16_t(channels));
    put_u32(out, uint32_t(rate));
    put_u32(out, uint32_t(rate * channels * 2));
    put_u16(out, uint16_t(channels * 2));
    put_u16(out, 16);
    put_tag(out, "data");
    put_u32(out, data_size);
    for (int16_t s : samples) put_u16(out, uint16_t(s));
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = fwrite(out.data(), 1, out.size(), f) == out.size();
    // Closing comes first so the file is released even after a short write, and a failed flush
    // also returns false.
    return fclose(f) == 0 && ok;
}

std::vector<int16_t> sine_samples(double frequency, double seconds, int rate, double amplitude) {
    // Rounds to whole periods, at least one, so the samples loop smoothly: 440 Hz for 0.101 s at
    // 44100 gives 44 periods, 4410 samples.
    long periods = std::max(1L, lround(seconds * frequency));
    long n = lround(periods * rate / frequency);
    std::vector<int16_t> out(size_t(std::max(n, 1L)));
    for (size_t i = 0; i < out.size(); i++)
        out[i] = int16_t(lround(32767.0 * amplitude * sin(2 * M_PI * frequency * double(i) / rate)));
    return out;
}

std::vector<int16_t> noise_samples(double seconds, int rate, double amplitude, uint32_t seed) {
    std::vector<int16_t> out(size_t(std::max(1L, lround(seconds * rate))));
    // Xorshift never leaves zero, so seed 0 yields the same noise as seed 1.
    uint32_t x = seed ? seed : 1;
    for (int16_t& s : out) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;   // xorshift32
        s = int16_t(lround(32767.0 * amplitude * (double(x) / 4294967295.0 * 2 - 1)));
    }
    return out;
}
