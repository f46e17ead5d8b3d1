/*
 * Draws a railway signal and keeps it out of the stepping meant for traffic lights. Both
 * constructors let roadsign_t set the object up, then take back the automatic flag and put the
 * state at stop. calc_image later turns state, track and slope into a back and a front image.
 */
#include "obj/signal.h"

#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "dataobj/environment.h"
#include "dataobj/translator.h"
#include "descriptor/roadsign_desc.h"
#include "jorworld.h"
#include "utils/cbuffer.h"

signal_t::signal_t(player_t* player, koord3d pos, ribi_t::ribi dir, const roadsign_desc_t* desc, bool preview)
    : roadsign_t(player, pos, dir, desc, preview) {
    never_automatic();
    state = rot;
}

signal_t::signal_t(loadsave_t* file) : roadsign_t(file) {
    if (!desc) desc = default_signal;
    never_automatic();
    state = rot;
}

void signal_t::never_automatic() {
    // The flag tells whether the base constructor joined the sync list, so it is read before it is
    // cleared.
    if (automatic && welt) welt->sync_remove(this);
    automatic = 0;
}

void signal_t::calc_image() {
    foreground_image = IMG_EMPTY;
    after_xoffset = 0;
    after_yoffset = 0;
    const bool left =
        welt && desc && welt->get_settings().is_signals_on_left() && desc->get_offset_left() != 0;
    const grund_t* gr = welt ? welt->lookup(get_pos()) : nullptr;
    auto empty = [&] {
        image = IMG_EMPTY;
        set_xoff(0);
        set_yoff(0);
    };
    if (!gr) {
        empty();
        return;
    }
    set_flag(dirty);
    const weg_t* w = find_way(gr);
    if (!w || !desc) {
        empty();
        return;
    }
    const ribi_t::ribi mask = calc_mask();
    ribi_t::ribi shown = w->get_ribi_unmasked();
    if (mask != ribi_t::none) shown &= ~mask;

    uint16 o = 0;
    // 8 skips two plain states of four images each, 12 skips three. A pre-signal in state 2 on
    // electrified track thus starts at image 12 + 2 * 4 = 20.
    if (w->is_electrified() && desc->get_count() > 15)
        o = (desc->is_pre_signal() || desc->is_priority_signal()) ? 12 : 8;

    calc_slope_offsets(gr, left);
    shown = portal_dirs(gr, shown);

    image_id back = IMG_EMPTY;
    image_id front = IMG_EMPTY;
    set_xoff(0);
    place_dir_images(shown, (uint16)(o + state * 4), left, back, front);
    image = back;
    foreground_image = front;
}

void signal_t::info(cbuffer_t& buf) const {
    obj_t::info(buf);
    if (!desc) return;
    buf.printf("%s\n%s%u", translator::translate(desc->get_name()), translator::translate("\ndirection:"),
               (unsigned)dir);
    if (const char* maker = desc->get_copyright()) {
        buf.append("\n\n");
        buf.printf(translator::translate("Constructed by %s"), maker);
    }
}
