/*
 * Keeps the table of sign and signal types by name and runs the signs that stand on the map. A
 * type enters through register_desc, which may give it a build tool; fill_menu offers the types
 * that have one. For a placed sign set_dir is the central step: it marks the way below, sets the
 * way's direction mask and renews the images through calc_image. Traffic lights and gates on
 * private ways also enter the world's sync list, where sync_step switches their phase or image. A
 * loaded sign reads its fields first and touches its way later, in finish_rd.
 */
#include "obj/roadsign.h"

#include <cstring>

#include "boden/grund.h"
#include "bauer/builder_tool_menu.h"
#include "boden/wege/strasse.h"
#include "boden/wege/weg.h"
#include "dataobj/environment.h"
#include "dataobj/loadsave.h"
#include "dataobj/objlist.h"
#include "dataobj/translator.h"
#include "descriptor/skin_desc.h"
#include "descriptor/roadsign_desc.h"
#include "display/blit.h"
#include "display/colors.h"
#include "display/jorgraph.h"
#include "gui/jorwin.h"
#include "gui/onewaysign_info.h"
#include "gui/privatesign_info.h"
#include "gui/signal_info.h"
#include "gui/trafficlight_info.h"
#include "gui/tool_selector.h"
#include "jordebug.h"
#include "jortool_build_roadsign.h"
#include "jorworld.h"
#include "obj/signal.h"
#include "player/jorplay.h"
#include "tpl/stringhashtable_tpl.h"
#include "utils/cbuffer.h"
#include "jorteardown.h"

// Points to a type of the table without owning it. register_desc and clear_descs reset it when
// that type leaves the table.
const roadsign_desc_t* roadsign_t::default_signal = nullptr;

namespace {

stringhashtable_tpl<roadsign_desc_t*>& table() {
    // Created on the first call, so a type can be registered during static initialisation whatever
    // the order of the source files.
    static stringhashtable_tpl<roadsign_desc_t*> t;
    return t;
}

constexpr uint16 SIGNAL_KINDS = roadsign_desc_t::SIGN_SIGNAL | roadsign_desc_t::SIGN_PRE_SIGNAL |
                                roadsign_desc_t::SIGN_LONGBLOCK_SIGNAL |
                                roadsign_desc_t::SIGN_PRIORITY_SIGNAL;

void delete_builder(roadsign_desc_t* desc) {
    // The tool is known to the general tool list and to its type. Both references go before the
    // delete, or they would dangle.
    tool_t* tool = desc->get_builder();
    if (!tool) return;
    tool_t::general_tool.remove(tool);
    desc->set_builder(nullptr);
    delete tool;
}

obj_t* load_roadsign(loadsave_t* file) {
    roadsign_t* sign = new roadsign_t(file);
    if (!sign->get_desc()) {
        sign->set_flag(obj_t::not_on_map);
        delete sign;
        return nullptr;
    }
    return sign;
}

obj_t* load_signal(loadsave_t* file) {
    signal_t* sig = new signal_t(file);
    // Without the type and without a default signal there is nothing to show or to obey.
    if (!sig->get_desc()) {
        sig->set_flag(obj_t::not_on_map);
        delete sig;
        return nullptr;
    }
    return sig;
}

// The savegame carries the newer field layout of this stream.
bool extended(const loadsave_t* file, uint32 version) {
    // Two kinds of file qualify: a QELT version above 13, or, with previous_QELT_data set, a
    // version strictly above the given one. For 120005 the first such version is therefore 120006.
    return file->get_QELT_version() > 13 || (env_t::previous_QELT_data && file->get_version_int() > version);
}

} // namespace

// ---- registry

void roadsign_t::register_loader() {
    objlist_t::register_loader(obj_t::roadsign, load_roadsign);
    // Signals need a loader of their own because they must be created as signal_t; show_info
    // relies on that for its cast.
    objlist_t::register_loader(obj_t::signal, load_signal);
}

