/*
 * Keeps one level of a map square: its place and slope, the list of objects on it, up to two ways,
 * a stop and a text. Ways stand at the front of the object list, and two flags say how many there
 * are, so list and flags must change together. Loading fills the ground step by step in the order
 * of the file and also sets heights and climate of the square. Building and removing ways keeps
 * neighbours, crossings, wires and bookings in step, and get_neighbour joins grounds by the height
 * of their common edge.
 */
#include "boden/grund.h"

#include "jordepot.h"

#include <cstdlib>
#include <cstring>

#include "boden/boden.h"
#include "boden/wege/weg.h"
#include "dataobj/crossing_logic.h"
#include "descriptor/crossing_desc.h"
#include "descriptor/way_desc.h"
#include "obj/crossing.h"
#include "obj/groundobj.h"
#include "obj/bruecke.h"
#include "descriptor/bridge_desc.h"
#include "descriptor/ground_desc.h"
#include "obj/label.h"
#include "gui/reliefkarte.h"
#include "boden/wege/monorail.h"
#include "boden/wege/strasse.h"
#include "bauer/wegbauer.h"
#include "obj/roadsign.h"
#include "obj/tunnel.h"
#include "obj/wayobj.h"
#include "descriptor/groundobj_desc.h"
#include "descriptor/roadsign_desc.h"
#include "descriptor/tunnel_desc.h"
#include "descriptor/way_obj_desc.h"
#include "player/jorplay.h"
#include "dataobj/environment.h"
#include "gui/grund_info.h"
#include "gui/jorwin.h"
#include "dataobj/freelist.h"
#include "dataobj/loadsave.h"
#include "dataobj/translator.h"
#include "jordebug.h"
#include "jorhalt.h"
#include "jorplan.h"
#include "jorworld.h"
#include "tpl/inthashtable_tpl.h"
#include "utils/cbuffer.h"
#include "jorteardown.h"

static_assert(sizeof(void*) != 8 || sizeof(grund_t) <= 32, "a ground must stay within 32 bytes");

const uint8 grund_t::offsets[4] = {0, 1, 2, 2};
bool grund_t::show_grid = false;
uint8 grund_t::underground_mode = grund_t::ugm_none;
sint8 grund_t::underground_level = 127;
bool grund_t::double_grounds = true;
// A reference to the global world pointer, so it follows when another world is set or the pointer
// becomes null.
karte_t*& grund_t::welt = karte_t::world;

namespace {

// Every text on the map, keyed by position; owns its texts (C allocator).
inthashtable_tpl<sint64, char*> ground_texts;

// Rebuilds the table with every key turned by f.
template <typename F>
void rekey_texts(F f) {
    // The turned entries gather in a second table, since a new key put straight back could meet an
    // old one still waiting for its turn.
    inthashtable_tpl<sint64, char*> tmp;
    while (!ground_texts.empty()) {
        const auto it = ground_texts.begin();
        const sint64 key = it->key;
        char* text = ground_texts.remove(key);
        // The inverse of get_ground_text_key: x in the low bits, y from bit 16, height from bit
        // 32. The key 0x200050007 is x 7, y 5, height 2.
        const koord3d k((sint16)(key & 0x7FFF), (sint16)((key >> 16) & 0x7FFF), (sint8)(key >> 32));
        // Two texts on one key cannot both stay; the later one is freed, as the table did not take
        // it.
        if (!tmp.put(grund_t::get_ground_text_key(f(k)), text)) free(text);
    }
    while (!tmp.empty()) {
        const sint64 key = tmp.begin()->key;
        ground_texts.put(key, tmp.remove(key));
    }
}

} // namespace

slope_t::type grund_t::slope_from_corner_mask(uint32 mask) {
    // Bits 0 to 3 stand for sw, se, ne and nw and become the digits worth 1, 3, 9 and 27. Mask 12
    // gives 9 + 27 = 36, doubled to 72 when the pak set's conversion factor is 2.
    const int s = (mask & 1) + 3 * ((mask >> 1) & 1) + 9 * ((mask >> 2) & 1) + 27 * ((mask >> 3) & 1);
    return (slope_t::type)(s * env_t::pak_height_conversion_factor);
}

uint8 grund_t::corner_mask(slope_t::type s) {
    // Just whether a corner is raised survives, not how far: 36 and 72 both give mask 12.
    return (uint8)((s % 3 ? 1 : 0) | ((s / 3) % 3 ? 2 : 0) | ((s / 9) % 3 ? 4 : 0) | (s / 27 ? 8 : 0));
}

void* grund_t::operator new(size_t size) {
    return freelist_t::gimme_node(size);
}

void grund_t::operator delete(void* p, size_t size) {
    // The node must go back with the size it was taken with. The virtual destructor makes the
    // language pass the size of the real class here, even when the delete goes through a grund_t
    // pointer.
    freelist_t::putback_node(size, p);
}

grund_t::grund_t(koord3d p)
    : this_halt(), imageid(IMG_EMPTY), pos(p, (uint8)slope_t::flat), back_imageid(0), flags(dirty) {}

grund_t::~grund_t() {
    // While the whole world is torn down, the window, the text and the stop are left alone;
    // clear_texts can release all texts in one go.
    if (world_teardown_t::active()) return;
    destroy_win((ptrdiff_t)this);
    if (get_flag(has_text)) {
        // The text is found through the position, so it has to be released while pos is still the
        // one it was stored under.
        free(ground_texts.remove(get_ground_text_key(pos)));
        clear_flag(has_text);
    }
    if (is_halt() && this_halt.is_bound()) this_halt->rem_grund(this);
}

void grund_t::open_info_window() {
    if (env_t::ground_info || hat_wege()) grund_info_t::open_for(this);
}

