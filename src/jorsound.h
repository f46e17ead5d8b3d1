// Sound effects and music as the game sees them: applies the volume and mute settings to the
// effect player and keeps the music playlist. Main thread only.
#pragma once

#include "jortypes.h"

void sound_set_global_volume(int volume);
int sound_get_global_volume();
void sound_set_mute(bool on);
// True when effects are muted or no sounds are available.
bool sound_get_mute();
// Plays a sound (65535: none) at volume 0..255, scaled by the global volume.
void sound_play(uint16 id, uint8 volume);

void sound_set_shuffle_midi(bool on);
bool sound_get_shuffle_midi();
// Stores the music volume and passes it on while music plays.
void sound_set_midi_volume(int volume);
int sound_get_midi_volume();
// The title of track i, or "Invalid MIDI index!".
const char* sound_get_midi_title(int i);
int get_current_midi();
// How many tracks loaded (0 with the null backend).
int get_midi_count();

// Reads folder + "music/music.tab" (pairs of file name and title lines); true when a track loaded.
bool midi_init(const char* folder);
void midi_play(int i);
void midi_stop();
// Mutes or unmutes the music; unmuting plays the current track.
void midi_set_mute(bool on);
// True when music is muted or no track is loaded.
bool midi_get_mute();
// Starts the next track when one was requested or the current one ended; call once per main-loop pass.
void check_midi();
// Requests the next track.
void midi_next_track();
// Requests the previous track (the last one from track 0).
void midi_last_track();
// Releases the music backend when tracks were loaded.
void close_midi();