bool roadsign_t::register_desc(roadsign_desc_t* desc) {
    // The replaced descriptor stays allocated: a parent node may hold it as its child.
    if (roadsign_desc_t* old = table().get(desc->get_name())) {
        table().remove(desc->get_name());
        dbg->doubled("roadsign", desc->get_name());
        delete_builder(old);
        // Cleared so that it does not keep pointing to a replaced type. If the new type is a plain
        // track signal too, the end of this method sets it again.
        if (default_signal == old) default_signal = nullptr;
    }
    desc->set_builder(nullptr);
    // The menu icon and the cursor come from the cursor skin: the sign's own images carry their
    // place on the tile, which would put the icon far below its toolbar cell.
    const skin_desc_t* skin = desc->get_cursor();
    // Image 1 is the icon and image 0 the cursor. A type without an icon is still registered and
    // can be found by name, but it gets no tool and fill_menu skips it.
    if (skin && skin->get_count() > 1 && skin->get_image_id(1) != IMG_EMPTY) {
        tool_build_roadsign_t* tool = new tool_build_roadsign_t();
        tool->icon = skin->get_image_id(1);
        tool->cursor = skin->get_image_id(0);
        tool->set_default_param(desc->get_name());
        tool_t::general_tool.append(tool);
        desc->set_builder(tool);
    }
    table().put(desc->get_name(), desc);
    // The flags must equal SIGN_SIGNAL exactly, so a type with further flags does not qualify. Of
    // several that match, the one registered last wins.
    if (desc->get_waytype() == track_wt && desc->get_flags() == roadsign_desc_t::SIGN_SIGNAL)
        default_signal = desc;
    return true;
}

bool roadsign_t::successfully_loaded() {
    // An empty table is reported but does not count as a failure.
    if (table().empty()) dbg->message("roadsign_t", "No signs found - feature disabled");
    return true;
}

const roadsign_desc_t* roadsign_t::find_desc(const char* name) {
    return name ? table().get(name) : nullptr;
}

const roadsign_desc_t* roadsign_t::roadsign_search(uint16 flag, waytype_t wt, uint16 time) {
    for (const auto& entry : table()) {
        const roadsign_desc_t* desc = entry.value;
        // The flags are compared as a whole, not bit by bit, and the first match in table order is
        // returned.
        if (desc->get_flags() == flag && desc->get_waytype() == wt && desc->is_available(time)) return desc;
    }
    return nullptr;
}

const vector_tpl<const roadsign_desc_t*>& roadsign_t::get_available_signs(waytype_t wt) {
    // The list is shared by all calls: the next call empties and refills it, so a caller must not
    // hold on to the reference across calls.
    static vector_tpl<const roadsign_desc_t*> available;
    available.clear();
    const uint16 month = welt ? welt->get_timeline_year_month() : 0;
    for (const auto& entry : table()) {
        const roadsign_desc_t* desc = entry.value;
        if (desc->get_waytype() == wt && desc->is_available(month)) available.append(desc);
    }
    return available;
}

bool roadsign_t::compare_roadsign_desc(const roadsign_desc_t* a, const roadsign_desc_t* b) {
    int d = (int)a->get_waytype() - (int)b->get_waytype();
    if (d == 0) {
        const int sig = roadsign_desc_t::SIGN_SIGNAL;
        // Choose signs move back by 120, and the SIGN_SIGNAL bit is masked out so that it does not
        // affect the order. Equal results are settled by name, which is unique in the table and
        // makes the order strict.
        d = (a->is_choose_sign() ? 120 : 0) - (b->is_choose_sign() ? 120 : 0) + (a->get_flags() & ~sig) -
            (b->get_flags() & ~sig);
    }
    if (d == 0) d = strcmp(a->get_name(), b->get_name());
    return d < 0;
}

void roadsign_t::fill_menu(tool_selector_t* selector, waytype_t wt, sint16 /*sound_ok*/) {
    if (!builder_tool_menu::tool_allowed(uint16(int(tool_t::TOOL_BUILD_ROADSIGN) | tool_t::GENERAL_TOOL), wt))
        return;
    const uint16 month = welt ? welt->get_timeline_year_month() : 0;
    vector_tpl<const roadsign_desc_t*> matching;
    for (const auto& entry : table()) {
        const roadsign_desc_t* desc = entry.value;
        // Sorted on insertion, because the order of the hash table says nothing about the order
        // wanted in the menu.
        if (desc->get_waytype() == wt && desc->is_available(month) && desc->get_builder())
            matching.insert_ordered(desc, compare_roadsign_desc);
    }
    for (const roadsign_desc_t* desc : matching) selector->add_tool_selector(desc->get_builder());
}