sint8 grund_t::get_hoehe(int corner) const {
    // The corner is named by the weight of its digit in the slope. With height 3 and slope 36,
    // corner 9 gives 4 and corner 1 gives 3; other arguments give the base height.
    switch (corner) {
    case 1:
        return (sint8)(pos.z + pos.spare % 3);
    case 3:
        return (sint8)(pos.z + (pos.spare / 3) % 3);
    case 9:
        return (sint8)(pos.z + (pos.spare / 9) % 3);
    case 27:
        return (sint8)(pos.z + pos.spare / 27);
    default:
        return pos.z;
    }
}

void grund_t::calc_image() {
    objlist.calc_image();
    calc_image_internal(false);
}

void grund_t::calc_image_but(const obj_t* current) {
    // As the list's own pass: an object leaving the list moves the next into its place.
    for (uint8 i = 0; i < objlist.get_top();) {
        obj_t* o = objlist.bei(i);
        if (o != current) o->calc_image();
        if (i < objlist.get_top() && objlist.bei(i) == o) i++;
    }
    calc_image_internal(false);
}

// ---------------------------------------------------------------- texts

void grund_t::set_text(const char* text) {
    const sint64 key = get_ground_text_key(pos);
    if (text) {
        // The copy is made before the old text is freed, so a caller may pass in the very pointer
        // that get_text returned.
        char* copy = strdup(text);
        free(ground_texts.remove(key));
        ground_texts.put(key, copy);
        set_flag(has_text);
    } else {
        if (!get_flag(has_text)) return;
        free(ground_texts.remove(key));
        clear_flag(has_text);
    }
    set_flag(dirty);
    if (welt) welt->set_dirty();
}

const char* grund_t::get_text() const {
    if (!get_flag(has_text)) return nullptr;
    const char* t = ground_texts.get(get_ground_text_key(pos));
    // The flag may outlive the table entry, for instance after clear_texts; callers then get a
    // placeholder and not null.
    return t ? t : "undef";
}

void grund_t::finish_rotate90() {
    // Turning a ground changes its position but not the key of its text, so this has to run once
    // for the whole table. It needs the same map height that rotate90 used for the grounds, or the
    // texts end up under other keys.
    const sint16 y_size = welt ? (sint16)(welt->get_size().y - 1) : 0;
    rekey_texts([y_size](koord3d k) {
        k.rotate90(y_size);
        return k;
    });
}

void grund_t::enlarge_map(sint16, sint16) {
    // Positions stay as they are when the map grows, so the keys come out the same and the two
    // sizes play no part.
    rekey_texts([](koord3d k) { return k; });
}

// The flags of the grounds are not touched. A ground that lives on still has has_text set.
void grund_t::clear_texts() {
    while (!ground_texts.empty()) free(ground_texts.remove_first());
}

// ---------------------------------------------------------------- stops

void grund_t::set_halt(halthandle_t halt) {
    if (halt.is_bound()) {
        // On water, on a canal or on a surface square of water climate, just a stop with a dock is
        // accepted. Any other stop falls through to the end, which also drops a stop the ground
        // had before, as an unbound handle does.
        bool needs_dock = is_water() || get_weg_ribi(water_wt) != 0;
        if (!needs_dock && ist_karten_boden() && welt) {
            const planquadrat_t* pl = welt->access(pos.get_2d());
            needs_dock = pl && pl->get_climate() == water_climate;
        }
        if (!needs_dock || (halt->get_station_type() & haltestelle_t::dock)) {
            this_halt = halt;
            set_flag(is_halt_flag);
            set_flag(dirty);
            return;
        }
    }
    this_halt = halthandle_t();
    clear_flag(is_halt_flag);
    set_flag(dirty);
}

halthandle_t grund_t::get_halt() const {
    return is_halt() ? this_halt : halthandle_t();
}

// ---------------------------------------------------------------- objects and ways

weg_t* grund_t::get_weg_nr(int i) const {
    // The flags vouch for what stands at list places 0 and 1, and the cast relies on them. A flag
    // set without its way in the list would turn some other object into a way.
    if ((i == 0 && get_flag(has_way1)) || (i == 1 && get_flag(has_way2))) {
        return static_cast<weg_t*>(objlist.bei((uint8)i));
    }
    return nullptr;
}

obj_t* grund_t::find_building() const {
    for (uint8 i = first_obj_index(); i < objlist.get_top(); i++) {
        obj_t* o = objlist.bei(i);
        const obj_t::typ t = o->get_typ();
        if (t == obj_t::gebaeude) return o;
        // The search ends at the first tree, which relies on the list keeping buildings ahead of
        // trees.
        if (t == obj_t::baum) return nullptr;
    }
    return nullptr;
}

weg_t* grund_t::find_weg(waytype_t typ) const {
    weg_t* w0 = get_weg_nr(0);
    if (!w0) return nullptr;
    const waytype_t t0 = w0->get_waytype();
    // Ways are ordered by type: a type below the first is not here at all.
    if (typ < t0 && typ != any_wt) return nullptr;
    // With any_wt the first way is enough. A second way is returned just for its exact type.
    if (typ == t0 || (typ == any_wt && t0 > 0)) return w0;
    weg_t* w1 = get_weg_nr(1);
    return w1 && w1->get_waytype() == typ ? w1 : nullptr;
}

ribi_t::ribi grund_t::get_weg_ribi(waytype_t typ) const {
    const weg_t* w = get_weg(typ);
    return w ? w->get_ribi() : (ribi_t::ribi)ribi_t::none;
}

ribi_t::ribi grund_t::get_weg_ribi_unmasked(waytype_t typ) const {
    const weg_t* w = get_weg(typ);
    return w ? w->get_ribi_unmasked() : (ribi_t::ribi)ribi_t::none;
}

