// The demo set's sounds: sound/sound.tab naming sixteen short generated effects for the
// compatible sound numbers, the ambient sounds of beaches, forests and every climate, and
// one sound node that serves a sample as compatible sound 0.
#include <cstdio>

#include "demo/demo_pakset.h"
#include "pakwriter/sound_writer.h"
#include "pakwriter/wav_writer.h"

namespace {

const char* const AMBIENT[] = {"beaches.wav",    "forest.wav",    "Water.wav",  "desert.wav", "tropic.wav",
                               "mediterran.wav", "temperate.wav", "tundra.wav", "rocky.wav",  "arctic.wav"};

} // namespace

bool write_demo_sounds(const demo_pakset_t& set) {
    std::string tab = "# Sound effects of the generated demo set\n";
    for (int i = 0; i < 16; i++) {
        char name[32];
        snprintf(name, sizeof name, "effect%02d.wav", i);
        // Tones alternate with noise bursts, each sounding a little different.
        const std::vector<sint16> samples =
            (i % 3 == 2) ? wav_writer_t::noise(120 + 10 * i, 9000, uint32(i + 1))
                         : wav_writer_t::tone(100 + 10 * i, 300 + 60 * i, 200 + 90 * i, 8000);
        if (!set.write_file(std::string("sound/") + name, wav_writer_t::to_bytes(samples))) return false;
        tab += "sound[" + std::to_string(i) + "]=" + name + "\n";
    }
    const std::vector<uint8> bytes(tab.begin(), tab.end());
    if (!set.write_file("sound/sound.tab", bytes)) return false;
    uint32 seed = 100;
    for (const char* name : AMBIENT) {
        if (!set.write_file(std::string("sound/") + name,
                            wav_writer_t::to_bytes(wav_writer_t::noise(400, 3000, seed++)))) {
            return false;
        }
    }
    std::vector<pak_node_t> objects;
    objects.push_back(sound_writer_t::sound("effect00.wav", demo_pakset_t::COPYRIGHT, 0));
    return set.write_pak("sound.Effects.pak", std::move(objects));
}