void roadsign_t::clear_descs() {
    // The tools go while the table still leads to their types. The descriptors themselves are not
    // freed here.
    for (const auto& entry : table()) delete_builder(entry.value);
    table().clear();
    default_signal = nullptr;
}

// ---- construction

roadsign_t::roadsign_t(player_t* player, koord3d pos, ribi_t::ribi d, const roadsign_desc_t* desc, bool prev)
    : obj_t(pos), state(rot), dir(d & 15), automatic(0), preview(prev ? 1 : 0), desc(desc) {
    // The owner must be set first, since the mask below is built from get_player_nr().
    set_owner(player);
    // On a private way the two phase fields hold no times but a mask of 16 players: ticks_ns
    // stands for players 0 to 7 and ticks_ow for 8 to 15. Player 10 gives ticks_ow = 1 << 2 = 4.
    // The owner alone is admitted at first.
    if (desc && desc->is_private_way()) {
        ticks_ns = ticks_ow = 0;
        const uint8 n = get_player_nr();
        if (n < 8)
            ticks_ns = (uint8)(1u << n);
        else
            ticks_ow = (uint8)(1u << (n - 8));
    }
    init_automatic();
}

roadsign_t::roadsign_t(loadsave_t* file) : obj_t(), state(rot), dir(0), automatic(0), preview(0) {
    // Inside this constructor the call reaches roadsign_t::rdwr even when a signal_t is being
    // built. It must come before init_automatic, which decides by the type that was read.
    rdwr(file);
    init_automatic();
    // The saved state is kept for automatic signs alone; other signs start again with rot.
    if (!automatic) state = rot;
}

void roadsign_t::init_automatic() {
    automatic = 0;
    if (desc) {
        // A road sign with more than four images is a traffic light. A gate needs more than two,
        // because its second pair shows that the active player may pass. Both can change without a
        // call to set_dir and so join the sync list.
        const bool light = desc->get_count() > 4 && desc->get_waytype() == road_wt;
        const bool gate = desc->is_private_way() && desc->get_count() > 2;
        automatic = (light || gate) ? 1 : 0;
    }
    if (automatic && welt) welt->sync_add(this);
}

roadsign_t::~roadsign_t() {
    if (world_teardown_t::active()) return;
    if (desc && welt) {
        if (grund_t* gr = welt->lookup(get_pos())) {
            if (weg_t* w = find_way(gr)) {
                // A preview never marked the way in set_dir, so it must not remove the marks of a
                // real sign that may stand there.
                if (!preview) {
                    // Tested with the same restricts_way() as in set_dir, so a sign clears the
                    // mask only if its kind sets one.
                    if (restricts_way()) w->set_ribi_maske(ribi_t::none);
                    w->clear_sign_flag();
                }
            } else {
                dbg->error("roadsign_t::~roadsign_t()",
                           "roadsign_t %p was deleted but ground has no way of type %d!", (void*)this,
                           (int)get_waytype());
            }
        }
    }
    // The sync list holds a plain pointer, so the sign has to leave it before its memory is
    // released.
    if (automatic && welt) welt->sync_remove(this);
}

void roadsign_t::cleanup(player_t* player) {
    if (!desc) return;
    player_t::book_construction_costs(player, -desc->get_price(), get_pos().get_2d(), get_waytype());
}

waytype_t roadsign_t::get_waytype() const {
    return desc ? desc->get_waytype() : invalid_wt;
}

weg_t* roadsign_t::find_way(const grund_t* gr) const {
    if (!gr) return nullptr;
    const waytype_t wt = get_waytype();
    // Tram tracks are looked up as track_wt; a search for tram_wt would not lead to the way that
    // carries the sign.
    return gr->get_weg(wt == tram_wt ? track_wt : wt);
}

bool roadsign_t::restricts_way() const {
    return desc && (desc->is_single_way() || (desc->get_flags() & SIGNAL_KINDS));
}

// ---- direction and way