void grund_t::take_obj_from(grund_t* other) {
    while (obj_t* o = other->obj_remove_top()) {
        // Objects change owner one by one. One that this list refuses belongs to nobody any more
        // and is deleted.
        if (!objlist.add(o)) {
            o->set_flag(obj_t::not_on_map);
            delete o;
        }
    }
    // The way flags follow once the ways themselves have moved, and the other ground loses them,
    // so neither claims a way it does not hold.
    or_flags(other->load_flags() & (has_way1 | has_way2));
    other->and_flags((uint8) ~(has_way1 | has_way2));
}

void grund_t::sort_trees() {
    if (get_typ() != boden) return;
    uint8 trees = 0, last = 0;
    for (uint8 i = 0; i < objlist.get_top(); i++) {
        if (objlist.bei(i)->get_typ() == obj_t::baum) {
            trees++;
            last = i;
        }
    }
    // The trees lie next to each other, so the last one and the count give the start: with trees
    // at places 2, 3 and 4 it is 4 - 3 + 1 = 2.
    if (trees > 1) objlist.sort_trees((uint8)(last - trees + 1), trees);
}

void grund_t::info(cbuffer_t& buf) const {
    if (!is_water()) {
        if (const weg_t* w = get_weg_nr(0)) {
            // On a bridge or in a tunnel the name of the way is left out; the maker shown below is
            // then that of the bridge or tunnel.
            if (!ist_tunnel() && !ist_bruecke()) {
                buf.append(translator::translate(w->get_name()));
                buf.append("\n");
            }
            w->info(buf);
            const char* maker = nullptr;
            if (ist_tunnel()) {
                const tunnel_t* tunnel = dynamic_cast<const tunnel_t*>(suche_obj(obj_t::tunnel));
                if (tunnel && tunnel->get_desc()) maker = tunnel->get_desc()->get_copyright();
            } else if (ist_bruecke()) {
                const bruecke_t* bridge = dynamic_cast<const bruecke_t*>(suche_obj(obj_t::bruecke));
                if (bridge && bridge->get_desc()) maker = bridge->get_desc()->get_copyright();
            }
            if (maker && *maker) {
                buf.printf(translator::translate("Constructed by %s"), maker);
                buf.append("\n");
            }
            buf.append("\n");
            if (const weg_t* second = get_weg_nr(1)) {
                buf.append(translator::translate(second->get_name()));
                buf.append("\n");
                second->info(buf);
                buf.append("\n");
                if (ist_uebergang()) {
                    if (const obj_t* cr = suche_obj(obj_t::crossing)) cr->info(buf);
                }
            }
        }
    }
    const planquadrat_t* plan = welt ? welt->access(pos.get_2d()) : nullptr;
    const char* climate_name = ground_desc_t::get_climate_name_from_bit(plan ? (uint8)plan->get_climate()
                                                                             : (uint8)temperate_climate);
    // The ground's name is a key ("Boden", "Tunnelboden") like the window title made from it.
    buf.printf("%s\n%s", translator::translate(get_name()),
               translator::translate(climate_name ? climate_name : ""));
}

void grund_t::rotate90() {
    koord3d turned = pos;
    turned.rotate90(welt ? (sint16)(welt->get_size().y - 1) : 0);
    pos = turned;
    // The slope lives in the spare byte of the position and has to be turned apart from the
    // coordinates.
    pos.spare = (uint8)slope_t::rotate90((slope_t::type)pos.spare);
    if (objlist.get_top() == objlist_t::MAX_OBJECTS) {
        dbg->warning("grund_t::rotate90()", "Too many stuff on (%s)", pos.get_str());
    }
    for (uint8 i = 0; i < objlist.get_top(); i++) objlist.bei(i)->rotate90();
    // The objects have turned with the tile, so the order of the trees in the list is worked out
    // again.
    sort_trees();
}

// ---------------------------------------------------------------- savegame

