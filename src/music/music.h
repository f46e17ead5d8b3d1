// The music backend: plays one track of a loaded playlist. This build has the null backend,
// which reports no music device, so music stays off.
#pragma once

// Whether a music device exists.
bool dr_init_midi();
// Loads a track; the index of the last loaded track, or -1.
int dr_load_midi(const char* filename);
void dr_play_midi(int index);
void dr_stop_midi();
void dr_set_midi_volume(int volume);
// The play position; negative when the track has ended.
long dr_midi_pos();
void dr_destroy_midi();