void roadsign_t::set_dir(ribi_t::ribi ribi) {
    // A preview takes the new direction just long enough to compute its images and gets the old
    // one back at the end.
    const ribi_t::ribi old_dir = dir;
    dir = ribi & 15;
    if (!preview && welt) {
        weg_t* w = find_way(welt->lookup(get_pos()));
        if (w) {
            const waytype_t wt = get_waytype();
            // On these four rail types a sign is counted here only if it restricts the way; on
            // other way types it is counted in either case.
            if (wt != track_wt && wt != monorail_wt && wt != maglev_wt && wt != narrowgauge_wt)
                w->count_sign();
            if (restricts_way()) {
                w->count_sign();
                w->set_ribi_maske(calc_mask());
                dbg->message("roadsign_t::set_dir()", "ribi %i", (int)dir);
            }
        }
    }
    // The old images must be marked before they are reset, while their numbers and offsets are
    // still known. The front image has its own y offset, so the difference to the object's offset
    // is passed.
    mark_image_dirty(image, 0);
    mark_image_dirty(foreground_image, (sint8)(after_yoffset - get_yoff()));
    image = IMG_EMPTY;
    // The reset matters for traffic lights: calc_image does not assign a front image if the road
    // has no arm on that side, and the old one would remain.
    foreground_image = IMG_EMPTY;
    calc_image();
    if (preview) dir = old_dir;
}

void roadsign_t::finish_rd() {
    const grund_t* gr = welt ? welt->lookup(get_pos()) : nullptr;
    weg_t* w = find_way(gr);
    // Without its way the sign stays on the map but marks nothing and gets no images here.
    if (!w) {
        dbg->error("roadsign_t::finish_rd", "roadsing: way/ground missing at %i,%i => ignore", get_pos().x,
                   get_pos().y);
        return;
    }
    // Sets the direction the sign already has, for the side effects: the mask on the way and the
    // images.
    set_dir(dir);
    w->count_sign();
}

void roadsign_t::rotate90() {
    obj_t::rotate90();
    if (automatic && desc && !desc->is_private_way()) {
        // The low four bits are the directions open in phase 0, the high four those of phase 1.
        // Each half is turned by itself, as a turn of the whole byte would carry bits from one
        // phase into the other.
        const uint8 ns = (uint8)ribi_t::rotate90((ribi_t::ribi)(open_direction & 15));
        const uint8 ew = (uint8)ribi_t::rotate90((ribi_t::ribi)(open_direction >> 4));
        open_direction = (uint8)(ns | (ew << 4));
        // The window is found by the sign's address, the same key that show_info uses to open it.
        if (auto* win = dynamic_cast<trafficlight_info_t*>(win_get_magic((ptrdiff_t)this)))
            win->update_data();
    }
    dir = ribi_t::rotate90(dir);
}

// ---- images

bool roadsign_t::left_placement() const {
    // A type with a left offset of 0 has no placement for the left side and ignores the settings.
    if (!desc || desc->get_offset_left() == 0 || !welt) return false;
    const waytype_t wt = desc->get_waytype();
    const settings_t& s = welt->get_settings();
    if (wt == road_wt) return s.is_drive_on_left();
    return wt != air_wt && s.is_signals_on_left();
}

void roadsign_t::calc_slope_offsets(const grund_t* gr, bool left) {
    const slope_t::type h = gr->get_weg_hang();
    if (h != slope_t::flat) {
        // One of the two images is raised by the slope's height and the other stays at 0. With a
        // height step of 16 and a difference of 1, v is -16. Placement on the left swaps the two.
        const sint8 v = (sint8) - (env_t::pak_tile_height_step * slope_t::max_diff(h));
        ribi_t::ribi t = ribi_t::backward(ribi_type(h));
        if (left) t = ribi_t::backward(t);
        if (t == ribi_t::north || t == ribi_t::east) {
            set_yoff(v);
            after_yoffset = 0;
        } else {
            set_yoff(0);
            after_yoffset = v;
        }
    } else {
        set_yoff((sint8)-gr->get_weg_yoff());
        after_yoffset = (sint8)-gr->get_weg_yoff();
    }
}

