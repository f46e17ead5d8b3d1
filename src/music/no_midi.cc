/*
 * Reports no device and no loadable track; the position never signals an end.
 */
#include "music/music.h"

bool dr_init_midi() {
    return false;
}

int dr_load_midi(const char*) {
    return -1;
}

void dr_play_midi(int) {}

void dr_stop_midi() {}

void dr_set_midi_volume(int) {}

long dr_midi_pos() {
    return 0;
}

void dr_destroy_midi() {}
