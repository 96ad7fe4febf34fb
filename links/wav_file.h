// Writing 16-bit PCM WAV files: the sound samples of the installation and
// the mixes the music renders without a device.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes SAMPLES (CHANNELS interleaved) at RATE; false when the file cannot
// be written.
bool write_wav_file(const std::string& path, const std::vector<int16_t>& samples, int rate,
                    int channels = 1);
// A sine tone of FREQUENCY Hz, SECONDS long, at AMPLITUDE (0 .. 1), a whole
// number of periods long so that it loops without a click.
std::vector<int16_t> sine_samples(double frequency, double seconds, int rate, double amplitude);
// White noise from a fixed seed, SECONDS long, at AMPLITUDE.
std::vector<int16_t> noise_samples(double seconds, int rate, double amplitude, uint32_t seed);