ribi_t::ribi roadsign_t::portal_dirs(const grund_t* gr, ribi_t::ribi dirs) {
    const bool surface_tunnel = gr->ist_tunnel() && gr->ist_karten_boden();
    const bool from_above =
        surface_tunnel &&
        (grund_t::underground_mode == grund_t::ugm_none ||
         (grund_t::underground_mode == grund_t::ugm_level && gr->get_hoehe() < grund_t::underground_level));
    if (!from_above) return dirs;
    const ribi_t::ribi back = ribi_t::backward(ribi_type(gr->get_grund_hang()));
    if (back == ribi_t::north || back == ribi_t::east) return dirs & ribi_t::northeast;
    return dirs & ribi_t::southwest;
}

void roadsign_t::place_dir_images(ribi_t::ribi dirs, uint16 base, bool left, image_id& back,
                                  image_id& front) {
    // Each block holds its images in the order north, south, west, east, starting at base.
    auto img = [&](uint16 i) { return desc->get_image_id((uint16)(base + i)); };
    if (!left) {
        // East belongs in front and west at the back; north and south take the slot that is still
        // free. For north and south together, north finds the front empty and takes it, and south
        // then takes the back.
        if (dirs & ribi_t::east) front = img(3);
        if (dirs & ribi_t::north) {
            if (front == IMG_EMPTY)
                front = img(0);
            else
                back = img(0);
        }
        if (dirs & ribi_t::west) back = img(2);
        if (dirs & ribi_t::south) {
            if (back == IMG_EMPTY)
                back = img(1);
            else
                front = img(1);
        }
        return;
    }
    // The shift follows the 2:1 slant of a tile: an offset of 4 moves an image 8 sideways and 4 up
    // or down.
    const sint8 X = (sint8)(2 * desc->get_offset_left());
    const sint8 Y = desc->get_offset_left();
    // On the left side east goes to the back and west to the front. The back image is moved by the
    // object's own offsets, the front image by the after offsets. The shifts are added to what is
    // there, so the caller must have set the starting values before.
    if (dirs & ribi_t::east) {
        back = img(3);
        set_xoff((sint8)(get_xoff() + X));
        set_yoff((sint8)(get_yoff() - Y));
    }
    if (dirs & ribi_t::north) {
        if (back != IMG_EMPTY) {
            front = img(0);
            after_xoffset = (sint8)(after_xoffset - X);
            after_yoffset = (sint8)(after_yoffset - Y);
        } else {
            back = img(0);
            set_xoff((sint8)(get_xoff() - X));
            set_yoff((sint8)(get_yoff() - Y));
        }
    }
    if (dirs & ribi_t::west) {
        front = img(2);
        after_xoffset = (sint8)(after_xoffset - X);
        after_yoffset = (sint8)(after_yoffset + Y);
    }
    if (dirs & ribi_t::south) {
        if (front != IMG_EMPTY) {
            back = img(1);
            set_xoff((sint8)(get_xoff() + X));
            set_yoff((sint8)(get_yoff() + Y));
        } else {
            front = img(1);
            after_xoffset = (sint8)(after_xoffset + X);
            after_yoffset = (sint8)(after_yoffset + Y);
        }
    }
}

uint16 roadsign_t::private_image_index() const {
    uint16 i = (dir & ribi_t::north) ? 0 : 1;
    const uint8 active = welt ? welt->get_active_player_nr() : 0;
    // The second pair of images is for players who may pass: a gate with dir north gives 2 if the
    // active player's bit is set, otherwise 0.
    if (active < 16 && (get_player_mask() & (1u << active))) i += 2;
    return i;
}