void grund_t::rdwr(loadsave_t* file) {
    file->start_tag("grund_t");
    const koord k = pos.get_2d();
    const bool loading = file->is_loading();
    // Loading reads both heights from the record: only saving works them out.
    sint8 z_w = loading ? 0 : welt->get_water_hgt(k);
    sint8 z = pos.z;
    // For ground at or under the water the height of the bed is saved, not that of the surface.
    // With water at 0 and the bed at -2, the record holds -2 and 0; loading puts a water ground
    // back at 0 and the grid at -2.
    if (!loading && (get_typ() == boden || get_typ() == wasser) && pos.z <= z_w &&
        welt->lookup_hgt(k) <= z_w) {
        z = welt->lookup_hgt(k);
    }

    if (file->is_version_less(101, 0)) {
        koord3d p = pos;
        p.rdwr(file);
        // The square decides where its grounds are; only the height comes from the record.
        z = p.z;
        pos.z = p.z;
        z_w = welt->get_groundwater();
    } else if (file->is_version_less(112, 7)) {
        file->rdwr_byte(z);
        z_w = welt->get_groundwater();
        if (loading) {
            pos.z = is_water() ? z_w : z;
            if (!is_water()) {
                // Older heights count in single steps and are stretched to those of the pak set: 3
                // becomes 6 with a factor of 2. Water takes the groundwater level instead.
                pos.z = (sint8)(pos.z * env_t::pak_height_conversion_factor);
                z = (sint8)(z * env_t::pak_height_conversion_factor);
            }
        }
    }
    // Loading, heights, climate, an empty text and the slope at once: nearly every ground of a
    // map has no text. A ground with one is read value by value.
    const uint8* fixed = loading && file->is_version_atleast(112, 7) ? file->peek(6) : nullptr;
    // Bytes 3 and 4 are the length of the text. If either is set, the six bytes do not end with
    // the slope and the slow path has to read them.
    if (fixed && (fixed[3] | fixed[4]) != 0) fixed = nullptr;
    if (file->is_version_atleast(112, 7)) {
        if (fixed) {
            z = (sint8)fixed[0];
            z_w = (sint8)fixed[1];
        } else {
            file->rdwr_byte(z);
            file->rdwr_byte(z_w);
        }
    }

    planquadrat_t* pl = welt->access(k);
    if (file->is_version_atleast(112, 7)) {
        // The low three bits carry the climate and the upper four its corners; bit 3 is masked out
        // on saving. 0x52 means climate 2 with corners 5.
        uint8 climate_byte = pl ? (uint8)(pl->get_climate_data() & ~8) : 0;
        if (fixed) {
            climate_byte = fixed[2];
        } else {
            file->rdwr_byte(climate_byte);
        }
        if (loading) {
            // The first ground of a square that is not water must not lie below the water level:
            // height -1 with water at 0 puts it at 0. z keeps the stored height for the grid
            // points further down.
            if (!is_water() && pl && !pl->get_kartenboden() && z < z_w)
                pos.z = z_w;
            else
                pos.z = is_water() ? z_w : z;
            if (pl) {
                pl->set_climate((climate)(climate_byte & 7));
                pl->set_climate_corners(climate_byte >> 4);
            }
        }
    }

    if (!fixed) {
        // On saving this points into the table and stays untouched. On loading the file hands over
        // a string of its own, which set_text copies, so it is freed here.
        const char* text = get_text();
        file->rdwr_str(text);
        if (loading) {
            if (text && *text) set_text(text);
            free(const_cast<char*>(text));
        }
    }

    bool old_label = false;
    if (file->is_version_less(99, 7)) file->rdwr_bool(old_label);
    sint8 old_owner = -1;
    if (file->is_version_less(99, 5)) file->rdwr_byte(old_owner);

    if (file->is_version_atleast(88, 9)) {
        // Older files hold one bit for each raised corner here, newer ones the slope itself.
        uint8 sl = file->is_version_less(112, 7) ? corner_mask((slope_t::type)pos.spare) : pos.spare;
        if (fixed) {
            sl = fixed[5];
            // The six bytes were only peeked at until now. A read from the file between the peek
            // and this skip would get the wrong bytes.
            file->skip(6);
        } else {
            file->rdwr_byte(sl);
        }
        if (loading) {
            if (file->is_version_less(112, 7)) sl = (uint8)slope_from_corner_mask(sl);
            // The steepest value is 2 + 6 + 18 + 54 = 80; a larger one would give corner digits
            // out of range.
            if (sl >= 81) {
                file->set_error("grund_t::rdwr()", "slope %i at %s is out of range", sl, pos.get_str());
                sl = 0;
            }
            pos.spare = sl;
        }
    } else if (loading) {
        pos.spare = slope_t::flat;
    }
    if (loading && !double_grounds) {
        // Without double slopes each corner is cut to one level, so 72 becomes 36.
        const int sw = pos.spare % 3, se = (pos.spare / 3) % 3, ne = (pos.spare / 9) % 3, nw = pos.spare / 27;
        pos.spare = (uint8)((sw > 1 ? 1 : sw) + 3 * (se > 1 ? 1 : se) + 9 * (ne > 1 ? 1 : ne) +
                            27 * (nw > 1 ? 1 : nw));
    }

    if (loading && pl) {
        // A water ground recorded above its water level gets its grid points at the water level
        // and not at the stored height.
        const bool flood = is_water() && z_w < z;
        auto corner = [&](int digit) { return (sint8)(flood ? z_w : z + digit); };
        const koord size = welt->get_size();
        // A square sets the grid point of its nw corner, and its neighbours to the east and south
        // supply the others. The last column and row have no such neighbours, so they set the
        // outer points themselves.
        welt->set_grid_hgt(k, corner(pos.spare / 27));
        if (k.x == size.x - 1) welt->set_grid_hgt(k + koord(1, 0), corner((pos.spare / 9) % 3));
        if (k.y == size.y - 1) welt->set_grid_hgt(k + koord(0, 1), corner(pos.spare % 3));
        if (k.x == size.x - 1 && k.y == size.y - 1)
            welt->set_grid_hgt(k + koord(1, 1), corner((pos.spare / 3) % 3));
        welt->set_water_hgt(k, z_w);
    }

    if (file->is_saving()) {
        for (int i = 0; i < 2; i++) {
            if (weg_t* w = get_weg_nr(i)) {
                // The type goes ahead of the way, because rdwr_ways picks the reader by it; -1
                // closes the list.
                file->wr_obj_id((sint16)w->get_waytype());
                w->rdwr(file);
            }
        }
        file->wr_obj_id(-1);
    } else if (const uint8* p = file->is_version_atleast(110, 1) ? file->peek(2) : nullptr;
               p && p[0] == 0xFF && p[1] == 0) {
        // No way and no object, as on most grounds of a map: the way list's end and the object
        // count at once.
        file->skip(2);
        // A ground being read is not shared yet: a plain write in place of a locked one.
        flags = (uint8)(flags | dirty);
        if (loading) finish_loaded_objects(old_label);
        file->end_tag("grund_t");
        return;
    } else if (!file->is_error()) {
        rdwr_ways(file, old_owner);
    }

    if (loading)
        flags = (uint8)(flags | dirty);
    else
        set_flag(dirty);
    if (!file->is_error()) objlist.rdwr(file, pos);
    // A missing crossing can be told from one still to come only after the object list has been
    // read.
    if (loading && !file->is_error()) finish_loaded_objects(old_label);
    file->end_tag("grund_t");
}

