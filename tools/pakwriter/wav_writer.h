// Tiny WAV files for generated sound effects: 16-bit mono PCM, written in one go.
// Samples are produced by the caller; the helpers make tones and noise bursts.
#pragma once

#include <string>
#include <vector>

#include "jortypes.h"

class wav_writer_t {
public:
    static constexpr int RATE = 22050;

    // The bytes of a RIFF/WAVE file holding the samples at the given rate.
    static std::vector<uint8> to_bytes(const std::vector<sint16>& samples, int rate = RATE);
    static bool write(const std::string& path, const std::vector<sint16>& samples, std::string* error,
                      int rate = RATE);

    // A sine tone sliding from hz0 to hz1, faded in and out, amplitude 0..32767.
    static std::vector<sint16> tone(int ms, int hz0, int hz1, int amplitude, int rate = RATE);
    // Pseudo-random noise with a decaying envelope (same seed, same samples).
    static std::vector<sint16> noise(int ms, int amplitude, uint32 seed, int rate = RATE);
};
