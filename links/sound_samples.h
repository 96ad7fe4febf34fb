// The installation's sound samples for `oal demo`: tones and a noise made by
// the program's own writer, so that the demonstration needs no outside
// recordings.
#pragma once

#include <string>
#include <vector>

struct SoundSample {
    std::string name;   // file name in the installation's "sound" folder
    std::vector<int16_t> samples;
};
constexpr int kSampleRate = 22050;
std::vector<SoundSample> demo_sound_samples();
