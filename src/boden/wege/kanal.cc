/*
 * Sets up a canal with the default descriptor, or loads it with the one its stored name leads to.
 */
#include "boden/wege/kanal.h"

#include "bauer/wegbauer.h"
#include "dataobj/loadsave.h"
#include "dataobj/translator.h"
#include "descriptor/way_desc.h"

kanal_t::kanal_t() : weg_t() {
    set_desc(default_kanal);
}

kanal_t::kanal_t(loadsave_t* file) : weg_t() {
    rdwr(file);
}

void kanal_t::rdwr(loadsave_t* file) {
    weg_t::rdwr(file);
    // Records before 87.1 hold no name, so nothing more may be read or written for them.
    if (file->is_version_less(87, 1)) {
        if (file->is_loading()) set_desc(default_kanal);
        return;
    }
    if (file->is_saving()) {
        const char* n = desc ? desc->get_name() : "";
        file->rdwr_str(n);
        return;
    }
    char name[128] = {};
    file->rdwr_str(name, sizeof(name));
    const sint32 old_max_speed = get_max_speed();
    set_desc(find_loaded_desc(name, way_builder_t::get_desc(translator::compatibility_name(name), 0),
                              default_kanal, "kanal_t::rdwr()",
                              "Unknown channel %s replaced by %s (old_max_speed %i)", old_max_speed));
    // The limit from the base record is put back after set_desc; zero leaves the limit as it
    // stands.
    if (old_max_speed != 0) set_max_speed(old_max_speed);
}
