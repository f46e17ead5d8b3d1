/*
 * Keeps the sound and music settings in env_t and runs the music playlist on top of the driver's
 * dr_ functions. midi_init reads the track list and has to come before playback, because without a
 * loaded track the music counts as muted. After that, check_midi must be called again and again:
 * it notices that a track has ended or that a change was requested, and starts the next one. The
 * skip functions only set the shared state that check_midi acts on.
 */
#include "jorsound.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "dataobj/environment.h"
#include "jordebug.h"
#include "jorio.h"
#include "music/music.h"
#include "sound/sound.h"
#include "utils/jorrandom.h"

static const int MAX_MIDI = 128;

static std::string midi_title[MAX_MIDI];
// Highest loaded index, not a count; -1 means that no music is loaded.
static int max_midi = -1;
static int current_midi = -1;
static bool new_midi = false;

void sound_set_global_volume(int volume) {
    env_t::global_volume = (sint16)volume;
}

int sound_get_global_volume() {
    return env_t::global_volume;
}

void sound_set_mute(bool on) {
    env_t::mute_sound = on;
}

bool sound_get_mute() {
    return env_t::mute_sound;
}

void sound_play(uint16 id, uint8 volume) {
    if (id == 65535 || env_t::mute_sound) return;
    // Scales by 1/256: global volume 128 and sample volume 255 give 127.
    dr_play_sample(id, (env_t::global_volume * volume) >> 8);
}

void sound_set_shuffle_midi(bool on) {
    env_t::shuffle_midi = on;
}

bool sound_get_shuffle_midi() {
    return env_t::shuffle_midi;
}

void sound_set_midi_volume(int volume) {
    if (!env_t::mute_midi && max_midi > -1) dr_set_midi_volume(volume);
    // Stored even while muted, so that midi_set_mute can hand it to the driver later.
    env_t::midi_volume = (sint16)volume;
}

int sound_get_midi_volume() {
    return env_t::midi_volume;
}

const char* sound_get_midi_title(int i) {
    if (i < 0 || i > max_midi) return "Invalid MIDI index!";
    return midi_title[i].c_str();
}

int get_midi_count() {
    return max_midi + 1;
}

int get_current_midi() {
    return current_midi;
}

// Drops trailing blanks and control characters; bytes of UTF-8 characters stay.
static void trim_end(char* s) {
    size_t n = strlen(s);
    while (n > 0 && (unsigned char)s[n - 1] <= 32) s[--n] = 0;
}

bool midi_init(const char* folder) {
    std::string path = std::string(folder) + "music" + "/" + "music.tab";
    FILE* file = fopen(path.c_str(), "r");
    if (file) {
        while (!feof(file)) {
            char filename[256];
            char title[256];
            const bool got_name = read_line(filename, sizeof(filename), file) != nullptr;
            const bool got_title = read_line(title, sizeof(title), file) != nullptr;
            // A read error never reaches the end of the file: stop on it as well.
            if (!got_name || !got_title || feof(file) || ferror(file)) break;
            trim_end(filename);
            // Name and title have both been read by now, so skipping an entry keeps the pairs in
            // step.
            if (strlen(filename) < 2) continue;
            const std::string full = std::string(folder) + filename;
            printf("  Reading MIDI file '%s' - %s", full.c_str(), title);
            const int index = dr_load_midi(full.c_str());
            if (index >= 0 && index < MAX_MIDI) {
                // Takes the latest index as the highest, which relies on the driver numbering its
                // tracks upwards.
                max_midi = index;
                trim_end(title);
                midi_title[index] = title;
            }
        }
        fclose(file);
    } else {
        dbg->warning("midi_init()", "can't open file '%s' for reading.", path.c_str());
    }
    if (max_midi >= 0) current_midi = 0;
    return max_midi >= 0;
}

void midi_play(int i) {
    if (i > max_midi) {
        dbg->warning("midi_play()", "MIDI index %d too high (total loaded: %d)", i, max_midi + 1);
    } else if (!midi_get_mute()) {
        dr_play_midi(i);
    }
}

void midi_stop() {
    if (!midi_get_mute()) dr_stop_midi();
}

void midi_set_mute(bool on) {
    if (on || max_midi == -1) {
        // The driver is stopped before the flag is set, since midi_get_mute would report silence
        // afterwards. Without loaded music this branch is taken even for on == false.
        if (!midi_get_mute()) dr_stop_midi();
        env_t::mute_midi = true;
    } else if (env_t::mute_midi) {
        // Cleared first, because midi_play does nothing while muted.
        env_t::mute_midi = false;
        midi_play(current_midi);
    }
    dr_set_midi_volume(env_t::midi_volume);
}

bool midi_get_mute() {
    return env_t::mute_midi || max_midi == -1;
}

void check_midi() {
    if (new_midi || (!midi_get_mute() && dr_midi_pos() < 0)) {
        if (env_t::shuffle_midi && max_midi > 1) {
            int r = (int)jor_async_rand((uint32)max_midi);
            // Steps over the current track so that it is not repeated: with max_midi 4 and track 2
            // current, draws of 2 and 3 become 3 and 4.
            if (r >= current_midi) r++;
            current_midi = r;
        } else {
            current_midi++;
            if (current_midi > max_midi) current_midi = 0;
        }
        if (!midi_get_mute()) {
            midi_play(current_midi);
            dbg->message("check_midi()", "Playing MIDI %d", current_midi);
        }
    }
    new_midi = false;
}

void midi_next_track() {
    new_midi = true;
}

// Goes one track too far back because check_midi adds one in list order: from 5 to 3, then 4; from
// 0 to max_midi - 1, then the last track.
void midi_last_track() {
    if (current_midi == 0) {
        current_midi = max_midi - 1;
    } else {
        current_midi = current_midi - 2;
    }
    midi_next_track();
}

void close_midi() {
    if (max_midi > -1) dr_destroy_midi();
}
