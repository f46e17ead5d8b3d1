/*
 * Loads runways and taxiways and keeps their list of announced aircraft. Their record has the
 * descriptor name straight after the common way record, without the rail track fields in between.
 */
#include "boden/wege/runway.h"

#include "bauer/wegbauer.h"
#include "dataobj/loadsave.h"
#include "dataobj/translator.h"
#include "descriptor/way_desc.h"
#include "utils/cbuffer.h"

runway_t::runway_t() : schiene_t() {
    set_desc(default_runway);
}

runway_t::runway_t(loadsave_t* file) : runway_t() {
    rdwr(file);
}

bool runway_t::unreserve(convoihandle_t c) {
    reservations.remove(c);
    // An aircraft may be listed without holding the track, so the result of the base call does not
    // matter.
    schiene_t::unreserve(c);
    return true;
}

void runway_t::info(cbuffer_t& buf) const {
    schiene_t::info(buf);
    if (desc && desc->get_styp() == type_runway) {
        buf.printf("%s %i\n", translator::translate("waiting"), (int)reservations.get_count());
    }
}

void runway_t::rdwr(loadsave_t* file) {
    file->start_tag("runway_t");
    weg_t::rdwr(file);
    char name[128] = {};
    rdwr_desc_name(file, name);
    if (file->is_loading()) {
        const sint32 old_max_speed = get_max_speed();
        // The substitute depends on the stored limit: 300 looks for a runway, 250 for a taxiway,
        // and 0 for a taxiway of speed 20.
        const way_desc_t* second = way_builder_t::weg_search(air_wt, old_max_speed ? old_max_speed : 20, 0,
                                                             old_max_speed > 250 ? type_runway : type_flat);
        set_desc(find_loaded_desc(name, second, default_runway, "runway_t::rdwr()",
                                  "Unknown runway %s replaced by %s (old_max_speed %i)", old_max_speed));
        if (old_max_speed != 0) set_max_speed(old_max_speed);
    }
    file->end_tag("runway_t");
}