void grund_t::finish_loaded_objects(bool old_label) {
    if (old_label) {
        // Old games marked labels with a flag; the text is already the ground's. Loading books
        // nothing, so the label gets its owner only once it stands.
        label_t* label = new label_t(pos, nullptr, nullptr);
        label->set_player_nr(0);
        if (!objlist.add(label)) {
            label->set_flag(obj_t::not_on_map);
            delete label;
        }
    }
    // Two ways that cross need a crossing object. One that the file lacks is made from the types
    // and speeds of both ways.
    if (has_two_ways() && ist_uebergang() && !suche_obj(obj_t::crossing)) {
        const weg_t* w0 = get_weg_nr(0);
        const weg_t* w1 = get_weg_nr(1);
        const crossing_desc_t* cr_desc = crossing_logic_t::get_crossing(
            w0->get_waytype(), w1->get_waytype(), w0->get_max_speed(), w1->get_max_speed(), 0);
        if (!cr_desc) {
            dbg->fatal("crossing_t::crossing_t()", "requested for waytypes %i and %i but nothing defined!",
                       w0->get_waytype(), w1->get_waytype());
        }
        const weg_t* second = get_weg(cr_desc->get_waytype(1));
        // The crossing is laid by the second way type of its description, which need not be the
        // second way in the list.
        const uint8 ns = second && ribi_t::is_straight_ns(second->get_ribi_unmasked()) ? 1 : 0;
        // The crossing joins its logic in finish_rd, once the neighbours are read too.
        crossing_t* cr = new crossing_t(w0->get_owner(), pos, cr_desc, ns);
        if (!objlist.add(cr)) {
            cr->set_flag(obj_t::not_on_map);
            delete cr;
        }
    }
}

// Callers must go on with the returned way, since the one passed in may have been deleted and
// replaced.
weg_t* grund_t::repair_loaded_way(weg_t* w, sint16 wt) {
    const way_desc_t* desc = w->get_desc();
    if (wt == track_wt && desc && desc->get_waytype() == monorail_wt) {
        dbg->warning("grund_t::rdwr()", "converting railroad to monorail at (%i,%i)", pos.x, pos.y);
        monorail_t* mono = new monorail_t();
        mono->set_desc(monorail_t::default_monorail);
        mono->set_desc(desc);
        // Speed and directions are carried over by hand, because the new way knows nothing of the
        // one it replaces.
        mono->set_max_speed(w->get_max_speed());
        mono->set_ribi(w->get_ribi_unmasked());
        w->set_flag(obj_t::not_on_map);
        delete w;
        return mono;
    }
    if (wt == tram_wt && desc && desc->get_styp() != type_tram) {
        // A tram track with the look of another system gets a tram type for its speed; if there is
        // none, it keeps what it has.
        if (const way_desc_t* tram = way_builder_t::weg_search(tram_wt, w->get_max_speed(), 0, type_tram)) {
            w->set_desc(tram);
        }
    }
    const strasse_t* road = wt == road_wt ? dynamic_cast<const strasse_t*>(w) : nullptr;
    if (road) {
        const int mode = road->get_overtaking_mode();
        if (mode < halt_mode || mode > inverted_mode) {
            // The mode is just reported and left as it is.
            dbg->error("grund_t::rdwr()", "Road %s has illegal overtaking mode %d.", pos.get_str(), mode);
        }
    }
    return w;
}

void grund_t::rdwr_ways(loadsave_t* file, sint8 old_owner) {
    for (int n = 0; !file->is_error(); n++) {
        const sint16 wt = file->rd_obj_id();
        if (wt == -1 || file->is_error()) return;
        if (wt == water_wt && file->is_version_less(87, 0)) {
            uint8 d8 = 0;
            sint16 d16 = 0;
            sint32 d32 = 0;
            // The old dock record is read value by value and thrown away, so that the next way
            // type is found at the right place.
            file->rdwr_byte(d8);
            file->rdwr_short(d16);
            for (int i = 0; i < 4; i++) file->rdwr_long(d32);
            dbg->message("grund_t::rdwr()", "at (%i,%i) dock ignored", pos.x, pos.y);
            continue;
        }
        switch (wt) {
        case road_wt:
        case track_wt:
        case water_wt:
        case monorail_wt:
        case maglev_wt:
        case tram_wt:
        case narrowgauge_wt:
        case air_wt:
            break;
        default:
            dbg->error("grund_t::rdwr()", "invalid waytype %i!", wt);
            // The length of an unknown record cannot be told, so the reading has to stop; skipping
            // it is not possible.
            file->set_error("grund_t::rdwr()", "invalid waytype %i at %s", wt, pos.get_str());
            return;
        }
        weg_t::reader_t reader = weg_t::get_reader((waytype_t)wt);
        if (!reader) {
            dbg->error("grund_t::rdwr()", "way type %i cannot be read", wt);
            file->set_error("grund_t::rdwr()", "way type %i at %s cannot be read", wt, pos.get_str());
            return;
        }
        weg_t* w = reader(file);
        if (!w) continue;
        if (!file->is_error()) w = repair_loaded_way(w, wt);
        // By now the record has been read in full, so a surplus way, or one on a foundation, can
        // be dropped and the loop goes on with the next.
        if (file->is_error() || n >= 2 || get_typ() == fundament) {
            if (n >= 2) dbg->error("grund_t::rdwr()", "third way at %s dropped", pos.get_str());
            if (get_typ() == fundament)
                dbg->error("grund_t::rdwr()", "removing way from foundation at %i,%i", pos.x, pos.y);
            w->set_flag(obj_t::not_on_map);
            delete w;
            continue;
        }
        w->set_pos(pos);
        // The oldest files name one owner for the ground and not for the way; its low four bits
        // are used.
        if (old_owner != -1) w->set_player_nr((uint8)(old_owner & 15));
        if (!objlist.add(w)) {
            w->set_flag(obj_t::not_on_map);
            delete w;
            continue;
        }
        // The order matters: the second flag is set if the first was there before. Swapped, a
        // single way would already raise both flags.
        if (get_flag(has_way1)) set_flag(has_way2);
        set_flag(has_way1);
    }
}