void roadsign_t::calc_image() {
    set_flag(dirty);
    const grund_t* gr = welt ? welt->lookup(get_pos()) : nullptr;
    if (!gr || !desc) return;
    // The code below adds to these offsets, so without the reset each new calculation would push
    // the image further away.
    after_xoffset = 0;
    after_yoffset = 0;
    const bool left = left_placement();
    const sint8 X = (sint8)(2 * desc->get_offset_left());
    const sint8 Y = desc->get_offset_left();

    if (desc->is_private_way()) {
        image = desc->get_image_id(private_image_index());
        // A gate has one image and stands half way up a slope: a height step of 16 and a
        // difference of 1 raise it by 8.
        const slope_t::type h = gr->get_weg_hang();
        if (h != slope_t::flat)
            set_yoff((sint8)(-(env_t::pak_tile_height_step * slope_t::max_diff(h)) / 2));
        else
            set_yoff((sint8)-gr->get_weg_yoff());
        foreground_image = IMG_EMPTY;
        return;
    }

    // Must run before the shifts for the left side, which build on the y offsets set here.
    calc_slope_offsets(gr, left);

    if (!automatic) {
        image_id back = IMG_EMPTY;
        image_id front = IMG_EMPTY;
        set_xoff(0);
        place_dir_images(portal_dirs(gr, dir), 0, left, back, front);
        // Such a type has one image per tile, drawn at the back; a front image replaces whatever
        // was chosen there.
        if ((desc->get_flags() & roadsign_desc_t::ONLY_BACKIMAGE) && front != IMG_EMPTY) {
            back = front;
            front = IMG_EMPTY;
        }
        image = back;
        foreground_image = front;
        return;
    }

    // Traffic light: eight images for each of the two phases.
    const weg_t* road = gr->get_weg(road_wt);
    if (!road) {
        image = IMG_EMPTY;
        set_xoff(0);
        return;
    }
    // The unmasked directions are needed: a light belongs to the arms the road really has,
    // whatever directions a sign mask closes.
    const ribi_t::ribi r = road->get_ribi_unmasked();
    const uint16 b = (dir & ribi_t::north) ? 8 : 0;
    auto img = [&](uint16 i) { return desc->get_image_id((uint16)(b + i)); };
    const bool n = r & ribi_t::north, e = r & ribi_t::east, s = r & ribi_t::south, w = r & ribi_t::west;
    if (!left) {
        set_xoff(0);
        // South and east arms are served by the front image, west and north by the back one, with
        // a combined image where both exist. A full crossing thus shows images 4 and 5 of the
        // current block.
        if (s && e)
            foreground_image = img(4);
        else if (s)
            foreground_image = img(0);
        else if (e)
            foreground_image = img(2);
        if (w && n)
            image = img(5);
        else if (w)
            image = img(3);
        else if (n)
            image = img(1);
        else
            image = IMG_EMPTY;
        return;
    }
    // On the left the pairs change: north and east share the front image, west and south the back
    // one. A single arm uses its plain image, shifted to the other side of the road.
    if (n && e) {
        foreground_image = img(6);
    } else if (n) {
        foreground_image = img(1);
        after_xoffset = (sint8)(after_xoffset + X);
        after_yoffset = (sint8)(after_yoffset + Y);
    } else if (e) {
        foreground_image = img(2);
        after_xoffset = (sint8)(after_xoffset - X);
        after_yoffset = (sint8)(after_yoffset + Y);
    }
    if (w && s) {
        image = img(7);
        set_xoff(0);
    } else if (w) {
        image = img(3);
        set_xoff(X);
        set_yoff((sint8)(get_yoff() - Y));
    } else if (s) {
        image = img(0);
        set_xoff((sint8)-X);
        set_yoff((sint8)(get_yoff() - Y));
    } else {
        image = IMG_EMPTY;
        set_xoff(0);
    }
}

sync_result roadsign_t::sync_step(uint32 /*delta_t*/) {
    if (!desc || !welt) return SYNC_OK;
    if (desc->is_private_way()) {
        // Chosen anew in each step, because the image depends on the active player, who can change
        // without the sign being told.
        const uint16 i = private_image_index();
        if (i >= 2) mark_image_dirty(image, 0);
        image = desc->get_image_id(i);
        return SYNC_OK;
    }
    const uint32 cycle = (uint32)ticks_ns + (uint32)ticks_ow;
    // Both phases empty: no cycle, so the light keeps its current phase.
    if (cycle == 0) return SYNC_OK;
    // Time counts in units of 1024 ms. With two phases of 16 and no offset, tick 20480 is unit 20;
    // 20 % 32 is not below 16, so phase 1 is on. A different ticks_ offset shifts one light
    // against another.
    const uint32 p = ((welt->get_ticks() >> 10) + ticks_offset) % cycle;
    const uint8 new_state = p < ticks_ns ? 0 : 1;
    if (new_state != state) {
        state = new_state;
        // The phase decides the open directions, and calc_image picks its block of images from
        // dir, so dir has to be set first.
        dir = new_state == 0 ? (open_direction & 15) : (open_direction >> 4);
        calc_image();
    }
    return SYNC_OK;
}

