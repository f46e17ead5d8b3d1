// Sound samples of the pak set: file names to sample numbers (each file loaded once), the
// sixteen compatible sounds of old pak files and the ambient sounds. Main thread only.
#pragma once

#include "descriptor/obj_named_desc.h"
#include "jortypes.h"

class sound_desc_t : public obj_named_desc_t {
public:
    // The sample number, -1 when none.
    sint16 sound_id = 0;
    // The compatible sound number this sample serves as.
    sint16 nr = 0;

    static constexpr sint16 NO_SOUND = -1;
    static sint16 compatible_sound_id[16];
    static sint16 beach_sound;
    static sint16 forest_sound;
    // Indexed by climate number.
    static sint16 climate_sounds[8];

    // Sets the sample folder and reads its sound.tab; only when the sample player runs.
    static void init();
    // The sample number of a file in the sample folder, loading it on first use; -1 when none.
    static sint16 get_sound_id(const char* name);
    // Loads the named sample and enters it as compatible sound nr; true when entered.
    static bool register_desc(sound_desc_t* desc);
    // Entry nr mod 16 of the compatible table.
    static sint16 get_compatible_sound_id(sint16 nr);
    // Back to the start: no sample folder, no known samples, the tables as before init.
    static void clear_descs();
};
