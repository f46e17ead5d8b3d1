// The sound-effect backend: up to 64 WAV samples converted to the device format, mixed on up to
// four channels on the audio thread. The main thread changes channels only under the audio lock.
#pragma once

#include "jortypes.h"

// Opens the audio device once; true when it runs.
bool dr_init_sound();
// Loads a WAV file as the next sample; its number, or -1.
int dr_load_sample(const char* filename);
// Starts a sample on the first free channel at volume 0..255; the channel, 3 when all are busy
// (the sample is dropped), or the device state (-1 or 0) when nothing can play.
int dr_play_sample(int sample_number, int volume);

// Inspection and driving for tests and diagnostics.
struct dr_sound_channel_t {
    uint32 sample_pos;
    uint8 sample; // 255: free
    uint8 volume; // 0..127
};
dr_sound_channel_t dr_get_sound_channel(int channel);
// Mixes len bytes of all busy channels into buffer, as the audio thread does.
void dr_mix_sound(uint8* buffer, int len);
// Stops (true) or resumes the audio thread's mixing.
void dr_pause_sound(bool pause);
