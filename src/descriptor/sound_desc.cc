/*
 * Turns sound file names into sample numbers through a table of names already loaded, and fills
 * the compatible and ambient sound tables with them. init comes first: it sets the switch that
 * register_desc tests and the folder that get_sound_id puts before a name. A sample registered
 * afterwards replaces the entry that sound.tab gave the same number. clear_descs resets the
 * switch, the folder and the tables, so init has to run again before the next registration.
 */
#include "descriptor/sound_desc.h"

#include <cstdio>
#include <string>

#include "dataobj/environment.h"
#include "dataobj/tabfile.h"
#include "descriptor/ground_desc.h"
#include "jordebug.h"
#include "sound/sound.h"
#include "tpl/stringhashtable_tpl.h"
#include "utils/jorstring.h"

sint16 sound_desc_t::compatible_sound_id[16] = {-1, -1, -1, -1, -1, -1, -1, -1,
                                                -1, -1, -1, -1, -1, -1, -1, -1};
sint16 sound_desc_t::beach_sound = 0;
sint16 sound_desc_t::forest_sound = 0;
sint16 sound_desc_t::climate_sounds[8] = {};

namespace {

// A loaded sample: its file name (the table key) and the sample player's number.
struct sound_ids {
    std::string filename;
    sint16 id;
};

bool sound_on = false;
std::string sound_path;
// Owns its records; they live until the program ends.
stringhashtable_tpl<sound_ids*> name_sound;

} // namespace

sint16 sound_desc_t::get_sound_id(const char* name) {
    if (name == nullptr || *name == 0) return NO_SOUND;
    if (const sound_ids* s = name_sound.get(name); s && s->id != NO_SOUND) {
        dbg->message("sound_desc_t::get_sound_id()", "successfully retrieved sound %s internal id %i",
                     s->filename.c_str(), s->id);
        return s->id;
    }
    // Names come from pak files and sound.tab: they may not leave the sound folder.
    if (!is_safe_relative_path(name)) {
        dbg->warning("sound_desc_t::get_sound_id()", "sound \"%s\" refused: the name leaves the sound folder",
                     name);
        return NO_SOUND;
    }
    const std::string filename = sound_path + name;
    const int id = dr_load_sample(filename.c_str());
    // A failed load is not recorded, so a later request for the same name tries the file again.
    if (id == -1) {
        dbg->warning("sound_desc_t::get_sound_id()", "sound \"%s\" not found", name);
        return NO_SOUND;
    }
    sound_ids* s = new sound_ids{name, (sint16)id};
    // The key is taken from the record's own string, because the caller's name may not last as
    // long as the table.
    name_sound.put(s->filename.c_str(), s);
    dbg->message("sound_desc_t::get_sound_id()", "successfully loaded sound %s internal id %i",
                 s->filename.c_str(), s->id);
    return s->id;
}

// Only the low four bits count: 17 reads entry 1 and -1 reads entry 15.
sint16 sound_desc_t::get_compatible_sound_id(sint16 nr) {
    // Masking also keeps negative numbers inside the table.
    return compatible_sound_id[nr & 15];
}

bool sound_desc_t::register_desc(sound_desc_t* desc) {
    // Without init the descriptor is left untouched and its sound_id keeps the value it had.
    if (!sound_on) return false;
    desc->sound_id = get_sound_id(desc->get_name());
    // Only numbers 0 to 8 are accepted here, although the table has sixteen entries; 9 to 15 are
    // filled from sound.tab. When the number is refused, sound_id has already been set and the
    // sample stays loaded.
    if (desc->sound_id == NO_SOUND || desc->nr < 0 || desc->nr > 8) {
        dbg->warning("sound_desc_t::get_sound_id()", "failed to register sound %s internal id %i",
                     desc->get_name(), desc->sound_id);
        return false;
    }
    compatible_sound_id[desc->nr] = desc->sound_id;
    dbg->message("sound_desc_t::get_sound_id()",
                 "successfully registered sound %s internal id %i as compatible sound %i", desc->get_name(),
                 desc->sound_id, desc->nr);
    return true;
}

void sound_desc_t::clear_descs() {
    for (auto& entry : name_sound) delete entry.value;
    name_sound.clear();
    sound_on = false;
    sound_path.clear();
    for (sint16& id : compatible_sound_id) id = NO_SOUND;
    beach_sound = forest_sound = 0;
    for (sint16& id : climate_sounds) id = 0;
}

void sound_desc_t::init() {
    sound_on = true;
    sound_path = std::string(env_t::program_dir) + env_t::objfilename + "sound/";
    tabfile_t soundconf;
    // Without sound.tab the switch and folder remain set, so register_desc still works, but the
    // ambient sounds keep their 0.
    if (!soundconf.open((sound_path + "sound.tab").c_str())) return;
    dbg->message("sound_desc_t::init()", "successfully opened sound/sound.tab");
    tabfileobj_t contents;
    soundconf.read(contents);
    for (int i = 0; i < 16; i++) {
        char key[16];
        snprintf(key, sizeof(key), "sound[%i]", i);
        const char* value = ltrim(contents.get(key));
        // An empty value starts with 0 and leaves the entry as it was, as does one starting with a
        // byte above 127. The cast makes such bytes compare as 128 to 255 even where char is
        // signed.
        if ((uint8)*value >= 1 && (uint8)*value <= 127) {
            dbg->message("sound_desc_t::init()", "reading sound %s", value);
            compatible_sound_id[i] = get_sound_id(value);
            dbg->message("sound_desc_t::init()", "assigned system sound %d to sound %s (id=%i)", i, value,
                         compatible_sound_id[i]);
        }
    }
    beach_sound = get_sound_id("beaches.wav");
    forest_sound = get_sound_id("forest.wav");
    for (uint8 c = 0; c < 8; c++) {
        char name[32];
        snprintf(name, sizeof(name), "%s.wav", ground_desc_t::get_climate_name_from_bit(c));
        climate_sounds[c] = get_sound_id(name);
    }
    soundconf.close();
}
