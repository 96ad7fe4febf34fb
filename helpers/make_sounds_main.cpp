// Writes the installation's demonstration samples into the folder named by
// its argument (the home's "basic/sound").
#include <cstdio>

#include "links/sound_samples.h"
#include "links/wav_file.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: yw-make-sounds FOLDER\n");
        return 2;
    }
    for (const SoundSample& s : demo_sound_samples())
        if (!write_wav_file(std::string(argv[1]) + "/" + s.name, s.samples, kSampleRate)) {
            fprintf(stderr, "yw-make-sounds: can't write %s\n", s.name.c_str());
            return 1;
        }
    return 0;
}