// ---------------------------------------------------------------- building and finding ways

uint8 grund_t::get_styp(waytype_t typ) const {
    const weg_t* w = get_weg(typ);
    return w && w->get_desc() ? (uint8)w->get_desc()->get_styp() : (uint8)type_flat;
}

bool grund_t::ist_uebergang() const {
    const weg_t* w1 = get_weg_nr(1);
    // Ways are ordered by type, so a tram track on a road is the second one, and that pair does
    // not count as a crossing.
    return w1 && w1->get_desc() && w1->get_desc()->get_styp() != type_tram;
}

sint32 grund_t::get_max_speed() const {
    const weg_t* w0 = get_weg_nr(0);
    if (!w0) return 0;
    const weg_t* w1 = get_weg_nr(1);
    // Where two ways share the ground, the slower one sets the limit.
    return w1 && w1->get_max_speed() < w0->get_max_speed() ? w1->get_max_speed() : w0->get_max_speed();
}

obj_t* grund_t::get_wayobj(waytype_t wt) const {
    // Trams and railways share their overhead wires, so both types are compared as track.
    const waytype_t want = wt == tram_wt ? track_wt : wt;
    for (uint8 i = 0; i < objlist.get_top(); i++) {
        obj_t* o = objlist.bei(i);
        if (!o || o->get_typ() != obj_t::wayobj) continue;
        const waytype_t own = o->get_waytype() == tram_wt ? track_wt : o->get_waytype();
        if (own == want) return o;
    }
    return nullptr;
}

sint8 grund_t::get_vmove(ribi_t::ribi ribi) const {
    sint8 h = pos.z;
    const slope_t::type way_slope = get_weg_hang();
    if (way_slope != slope_t::flat) {
        // The ne corner belongs to the northern and the eastern edge, the sw corner to the other
        // two, so one digit is enough. At height 3 with way slope 36, north gives 4 and south 3.
        h = (sint8)(h + ((ribi & (ribi_t::north | ribi_t::east)) ? (way_slope / 9) % 3 : way_slope % 3));
    }
    // On a bridge head whose way does not follow the terrain, the way runs at the top of the
    // slope: one level higher, or two for slopes that are multiples of 8. Height 3 with ground
    // slope 72 and a flat way gives 5.
    if (ist_bruecke() && way_slope != pos.spare && pos.spare != slope_t::flat) {
        h++;
        if (pos.spare % 8 == 0) h++;
    }
    return h;
}

void grund_t::delete_obj(obj_t* obj) {
    objlist.remove(obj);
    // The object has already left the list, and the flag tells it so before it is destroyed.
    obj->set_flag(obj_t::not_on_map);
    delete obj;
}

sint64 grund_t::remove_trees() {
    sint64 cost = 0;
    // Each removal changes the list, so the search starts afresh until it finds nothing more.
    while (obj_t* tree = suche_obj(obj_t::baum)) {
        set_flag(dirty);
        delete_obj(tree);
        cost -= welt ? welt->get_settings().get_cst_remove_tree() : 0;
    }
    while (obj_t* o = suche_obj(obj_t::groundobj)) {
        const groundobj_t* decoration = dynamic_cast<const groundobj_t*>(o);
        if (const groundobj_desc_t* desc = decoration ? decoration->get_desc() : nullptr)
            cost += desc->get_price();
        delete_obj(o);
    }
    return cost;
}

sint64 grund_t::neuen_weg_bauen(weg_t* weg, ribi_t::ribi ribi, player_t* player) {
    // The result 0 also means that a way of this type is here already. The new one is then not
    // taken over and stays with the caller, as it does with the result -1.
    if (get_weg(weg->get_waytype())) return 0;
    sint64 cost = 0;
    if (weg_t* other = get_weg_nr(0)) {
        if (get_flag(has_way2)) {
            dbg->fatal("grund_t::neuen_weg_bauen()", "cannot built more than two ways on %i,%i,%i!", pos.x,
                       pos.y, pos.z);
        }
        // The list keeps the lower way type first; a second way other than a tram track on a
        // road makes a crossing, which the pak set must know.
        const weg_t* upper = weg->get_waytype() > other->get_waytype() ? weg : other;
        const crossing_desc_t* cr_desc = nullptr;
        // The crossing is looked up before the list changes, so a refusal leaves the ground as it
        // was.
        if (upper->get_desc() && upper->get_desc()->get_styp() != type_tram) {
            const uint16 month = welt ? welt->get_timeline_year_month() : 0;
            cr_desc = crossing_logic_t::get_crossing(
                weg->get_waytype(), other->get_waytype(), weg->get_max_speed(),
                other->get_desc() ? other->get_desc()->get_topspeed() : other->get_max_speed(), month);
            if (!cr_desc) {
                dbg->error("grund_t::neuen_weg_bauen()",
                           "no crossing of waytypes %i and %i at %i,%i,%i: way not built", weg->get_waytype(),
                           other->get_waytype(), pos.x, pos.y, pos.z);
                return -1;
            }
        }
        objlist.add(weg);
        weg->set_ribi(ribi);
        weg->set_pos(pos);
        // The flag has to stand before the search for the crossing's second way below, which sees
        // a second way just through it.
        set_flag(has_way2);
        if (cr_desc) {
            const weg_t* second = get_weg(cr_desc->get_waytype(1));
            const uint8 ns = second && ribi_t::is_straight_ns(second->get_ribi_unmasked()) ? 1 : 0;
            crossing_t* cr = new crossing_t(obj_bei(0)->get_owner(), pos, cr_desc, ns);
            objlist.add(cr);
            cr->finish_rd();
        }
    } else {
        // Trees and decorations make room for the first way; their removal is the cost handed
        // back. A second way finds them gone.
        cost = remove_trees();
        weg->set_ribi(ribi);
        weg->set_pos(pos);
        objlist.add(weg);
        set_flag(has_way1);
    }
    if (player && !is_water()) {
        player_t::add_maintenance(player, weg->get_desc() ? weg->get_desc()->get_maintenance() : 0,
                                  weg->get_desc() ? weg->get_desc()->get_finance_waytype()
                                                  : weg->get_waytype());
        weg->set_owner(player);
    }
    weg->calc_image();
    return cost;
}

