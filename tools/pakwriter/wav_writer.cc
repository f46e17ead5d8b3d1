/*
 * Generates sound samples and wraps them in a WAV header. tone() and noise() both shape their
 * output with envelope(), and write() stores what to_bytes() builds.
 */
#include "pakwriter/wav_writer.h"

#include <cmath>
#include <cstdio>

#include "pakwriter/pak_bytes.h"

std::vector<uint8> wav_writer_t::to_bytes(const std::vector<sint16>& samples, int rate) {
    const uint32 data_bytes = uint32(samples.size() * 2);
    pak_bytes_t b;
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data chunk's header make 36.
    b.raw("RIFF", 4).u32(36 + data_bytes).raw("WAVE", 4);
    // A 16-byte format chunk: PCM, one channel, the sample rate, bytes per second, 2 bytes per
    // frame, 16 bits per sample.
    b.raw("fmt ", 4).u32(16).u16(1).u16(1).u32(uint32(rate)).u32(uint32(rate) * 2).u16(2).u16(16);
    b.raw("data", 4).u32(data_bytes);
    for (sint16 s : samples) b.s16(s);
    return b.take();
}

bool wav_writer_t::write(const std::string& path, const std::vector<sint16>& samples, std::string* error,
                         int rate) {
    const std::vector<uint8> bytes = to_bytes(samples, rate);
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) {
        if (error) *error = "cannot create " + path;
        return false;
    }
    const bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (fclose(f) != 0 || !ok) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}

namespace {

// Rises over the first and falls over the last 10 % so that no sound starts with a click.
double envelope(size_t i, size_t n) {
    // Adding 1 keeps the divisor above zero. For 100 samples it is 11: the factor starts at 0, is
    // 1 from sample 11 to 89 and ends at 1/11.
    const double edge = double(n) / 10 + 1;
    const double up = double(i) / edge, down = double(n - i) / edge;
    return std::fmin(1.0, std::fmin(up, down));
}

} // namespace

std::vector<sint16> wav_writer_t::tone(int ms, int hz0, int hz1, int amplitude, int rate) {
    // 500 ms at 22050 Hz gives 11025 samples; zero or negative times give an empty result.
    const size_t n = size_t(rate) * size_t(ms > 0 ? ms : 0) / 1000;
    std::vector<sint16> out(n);
    double phase = 0;
    for (size_t i = 0; i < n; i++) {
        const double hz = hz0 + (hz1 - hz0) * double(i) / double(n);
        // Summing the phase step by step keeps the wave continuous as the pitch changes.
        // Multiplying the current hz by the elapsed time instead would slide past hz1.
        phase += 2 * M_PI * hz / rate;
        out[i] = sint16(std::lround(amplitude * envelope(i, n) * std::sin(phase)));
    }
    return out;
}

std::vector<sint16> wav_writer_t::noise(int ms, int amplitude, uint32 seed, int rate) {
    const size_t n = size_t(rate) * size_t(ms > 0 ? ms : 0) / 1000;
    std::vector<sint16> out(n);
    // A xorshift state of zero would stay zero, so seed 0 is replaced and yields the same samples
    // as seed 1.
    uint32 x = seed ? seed : 1;
    for (size_t i = 0; i < n; i++) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        // The upper 16 bits are mapped to -1 up to just below 1.
        const double v = double(sint32(x >> 16) - 32768) / 32768.0;
        const double decay = 1.0 - double(i) / double(n);
        out[i] = sint16(std::lround(amplitude * envelope(i, n) * decay * v));
    }
    return out;
}
