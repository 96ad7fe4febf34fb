#include "links/sound_samples.h"

#include "links/wav_file.h"

std::vector<SoundSample> demo_sound_samples() {
    // A chord of A (220, 277.18, 329.63 Hz) an octave below concert pitch
    // and a soft hiss; each a whole number of periods, so it loops cleanly.
    return {
        {"tone220.wav", sine_samples(220, 0.5, kSampleRate, 0.4)},
        {"tone277.wav", sine_samples(277.18, 0.5, kSampleRate, 0.4)},
        {"tone330.wav", sine_samples(329.63, 0.5, kSampleRate, 0.4)},
        {"hiss.wav", noise_samples(0.5, kSampleRate, 0.2, 1022)},
    };
}