bool grund_t::weg_erweitern(waytype_t wegtyp, ribi_t::ribi ribi) {
    weg_t* weg = get_weg(wegtyp);
    if (!weg) return false;
    // The way gets its new directions first, because get_neighbour follows just those the way
    // already has.
    weg->ribi_add(ribi);
    weg->count_sign();
    if (weg->is_electrified()) {
        // The overhead wire grows with the way towards neighbours that carry one too.
        wayobj_t* wo = static_cast<wayobj_t*>(get_wayobj(wegtyp));
        if (wo && (wo->get_dir() & ribi) != ribi) {
            for (ribi_t::ribi r : ribi_t::nsew) {
                if (!(ribi & r)) continue;
                grund_t* next_gr = nullptr;
                if (!get_neighbour(next_gr, wegtyp, r)) continue;
                if (wayobj_t* wo2 = static_cast<wayobj_t*>(next_gr->get_wayobj(wegtyp))) {
                    // Both wires are extended towards each other, so neither ends pointing at a
                    // ground that does not point back.
                    wo->set_dir((ribi_t::ribi)(wo->get_dir() | r));
                    wo2->set_dir((ribi_t::ribi)(wo2->get_dir() | ribi_t::backward(r)));
                }
            }
        }
    }
    calc_image();
    set_flag(dirty);
    return true;
}

sint32 grund_t::weg_entfernen(waytype_t wegtyp, bool ribi_rem) {
    weg_t* weg = get_weg(wegtyp);
    if (!weg) return 0;
    set_flag(dirty);
    if (ribi_rem) {
        const ribi_t::ribi r = weg->get_ribi_unmasked();
        // The neighbours are cut loose while the way still stands, since get_neighbour finds them
        // through its directions.
        for (ribi_t::ribi dir : ribi_t::nsew) {
            if (!(r & dir)) continue;
            grund_t* to = nullptr;
            if (!get_neighbour(to, wegtyp, dir)) continue;
            if (weg_t* w2 = to->get_weg(wegtyp)) {
                w2->ribi_rem(ribi_t::backward(dir));
                to->calc_image();
            }
        }
    }
    // The price is noted now, as the way is gone by the time it is returned.
    const sint32 costs = weg->get_desc() ? weg->get_desc()->get_price() : 0;
    weg->cleanup(nullptr);
    // Whichever of two ways goes, the second flag is cleared: the remaining way moves to list
    // place 0, which the first flag stands for. The answer is kept because the crossing below is
    // handled after that flag has gone.
    const bool two = get_flag(has_way2);
    // The flags go first: a list without the way must not claim it.
    clear_flag(two ? has_way2 : has_way1);
    delete_obj(weg);
    if (two) {
        if (obj_t* cr = suche_obj(obj_t::crossing)) {
            cr->cleanup(nullptr);
            delete_obj(cr);
        }
        if (weg_t* rest = get_weg_nr(0)) {
            rest->set_desc(rest->get_desc());
            rest->count_sign();
        }
    }
    calc_image();
    reliefkarte_t::get_karte()->calc_map_pixel(pos.get_2d());
    return costs;
}

