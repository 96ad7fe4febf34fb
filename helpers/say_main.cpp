// The project's speech program: say [-v VOICE] WORDS...
// Speaks the words joined with blanks through espeak-ng, in the espeak-ng
// voice that the program's voice name maps to. With YARNWORK_SPEECH_WAV
// naming a file it writes the speech there as a 16-bit mono WAV file instead
// of playing it.
#include <espeak-ng/speak_lib.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "links/speech.h"
#include "links/wav_file.h"

namespace {

std::vector<int16_t> samples;

int collect(short* wav, int count, espeak_EVENT*) {
    if (wav) samples.insert(samples.end(), wav, wav + count);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string voice, text;
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "-v") == 0 && i + 1 < argc) {
            voice = argv[++i];
            continue;
        }
        if (!text.empty()) text += ' ';
        text += argv[i];
    }
    const char* wav = getenv("YARNWORK_SPEECH_WAV");
    const bool to_file = wav && *wav;
    int rate = espeak_Initialize(to_file ? AUDIO_OUTPUT_SYNCHRONOUS : AUDIO_OUTPUT_SYNCH_PLAYBACK, 0,
                                 nullptr, 0);
    if (rate <= 0) return 1;
    espeak_SetSynthCallback(collect);
    if (espeak_SetVoiceByName(espeak_voice_for(voice).c_str()) != EE_OK)
        espeak_SetVoiceByName("en");
    espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_AUTO, nullptr,
                 nullptr);
    espeak_Synchronize();
    espeak_Terminate();
    if (to_file && !write_wav_file(wav, samples, rate)) return 1;
    return 0;
}