// ---- drawing, texts, windows

void roadsign_t::display_after(int xpos, int ypos, sint8 clip_num) const {
    if (foreground_image == IMG_EMPTY) return;
    const int r = get_tile_raster_width();
    // The offsets are meant for a tile 64 pixels wide and are scaled to the current zoom: at a
    // width of 128 an offset of 8 becomes 16.
    xpos += (r * after_xoffset) >> 6;
    ypos += (r * after_yoffset) >> 6;
    const player_t* owner = get_owner();
    if (get_player_nr() == NO_OWNER) {
        display_normal(foreground_image, xpos, ypos, 0, true, get_flag(dirty), clip_num);
    } else if (show_owner && owner) {
        display_blend(foreground_image, xpos, ypos, 0,
                      color_idx_to_rgb(owner->get_player_color1() + 2) | 0x680000, true, true, clip_num);
    } else {
        display_color(foreground_image, xpos, ypos, (sint8)get_player_nr(), true, get_flag(dirty), clip_num);
    }
}

void roadsign_t::info(cbuffer_t& buf) const {
    obj_t::info(buf);
    if (!desc) return;
    if (!desc->is_private_way()) {
        buf.append(translator::translate("Roadsign"));
        buf.append("\n");
        if (desc->is_single_way()) buf.append(translator::translate("\nsingle way"));
        // Converts the internal speed to km/h by 5 / 64, with 31 added for rounding: 64 gives 351
        // >> 6 = 5.
        if (desc->get_min_speed() != 0)
            buf.printf("%s%d", translator::translate("\nminimum speed:"),
                       (desc->get_min_speed() * 5 + 31) >> 6);
        buf.printf("%s%u\n", translator::translate("\ndirection:"), (unsigned)dir);
        if (automatic) buf.append(translator::translate("\nSet phases:"));
        if (desc->is_single_way() && intersection_pos != koord3d::invalid)
            buf.printf("%s(%d,%d,%d)\n", translator::translate("intersection:"), intersection_pos.x,
                       intersection_pos.y, intersection_pos.z);
    }
    if (const char* maker = desc->get_copyright()) {
        buf.append("\n");
        buf.printf(translator::translate("Constructed by %s"), maker);
    }
}

void roadsign_t::show_info() {
    const ptrdiff_t magic = (ptrdiff_t)this;
    // Gates are tested before automatic signs, since a gate can be automatic too and would
    // otherwise open the traffic light window.
    if (desc && desc->is_private_way()) {
        create_win(new privatesign_info_t(this), w_info, magic);
        return;
    }
    if (automatic) {
        create_win(new trafficlight_info_t(this), w_info, magic);
        return;
    }
    if (desc && desc->is_single_way()) {
        intersection_pos = get_intersection();
        if (intersection_pos != koord3d::invalid) {
            lane_affinity &= (uint8)~4;
            create_win(new onewaysign_info_t(this), w_info, magic);
            return;
        }
        // Without an intersection there is no lane choice to offer. The value goes back to 4, the
        // default for files that lack the field, and the plain window opens below.
        lane_affinity = 4;
    } else if (desc && (desc->get_flags() & SIGNAL_KINDS) && desc->is_choose_sign()) {
        // The type is checked before the cast: a signal descriptor may sit on an object that is a
        // mere roadsign_t.
        if (get_typ() == signal) {
            create_win(new signal_info_t(static_cast<signal_t*>(this)), w_info, magic);
            return;
        }
        dbg->error("roadsign_t::show_info", "roadsign %s should be a signal but is not!",
                   get_pos().get_str());
    }
    obj_t::show_info();
}

