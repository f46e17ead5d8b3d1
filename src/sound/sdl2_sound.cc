/*
 * Plays short samples through one SDL audio device, mixing the busy channels inside SDL's
 * callback. dr_init_sound has to succeed first, because loading converts each WAV to the format
 * the device was really opened with. Converted buffers stay in a fixed table, and channels refer
 * to them by index. Once the device runs, channel state is shared with the audio thread, so the
 * functions here lock the device before they touch it, while mix_channels expects the lock to be
 * held already.
 */
#include <SDL2/SDL.h>
#include <cstring>

#include "jordebug.h"
#include "sound/sound.h"

static const int MAX_SAMPLES = 64;
static const int CHANNELS = 4;
// Cannot clash with a sample index, since those end at 63.
static const uint8 FREE_CHANNEL = 255;

// 0 before the first initialisation, 1 while the device runs, -1 when it failed.
static int use_sound = 0;
static SDL_AudioDeviceID device = 0;
// The format SDL granted, which may differ from the one asked for.
static SDL_AudioSpec output;

struct sample {
    uint8* audio_data;
    uint32 audio_len;
};
static sample samples[MAX_SAMPLES];
// Written before the device may read the new sample, under the audio lock.
static int samplenumber = 0;

struct channel {
    // Offset in bytes, not in sample frames, of the next data to mix.
    uint32 sample_pos;
    uint8 sample;
    uint8 volume;
};
static channel channels[CHANNELS];

// Runs with the device locked (SDL holds the lock around the callback).
static void mix_channels(uint8* stream, int len) {
    // SDL_MixAudioFormat adds to what the buffer holds, so it must start out silent. The silence
    // byte depends on the format and is not 0 for unsigned audio.
    memset(stream, output.silence, len);
    for (channel& c : channels) {
        if (c.sample == FREE_CHANNEL) continue;
        const sample& s = samples[c.sample];
        // A block is mixed only while more than len bytes remain, which keeps the read inside the
        // buffer. With audio_len 5000 and len 2048, blocks start at 0 and 2048; at 4096 the sum is
        // 6144, so the channel is freed.
        if (c.sample_pos + (uint32)len < s.audio_len) {
            SDL_MixAudioFormat(stream, s.audio_data + c.sample_pos, output.format, len, c.volume);
            c.sample_pos += len;
        } else {
            c.sample = FREE_CHANNEL;
        }
    }
}

static void SDLCALL sdl_sound_callback(void*, Uint8* stream, int len) {
    mix_channels(stream, len);
}

bool dr_init_sound() {
    // Start-up is tried once: after a failure the state stays -1 and later calls return false
    // without asking SDL again.
    if (use_sound != 0) return use_sound > 0;
    use_sound = 1;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        dbg->error("dr_init_sound()", "Could not initialize sound system. Muting");
        use_sound = -1;
        return false;
    }

    SDL_AudioSpec desired;
    SDL_zero(desired);
    desired.freq = 22050;
    desired.format = AUDIO_S16LSB;
    desired.channels = 1;
    desired.samples = 1024;
    desired.callback = sdl_sound_callback;
    // The allowed changes let SDL pick another rate, format or channel count, and output receives
    // the result that loading and mixing rely on.
    device = SDL_OpenAudioDevice(nullptr, 0, &desired, &output,
                                 SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_FORMAT_CHANGE |
                                     SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (device == 0) {
        dbg->error("dr_init_sound()", "Could not open required audio channel. Muting");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        use_sound = -1;
        return false;
    }

    // A newly opened device is paused, so the callback cannot run yet and no lock is needed.
    // Zeroed channels would count as playing sample 0, so they are marked free before the device
    // starts.
    for (channel& c : channels) c.sample = FREE_CHANNEL;
    SDL_PauseAudioDevice(device, 0);
    return true;
}