// Despite its name, rem holds the directions that may stay. If none of the way's own are among
// them, the whole way goes. The result is false just where a stop cannot be removed; a missing way
// counts as done.
bool grund_t::remove_everything_from_way(player_t* player, waytype_t wt, ribi_t::ribi rem) {
    weg_t* weg = get_weg(wt);
    if (!weg) return true;
    // The type asked for may be a general one; from here on that of the way found is used for all
    // comparisons.
    wt = weg->get_waytype();
    const waytype_t finance_wt = weg->get_desc() ? weg->get_desc()->get_finance_waytype() : wt;
    const koord here = pos.get_2d();
    // A stop tile without a second way goes with its way, when the player may remove it; a
    // stop of another company keeps its tile and its way.
    if (is_halt() && !has_two_ways()) {
        const halthandle_t halt = get_halt();
        const bool may =
            halt.is_bound() && (halt->get_owner() == player || (player && player->is_public_service()));
        if (!may || !haltestelle_t::remove(player, pos)) return false;
    }
    const bool canal_slope =
        wt == water_wt && pos.spare != slope_t::flat && welt && pos.z == welt->get_water_hgt(here);
    // A canal on a slope at water level cannot keep a direction along that slope, so both are
    // struck out before the rest is worked out.
    if (canal_slope) rem &= (ribi_t::ribi)~ribi_t::doubles(ribi_type((slope_t::type)pos.spare));
    ribi_t::ribi add = (ribi_t::ribi)(weg->get_ribi_unmasked() & rem);
    sint64 costs = 0;
    for (int i = (int)get_top() - 1; i >= 0; i--) {
        // Cleaning up one object can take others off the list, so the index may lie past its end
        // by now.
        if (i >= (int)get_top()) continue;
        obj_t* o = obj_bei((uint8)i);
        if (!o) continue;
        const obj_t::typ t = o->get_typ();
        bool gone = false;
        sint32 price = 0;
        if (t == obj_t::roadsign || t == obj_t::signal) {
            // A sign goes once it faces a direction that is removed; signals always go.
            const roadsign_t* sign = dynamic_cast<const roadsign_t*>(o);
            const bool faces_removed = add == 0 || (sign && (sign->get_dir() & ~add) != 0);
            gone = o->get_waytype() == wt && (t == obj_t::signal || faces_removed);
            if (gone && sign && sign->get_desc()) price = sign->get_desc()->get_price();
        } else if (t == obj_t::wayobj) {
            // Wires stay as long as part of the way does, and just their own way type touches
            // them.
            gone = o->get_waytype() == wt && add == 0;
            const wayobj_t* wo = dynamic_cast<const wayobj_t*>(o);
            if (gone && wo && wo->get_desc()) price = wo->get_desc()->get_price();
        } else if (t == obj_t::road_user || t == obj_t::pedestrian) {
            gone = wt == road_wt;
        } else if (t == obj_t::tunnel) {
            const tunnel_t* tunnel = dynamic_cast<const tunnel_t*>(o);
            const tunnel_desc_t* desc = tunnel ? tunnel->get_desc() : nullptr;
            if (desc && desc->get_waytype() == wt) {
                if (weg_t* second = get_weg_nr(1)) {
                    add = (ribi_t::ribi)(add | second->get_ribi_unmasked());
                    weg->calc_image();
                } else if (add == 0) {
                    gone = true;
                }
            }
        }
        if (gone) {
            // Signs and wires are paid with the way below; everything else settles itself.
            if (t == obj_t::roadsign || t == obj_t::signal || t == obj_t::wayobj) {
                costs -= price;
            } else {
                o->cleanup(player);
            }
            delete_obj(o);
        }
    }
    if (add != 0) {
        dbg->message("tool_wayremover()", "change remaining way to ribi %d", add);
        // Some directions stay, so the way is narrowed and not removed, and its price does not
        // enter the costs.
        weg->set_ribi(add);
        calc_image();
    } else {
        costs -= weg_entfernen(wt, true);
        if (ist_karten_boden() && welt) {
            // The water below the canal slope is drawn anew, now that the canal no longer runs
            // into it.
            if (canal_slope) {
                grund_t* lower = welt->lookup_kartenboden(here - koord(ribi_type((slope_t::type)pos.spare)));
                if (lower && lower->is_water()) lower->calc_image();
            }
            // A tunnel mouth without a way turns back into plain land with the same height and
            // slope.
            if (get_typ() == tunnelboden && !hat_wege()) {
                obj_loesche_alle(player);
                // The portal ground is deleted by this; nothing of it may be touched afterwards.
                welt->access(here)->kartenboden_setzen(new boden_t(pos, (slope_t::type)pos.spare), false);
                if (costs != 0) player_t::book_construction_costs(player, costs, here, finance_wt);
                return true;
            }
        }
    }
    if (costs != 0) player_t::book_construction_costs(player, costs, here, finance_wt);
    return true;
}

bool grund_t::get_neighbour(grund_t*& to, waytype_t type, ribi_t::ribi ribi) const {
    if (!ribi_t::is_single(ribi)) {
        dbg->error("grund_t::get_neighbour()", "ribi_t::is_single(ribi)");
        return false;
    }
    // With invalid_wt ways do not matter and just the heights decide. Otherwise this ground's way
    // must lead in the direction, and the neighbour's way must lead back.
    if (type != invalid_wt && !(get_weg_ribi_unmasked(type) & ribi)) return false;
    const planquadrat_t* plan = welt ? welt->access(pos.get_2d() + koord(ribi)) : nullptr;
    if (!plan) return false;
    const ribi_t::ribi back = ribi_t::reverse_single(ribi);
    auto connects = [&](const grund_t* gr) {
        return type == invalid_wt || (gr->get_weg_ribi_unmasked(type) & back);
    };
    // The common case of two flat grounds at one height is settled by a single lookup. If it
    // fails, the search below still runs, as the neighbour may be a slope or a bridge.
    if (pos.spare == slope_t::flat && get_weg_hang() == slope_t::flat) {
        grund_t* gr = plan->get_boden_in_hoehe(pos.z);
        if (gr && gr->get_grund_hang() == slope_t::flat && gr->get_weg_hang() == slope_t::flat &&
            connects(gr)) {
            to = gr;
            return true;
        }
    }
    // Two grounds join where the heights of their common edge agree. From height 3 with slope 36
    // the northern edge is at 4, which meets a flat ground at 4. Without a match, to keeps the
    // value the caller gave it.
    const sint8 h = get_vmove(ribi);
    for (uint8 i = 0; i < plan->get_boden_count(); i++) {
        grund_t* gr = plan->get_boden_bei(i);
        if (gr->get_vmove(back) == h && connects(gr)) {
            to = gr;
            return true;
        }
    }
    return false;
}

depot_t* grund_t::get_depot() const {
    for (uint8 i = 0; i < get_top(); i++) {
        obj_t* o = obj_bei(i);
        // The search ends at the first object of a depot type.
        if (o && obj_t::is_depot(o->get_typ())) return dynamic_cast<depot_t*>(o);
    }
    return nullptr;
}