koord3d roadsign_t::get_intersection() const {
    const grund_t* gr = welt ? welt->lookup(get_pos()) : nullptr;
    const weg_t* road = gr ? gr->get_weg(road_wt) : nullptr;
    if (!road) return koord3d::invalid;
    // Starts on the side away from dir: on a north-south road a sign with dir north leaves south.
    // If not exactly one direction remains, the search ends at once.
    ribi_t::ribi c = road->get_ribi_unmasked() & ~dir;
    // The limit ends the search on a ring road, which has neither an end nor a junction.
    for (int step = 0; step < 500; step++) {
        if (!ribi_t::is_single(c)) return koord3d::invalid;
        grund_t* to = nullptr;
        if (!gr->get_neighbour(to, road_wt, c)) return koord3d::invalid;
        const strasse_t* next = static_cast<const strasse_t*>(to->get_weg(road_wt));
        if (!next || next->get_overtaking_mode() > oneway_mode) return koord3d::invalid;
        const ribi_t::ribi nr = next->get_ribi_unmasked();
        if (nr == ribi_t::all || ribi_t::is_threeway(nr)) return to->get_pos();
        // Goes on through the arm it did not come from: moving north into a tile with arms south
        // and east, south is removed and east remains.
        c = nr & ~ribi_t::backward(c);
        gr = to;
    }
    return koord3d::invalid;
}

// ---- savegame

void roadsign_t::rdwr(loadsave_t* file) {
    file->start_tag("roadsign_t");
    obj_t::rdwr(file);
    rdwr_fields(file);
    file->end_tag("roadsign_t");
}

void roadsign_t::rdwr_fields(loadsave_t* file) {
    // Saving and loading share this sequence, so the order of the fields is the file format. A
    // field missing from an older file gets its default in the loading branch.
    if (extended(file, 120005))
        file->rdwr_byte(lane_affinity);
    else if (file->is_loading())
        lane_affinity = 4;

    // These files hold a single byte here, which is read and thrown away; both phases then last 16
    // units.
    if (file->get_version_int() <= 102002) {
        uint8 dummy = 0;
        file->rdwr_byte(dummy);
        if (file->is_loading()) ticks_ns = ticks_ow = 16;
    } else {
        file->rdwr_byte(ticks_ns);
        file->rdwr_byte(ticks_ow);
    }
    if (file->get_version_int() > 110006)
        file->rdwr_byte(ticks_offset);
    else if (file->is_loading())
        ticks_offset = 0;

    if (extended(file, 120006))
        file->rdwr_byte(open_direction);
    else if (file->is_loading())
        open_direction = 0xA5;

    uint8 s = state;
    file->rdwr_byte(s);
    uint8 d = dir;
    file->rdwr_byte(d);
    if (file->is_loading()) {
        // The masks keep the loaded values within two and four bits, whatever the byte contains.
        state = s & 3;
        dir = d & 15;
        // Files up to this version store the opposite direction.
        if (file->get_version_int() <= 88999) dir = ribi_t::backward(dir);
    }

    if (file->get_QELT_version() > 21)
        file->rdwr_bool(guide_signal);
    else if (file->is_loading())
        guide_signal = false;

    if (file->is_saving()) {
        const char* name = desc ? desc->get_name() : "";
        file->rdwr_str(name);
        return;
    }
    char name[128];
    // Gives a defined, empty name should the read fail.
    name[0] = 0;
    file->rdwr_str(name, sizeof(name));
    if (file->is_error()) return;
    desc = find_desc(name);
    if (!desc) {
        // Tries the name under which a renamed type is known today. If that fails too, the name is
        // reported as missing, and a plain sign without a type is dropped by load_roadsign.
        desc = find_desc(translator::compatibility_name(name));
        if (desc) {
            dbg->warning("roadsign_t::rwdr", "roadsign/signal %s at %d,%d replaced by %s", name, get_pos().x,
                         get_pos().y, desc->get_name());
        } else {
            dbg->warning("roadsign_t::rwdr",
                         "description %s for roadsign/signal at %d,%d not found! (may be ignored)", name,
                         get_pos().x, get_pos().y);
            if (welt) welt->add_missing_paks(name, karte_t::MISSING_SIGN);
        }
    }
    // Has to wait until the type is known, as it overwrites the phase times read above with a
    // player mask. 0xFD clears bit 1, so player 1 is the one shut out.
    if (desc && desc->is_private_way() && file->get_version_int() <= 110006) {
        // Old private roads let everybody pass except the public company.
        ticks_ns = 0xFD;
        ticks_ow = 0xFF;
    }
}