int dr_load_sample(const char* filename) {
    if (use_sound <= 0 || samplenumber >= MAX_SAMPLES) return -1;

    SDL_AudioSpec wav_spec;
    Uint8* wav_data;
    Uint32 wav_length;
    if (!SDL_LoadWAV(filename, &wav_spec, &wav_data, &wav_length)) {
        dbg->warning("dr_load_sample", "could not load wav (%s)", SDL_GetError());
        return -1;
    }

    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, wav_spec.format, wav_spec.channels, wav_spec.freq, output.format,
                          output.channels, output.freq) < 0) {
        dbg->warning("dr_load_sample", "could not create conversion structure");
        SDL_FreeWAV(wav_data);
        return -1;
    }

    cvt.len = (int)wav_length;
    // SDL_ConvertAudio works in place, so the buffer needs room for the largest intermediate form:
    // with len_mult 4, a WAV of 10000 bytes gets 40000.
    cvt.buf = (Uint8*)SDL_malloc((size_t)wav_length * cvt.len_mult);
    if (!cvt.buf) {
        SDL_FreeWAV(wav_data);
        dbg->warning("dr_load_sample", "could not convert wav to output format");
        return -1;
    }
    memcpy(cvt.buf, wav_data, wav_length);
    SDL_FreeWAV(wav_data);
    if (SDL_ConvertAudio(&cvt) != 0) {
        SDL_free(cvt.buf);
        dbg->warning("dr_load_sample", "could not convert wav to output format");
        return -1;
    }

    SDL_LockAudioDevice(device);
    samples[samplenumber].audio_data = cvt.buf;
    // The converted length, which can be smaller than the allocated buffer.
    samples[samplenumber].audio_len = (uint32)cvt.len_cvt;
    const int number = samplenumber++;
    SDL_UnlockAudioDevice(device);
    dbg->message("dr_load_sample", "Loaded %s to sample %i.", filename, number);
    return number;
}

int dr_play_sample(int sample_number, int volume) {
    // The -1 of a failed load may be passed straight in: no channel is started and the device
    // state is returned, which is 1 while it runs.
    if (use_sound <= 0 || sample_number == -1) return use_sound;
    // A number that names no loaded sample would make the mixer read a missing buffer.
    if (sample_number < 0 || sample_number >= samplenumber) return -1;

    int result = CHANNELS - 1;
    SDL_LockAudioDevice(device);
    for (int i = 0; i < CHANNELS; i++) {
        if (channels[i].sample == FREE_CHANNEL) {
            channels[i].sample = (uint8)sample_number;
            channels[i].sample_pos = 0;
            // Clamped to 0..255, then halved to fit SDL's mixing range, which ends at 128: 300
            // becomes 255 and then 127, 100 becomes 50, and -5 becomes 0.
            channels[i].volume = (uint8)((volume < 0 ? 0 : volume > 255 ? 255 : volume) >> 1);
            result = i;
            break;
        }
    }
    SDL_UnlockAudioDevice(device);
    return result;
}

dr_sound_channel_t dr_get_sound_channel(int n) {
    dr_sound_channel_t r = {0, FREE_CHANNEL, 0};
    if (use_sound <= 0 || n < 0 || n >= CHANNELS) return r;
    // Held over all three reads so that they describe the same moment of playback.
    SDL_LockAudioDevice(device);
    r.sample_pos = channels[n].sample_pos;
    r.sample = channels[n].sample;
    r.volume = channels[n].volume;
    SDL_UnlockAudioDevice(device);
    return r;
}

void dr_mix_sound(uint8* buffer, int len) {
    if (use_sound <= 0) return;
    SDL_LockAudioDevice(device);
    // Overwrites buffer and moves the channels on just as the callback does, so blocks mixed here
    // are not heard from the device. Pause the device first for repeatable results.
    mix_channels(buffer, len);
    SDL_UnlockAudioDevice(device);
}

void dr_pause_sound(bool pause) {
    if (use_sound > 0) SDL_PauseAudioDevice(device, pause ? 1 : 0);
}
