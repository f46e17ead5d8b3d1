/*
 * Handles one map tile of a building: its pictures, construction pit, animation, season, links to
 * a town or factory, and savegame record. set_tile is the central step: it swaps the tile
 * description and enters the object in the world's animation list or takes it out, with the sync
 * flag recording membership. sync_step then ends the pit and advances the frames, and calc_image
 * picks the season the picture getters use. Loading runs through rdwr, which finds the tile or a
 * substitute, and finish_rd, which books maintenance and joins the town. The destructor reverses
 * these entries, unless the world itself is going away.
 */
#include "obj/gebaeude.h"
#include "gui/headquarter_info.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "bauer/hausbauer.h"
#include "boden/grund.h"
#include "dataobj/environment.h"
#include "dataobj/loadsave.h"
#include "dataobj/objlist.h"
#include "dataobj/translator.h"
#include "descriptor/building_desc.h"
#include "descriptor/factory_desc.h"
#include "descriptor/skin_desc.h"
#include "descriptor/skinverwaltung.h"
#include "display/blend.h"
#include "display/colors.h"
#include "display/image_store.h"
#include "display/jorgraph.h"
#include "display/viewport.h"
#include "gui/jorwin.h"
#include "jorcity.h"
#include "jordebug.h"
#include "jorfab.h"
#include "jorplan.h"
#include "jorworld.h"
#include "player/jorplay.h"
#include "utils/cbuffer.h"
#include "jorteardown.h"

// Shared by the buildings as a class: set_tile takes it around changes to the animation list, so
// several threads may set tiles at once.
std::mutex gebaeude_t::sync_mutex;
// Held in finish_rd while a town takes in a building, because a town's list may be filled from
// several loading threads.
std::mutex gebaeude_t::add_to_city_mutex;

namespace {

obj_t* load_gebaeude(loadsave_t* file) {
    return new gebaeude_t(file);
}

image_id skin_image(const skin_desc_t* skin, uint32 i) {
    return skin ? skin->get_image_id(i) : IMG_EMPTY;
}

image_id construction_image(uint32 i = 0) {
    return skin_image(skinverwaltung_t::construction_site, i);
}

// Such buildings are entered in the world's attraction list by rdwr and taken out by the
// destructor, so both must use the same test.
bool is_attraction(const building_desc_t* desc) {
    return desc->is_type(building_desc_t::attraction_city) || desc->is_type(building_desc_t::attraction_land);
}

// A value that differs between places and tiles, the same everywhere.
uint32 first_phase(koord3d p, uint16 index) {
    // The casts to unsigned types make negative coordinates and overflowing products wrap in a
    // defined way, which gives the same result on different machines.
    return (uint32(uint16(p.x)) * 73856093u) ^ (uint32(uint16(p.y)) * 19349663u) ^
           (uint32(uint8(p.z)) * 83492791u) ^ (uint32(index) * 2654435761u);
}

// Types 0 (unknown) to 5 (town hall), which "hide all buildings" replaces by type pictures.
bool is_basic_type(const building_desc_t* desc) {
    return desc->get_type() <= building_desc_t::townhall;
}

// Monthly maintenance of a building, 0 without a world.
sint64 maintenance_of(const building_desc_t* desc, const karte_t* w) {
    return w ? desc->get_maintenance(w->get_settings()) : 0;
}

// The row is the number of season pictures less one, the column the season 0 to 3 or 4 for snow.
// Rows with fewer pictures share them: with two, just snow shows picture 1; with four, snow shows
// picture 2.
const uint8 effective_season_table[5][5] = {
    {0, 0, 0, 0, 0}, {0, 0, 0, 0, 1}, {0, 0, 0, 0, 1}, {0, 1, 2, 3, 2}, {0, 1, 2, 3, 4}};

// Each entry is the layout after a quarter turn, and four lookups lead back: 0, 1, 8, 9, 0.
const uint8 layout_rotate[16] = {1, 8, 5, 10, 3, 12, 7, 14, 9, 0, 13, 2, 11, 4, 15, 6};

// Outline colour indices of the type pictures of types 0 to 5.
const uint8 basic_type_outline[6] = {240, 171, 171, 76, 131, 140};

// The ground a station neighbour stands on: at z, else on a bridge end one level lower.
grund_t* neighbour_ground(const karte_t* w, koord k, sint8 z) {
    if (grund_t* gr = w->lookup(koord3d(k, z))) return gr;
    grund_t* lower = w->lookup(koord3d(k, sint8(z - 1)));
    // The step is tested first because it is the divisor. The way must lie exactly one level above
    // the lower ground to count as being at height z.
    if (lower && env_t::pak_tile_height_step != 0 && lower->get_weg_yoff() / env_t::pak_tile_height_step == 1)
        return lower;
    return nullptr;
}

// Sets bit on the layout of a station-like neighbour whose orientation matches layout.
void realign_neighbour(grund_t* gr, int layout, int bit) {
    gebaeude_t* gb = gr ? static_cast<gebaeude_t*>(gr->suche_obj(obj_t::gebaeude)) : nullptr;
    if (!gb || !gb->get_tile()) return;
    const building_tile_desc_t* t = gb->get_tile();
    const building_desc_t* desc = t->get_desc();
    const int their = t->get_layout();
    // Buildings with four layouts or fewer have no such variants, and bit 0 tells the two
    // orientations apart, so a neighbour standing crosswise is left alone.
    if (desc->get_all_layouts() <= 4 || (their & 1) != (layout & 1)) return;
    // Bits are added, not cleared: layout 1 with bit 4 becomes 5, and a later bit 2 makes it 7. A
    // result beyond the building's layouts is dropped.
    const int wanted = their | bit;
    if (wanted >= desc->get_all_layouts()) return;
    const koord off = t->get_offset();
    const koord dims = desc->get_size(wanted);
    // The new layout may have another footprint, so the neighbour's offset must still lie inside
    // it.
    if (off.x >= dims.x || off.y >= dims.y) return;
    gb->set_tile(desc->get_tile(wanted, off.x, off.y), false);
}

// The type of an old city building name and its wanted level (n - 1); unknown for none.
building_desc_t::btype old_city_building(const char* name, int& level) {
    // Two name forms are understood. A leading number, as in 03_WOHN, gives n = 3 and takes the
    // type from the text after the third character, with commercial as the default. Otherwise the
    // first letter gives the type and the number after the last underscore gives n, so RES_01_23
    // is a residence of level 22.
    const size_t len = strlen(name);
    building_desc_t::btype type = building_desc_t::unknown;
    int n = atoi(name);
    if (n > 0) {
        const char* rest = len > 3 ? name + 3 : "";
        type = strncmp(rest, "WOHN", 4) == 0  ? building_desc_t::city_res
               : strncmp(rest, "FAB", 3) == 0 ? building_desc_t::city_ind
                                              : building_desc_t::city_com;
    } else if (len > 3 && name[3] == '_') {
        // strrchr cannot return null here, as the fourth character is known to be an underscore.
        n = atoi(strrchr(name, '_') + 1);
        switch (toupper(static_cast<unsigned char>(name[0]))) {
        case 'C':
            type = building_desc_t::city_com;
            break;
        case 'I':
            type = building_desc_t::city_ind;
            break;
        case 'R':
            type = building_desc_t::city_res;
            break;
        default:
            break;
        }
    }
    level = n - 1;
    return type;
}

} // namespace

void gebaeude_t::register_loader() {
    objlist_t::register_loader(obj_t::gebaeude, load_gebaeude);
}

uint8 gebaeude_t::effective_season(uint8 seasons, uint8 column) {
    // With no season pictures or an unknown column the first picture is used. More than five are
    // treated as five, which keeps the row inside the table.
    if (seasons == 0 || column > 4) return 0;
    return effective_season_table[(seasons > 5 ? 5 : seasons) - 1][column];
}

// Up to four layouts simply cycle: with 4, layout 0 becomes 3, then 2, 1 and 0. City buildings
// with 8 turn the two low bits and keep bit 4, so 5 becomes 4 and 4 becomes 7. The others use the
// table, cut to the layouts there are: with 8, layout 1 looks up 8 and becomes 0.
int gebaeude_t::rotated_layout(int layout, int layouts, bool type_unknown, bool city_building) {
    if (layouts <= 0) return 0;
    if (type_unknown || layouts <= 4) return ((layout + 3) % layouts) & 3;
    if (layouts == 8 && city_building) return ((layout + 3) & 3) | (layout & 4);
    return layout_rotate[layout & 15] % layouts;
}

// Both constructors call this first, because set_tile and rdwr read these fields before they write
// them. is_factory tells which member of ptr is in use, so the two must change together.
void gebaeude_t::init() {
    tile = nullptr;
    anim_time = 0;
    sync = 0;
    zeige_baugrube = 0;
    is_factory = 0;
    season = 0;
    background_animated = 0;
    remove_ground = 1;
    anim_frame = 0;
    insta_zeit = 0;
    ptr.stadt = nullptr;
}

gebaeude_t::gebaeude_t(koord3d pos, player_t* owner, const building_tile_desc_t* t) : obj_t(pos) {
    init();
    set_owner(owner);
    if (t) {
        // Must come after set_owner and init. The true asks for a construction pit, which also
        // puts the building into the animation list.
        set_tile(t, true);
        player_t::add_maintenance(owner, maintenance_of(t->get_desc(), welt),
                                  t->get_desc()->get_finance_waytype());
    }
    if (const grund_t* gr = welt ? welt->lookup(pos) : nullptr) {
        // Where way and ground slope differently, the building is shifted to the height of the
        // way.
        if (gr->get_weg_hang() != gr->get_grund_hang()) set_yoff(sint8(-gr->get_weg_yoff()));
    }
}

gebaeude_t::gebaeude_t(loadsave_t* file) : obj_t() {
    init();
    rdwr(file);
    if (file->is_version_less(88, 2)) set_yoff(0);
    // rdwr leaves sync at 0, so an animated building is registered here, once its tile is known.
    if (tile && tile->get_phases() > 1 && welt) {
        welt->sync_eyecandy_add(this);
        sync = 1;
    }
}

// Takes back what the object entered elsewhere: the town's list, the animation list, the
// attraction list and the owner's maintenance. A missed list would keep a pointer to freed memory.
// During teardown those lists are going too, so nothing is touched.
gebaeude_t::~gebaeude_t() {
    if (world_teardown_t::active()) return;
    if (!welt || welt->is_destroying()) return;
    if (stadt_t* city = get_stadt()) city->remove_gebaeude_from_stadt(this);
    if (sync) {
        sync = 0;
        welt->sync_eyecandy_remove(this);
    }
    if (tile) {
        const building_desc_t* desc = tile->get_desc();
        if (is_attraction(desc)) welt->remove_attraction(this);
        player_t::add_maintenance(get_owner(), -maintenance_of(desc, welt), desc->get_finance_waytype());
    }
}

bool gebaeude_t::factory_producing() const {
    return is_factory && ptr.fab && ptr.fab->is_currently_producing();
}

// The new tile must not be null. The time is reset to now, so a caller that wants to keep the
// building's age has to restore it, as rotate90 does. The old pictures are marked while the old
// tile is still set, since afterwards they could no longer be found.
void gebaeude_t::set_tile(const building_tile_desc_t* new_tile, bool start_with_construction) {
    insta_zeit = welt ? welt->get_ticks() : 0;
    if (!zeige_baugrube && tile) mark_images_dirty();
    const building_desc_t* desc = new_tile->get_desc();
    zeige_baugrube = start_with_construction && !(desc->get_flags() & building_desc_t::FLAG_NO_PIT);
    const uint8 phases = new_tile->get_phases();
    if (sync) {
        // A registered building leaves the list only when it has neither frames to play nor a pit
        // to wait for.
        if (phases <= 1 && !zeige_baugrube) {
            std::lock_guard<std::mutex> lock(sync_mutex);
            if (welt) welt->sync_eyecandy_remove(this);
            sync = 0;
            anim_frame = 0;
        }
    } else if ((phases > 1 && (!is_factory || factory_producing())) || zeige_baugrube) {
        std::lock_guard<std::mutex> lock(sync_mutex);
        // Equal buildings should not animate in step; a value spread over the place keeps the
        // game's random state out of drawing and is the same on every machine and run.
        anim_frame = phases ? uint8(first_phase(get_pos(), new_tile->get_index()) % phases) : 0;
        anim_time = 0;
        if (welt) welt->sync_eyecandy_add(this);
        sync = 1;
    }
    tile = new_tile;
    // A tile with a picture covers its foundation, so calc_image may blank the ground below,
    // unless the building asks to keep it.
    remove_ground = tile->has_image() && !(desc->get_flags() & building_desc_t::FLAG_NEED_GROUND);
    set_flag(obj_t::dirty);
}

sync_result gebaeude_t::sync_step(uint32 delta_t) {
    if (zeige_baugrube) {
        if (welt && welt->get_ticks() - insta_zeit > PIT_TIME) {
            set_flag(obj_t::dirty);
            // Marked while the pit flag is still set, so get_image returns the pit picture that is
            // about to vanish.
            mark_image_dirty(get_image(), get_yoff());
            zeige_baugrube = 0;
            if (tile->get_phases() <= 1) {
                // The flag has to go together with SYNC_REMOVE; otherwise set_tile and the
                // destructor would take the building for still registered.
                sync = 0;
                return SYNC_REMOVE;
            }
        }
        return SYNC_OK;
    }
    // An idle factory stays in the list with its frame frozen, and goes on from there when
    // production starts again.
    if (is_factory && !factory_producing()) return SYNC_OK;

    anim_time = uint16(anim_time + delta_t);
    const uint16 period = tile->get_desc()->get_animation_time();
    if (anim_time <= period) return SYNC_OK;
    // The rest carries over, so the pace does not drift: with a period of 300, a time of 280 plus
    // 50 gives 330, and 30 remains. At most one frame is advanced per call.
    anim_time = uint16(anim_time - period);

    if (background_animated) {
        set_flag(obj_t::dirty);
        mark_images_dirty();
    } else {
        // With a still background just the front needs redrawing, once for the old frame here and
        // once for the new frame after the step.
        mark_image_dirty(get_front_image(), get_yoff());
    }
    anim_frame++;
    if (anim_frame >= tile->get_phases()) anim_frame = 0;
    if (!background_animated) mark_image_dirty(get_front_image(), get_yoff());
    return SYNC_OK;
}

void gebaeude_t::calc_image() {
    grund_t* gr = welt ? welt->lookup(get_pos()) : nullptr;
    if (gr && remove_ground && gr->get_typ() == grund_t::fundament) {
        gr->set_image(IMG_EMPTY);
        gr->mark_image_dirty();
    }
    season = 0;
    // Seasons are skipped on a tunnel floor that is not the map surface, and for tiles with a
    // single season, which keep season 0.
    if (tile && (!gr || gr->get_typ() != grund_t::tunnelboden || gr->ist_karten_boden()) &&
        tile->get_seasons() > 1 && welt) {
        const sint16 step = env_t::pak_tile_height_step ? env_t::pak_tile_height_step : 1;
        // A raised building has a negative offset, so subtracting adds height: z 3 with an offset
        // of -16 and a step of 16 gives 4. The step falls back to 1 to avoid a division by zero.
        const sint16 h = sint16(get_pos().z - get_yoff() / step);
        const planquadrat_t* plan = welt->access(get_pos().get_2d());
        const sint16 snowline = welt->get_snowline();
        uint8 column;
        if (h >= snowline || (plan && plan->get_climate() == arctic_climate)) {
            column = 4;
        } else if (h < snowline - 1 || welt->get_season() != 0) {
            column = welt->get_season();
        } else {
            // Reached just for a building one level below the snow line in season 0. It shows
            // column 3 while get_last_month() is below 6 and column 1 after that.
            column = welt->get_last_month() < 6 ? 3 : 1;
        }
        season = effective_season(tile->get_seasons(), column) & 7;
    }
    // Depends on the season, so it has to come after it.
    background_animated = tile && tile->is_background_animated(season);
}

bool gebaeude_t::check_season(bool) {
    calc_image();
    return true;
}

// hide_buildings 0 shows the real picture, any other value replaces city buildings, and 2 also
// replaces the basic types. The pit is tested after that, so a hidden building under construction
// shows its substitute.
image_id gebaeude_t::get_image() const {
    if (!tile) return IMG_EMPTY;
    const building_desc_t* desc = tile->get_desc();
    if (env_t::hide_buildings != 0 && tile->has_image()) {
        if (desc->is_city_building()) {
            return env_t::hide_with_transparency ? skin_image(skinverwaltung_t::fussweg, 0)
                                                 : construction_image();
        }
        if (env_t::hide_buildings == 2 && is_basic_type(desc)) {
            if (env_t::hide_with_transparency) {
                const fabrik_t* fab = get_fabrik();
                const factory_desc_t* fd = fab ? fab->get_desc() : nullptr;
                // A factory on water gets no ground picture at all, since a paved tile would show
                // on open water.
                if (fd && fd->get_placement() == factory_desc_t::Water) return IMG_EMPTY;
                return skin_image(skinverwaltung_t::fussweg, 0);
            }
            const skin_desc_t* skin = skinverwaltung_t::construction_site;
            const uint32 count = skin ? skin->get_count() : 0;
            if (count == 0) return IMG_EMPTY;
            // Picks the type's picture, limited to the last one: type 5 with 4 pictures uses index
            // 3.
            const uint32 i = uint32(desc->get_type()) < count ? uint32(desc->get_type()) : count - 1;
            return construction_image(i);
        }
    }
    if (zeige_baugrube) return construction_image();
    return tile->get_background(anim_frame, 0, season);
}

image_id gebaeude_t::get_image(int layer) const {
    // Empty in the pit and hidden cases, where get_image() shows a single picture without upper
    // layers. mark_images_dirty relies on this to end its loop.
    if (!tile || zeige_baugrube || env_t::hide_buildings != 0 || layer < 0) return IMG_EMPTY;
    return tile->get_background(anim_frame, uint16(layer), season);
}

image_id gebaeude_t::get_front_image() const {
    if (!tile || zeige_baugrube) return IMG_EMPTY;
    const building_desc_t* desc = tile->get_desc();
    if (env_t::hide_buildings != 0 && desc->is_city_building()) return IMG_EMPTY;
    if (env_t::hide_buildings == 2 && is_basic_type(desc)) return IMG_EMPTY;
    return tile->get_foreground(anim_frame, season);
}

// Returns the real background while get_image shows a substitute, so the building's shape can be
// drawn see-through in the colour from get_outline_colour.
image_id gebaeude_t::get_outline_image() const {
    if (!tile || env_t::hide_buildings == 0 || !env_t::hide_with_transparency || zeige_baugrube)
        return IMG_EMPTY;
    return tile->get_background(anim_frame, 0, season);
}

uint32 gebaeude_t::get_outline_colour() const {
    if (!tile || env_t::hide_buildings == 0) return 0;
    const building_desc_t* desc = tile->get_desc();
    uint8 colour;
    // Follows the same choice as get_image, so a building gets a colour exactly when its picture
    // is replaced. is_basic_type also keeps the type within the six table entries.
    if (desc->is_city_building()) {
        colour = 240;
    } else if (env_t::hide_buildings == 2 && is_basic_type(desc)) {
        colour = basic_type_outline[desc->get_type()];
    } else {
        return 0;
    }
    return uint32(color_idx_to_rgb(colour)) | BLEND_OUTLINE | TRANSPARENT50;
}

void gebaeude_t::mark_layer_dirty(image_id img, int layer) const {
    if (layer == 0) {
        mark_image_dirty(img, get_yoff());
        return;
    }
    // Upper layers stand whole raster widths higher, beyond what an offset byte holds.
    if (img == IMG_EMPTY || !welt || !welt->get_viewport() || get_pos() == koord3d::invalid) return;
    scr_coord sc = welt->get_viewport()->get_screen_coord(get_pos(), koord(get_xoff(), get_yoff()));
    // Screen y grows downwards. At a raster width of 64, layer 2 lies 128 pixels higher, more than
    // a signed byte can express.
    sc.y -= layer * get_tile_raster_width();
    display_mark_img_dirty(img, sc.x, sc.y);
}

void gebaeude_t::mark_images_dirty() const {
    if (!tile) return;
    const bool city = tile->get_desc()->is_city_building();
    image_id img;
    // Repeats the choice of get_image in short form, because the area to redraw is that of the
    // picture on screen.
    if (zeige_baugrube || (!env_t::hide_with_transparency &&
                           ((env_t::hide_buildings > 1 && !city) || (env_t::hide_buildings > 0 && city)))) {
        img = construction_image();
    } else {
        img = tile->get_background(anim_frame, 0, season);
    }
    // Climbs layer by layer until one is empty, so the layers of a tile must have no gap.
    for (int i = 0; img != IMG_EMPTY; i++) {
        mark_layer_dirty(img, i);
        img = get_image(i + 1);
    }
}

// A building belongs to a town or a factory, not both, so it must be released from the town first.
// Passing null clears the pointer but leaves the factory flag set; set_stadt is what clears the
// flag.
void gebaeude_t::set_fab(fabrik_t* fab) {
    if (fab) {
        if (!is_factory && ptr.stadt) dbg->fatal("gebaeude_t::set_fab()", "building already bound to city!");
        is_factory = 1;
        ptr.fab = fab;
    } else if (is_factory) {
        ptr.fab = nullptr;
    }
}

void gebaeude_t::set_stadt(stadt_t* city) {
    if (is_factory && ptr.fab) {
        dbg->fatal("gebaeude_t::set_stadt()", "building at (%s) already bound to factory!",
                   get_pos().get_str());
    }
    is_factory = 0;
    ptr.stadt = city;
}

void gebaeude_t::add_alter(uint32 ms) {
    // Moves the building time back without passing 0: 500 less 800 gives 0, where the unsigned
    // subtraction would wrap to a huge time.
    insta_zeit = insta_zeit > ms ? insta_zeit - ms : 0;
}

// Town buildings use a reduced level scaled by the passenger factor: level 10 gives 16 >> 2 = 4,
// and a factor of 8 makes that 2. Others count the whole footprint: level 10 on 2 by 3 tiles gives
// 60.
int gebaeude_t::get_passagier_level() const {
    if (!tile) return 0;
    const building_desc_t* desc = tile->get_desc();
    if (get_stadt()) {
        const sint32 factor = welt ? welt->get_settings().get_passenger_factor() : 16;
        return ((desc->get_level() + 6) >> 2) * factor / 16;
    }
    return desc->get_level() * desc->get_size().x * desc->get_size().y;
}

int gebaeude_t::get_mail_level() const {
    if (!tile) return 0;
    const building_desc_t* desc = tile->get_desc();
    if (get_stadt()) {
        const sint32 factor = welt ? welt->get_settings().get_passenger_factor() : 16;
        return ((desc->get_mail_level() + 5) >> 2) * factor / 16;
    }
    return desc->get_mail_level() * desc->get_size().x * desc->get_size().y;
}

bool gebaeude_t::is_townhall() const {
    return tile && tile->get_desc()->is_type(building_desc_t::townhall);
}

bool gebaeude_t::is_monument() const {
    return tile && tile->get_desc()->is_type(building_desc_t::monument);
}

bool gebaeude_t::is_headquarter() const {
    return tile && tile->get_desc()->is_type(building_desc_t::headquarters);
}

bool gebaeude_t::is_city_building() const {
    return tile && tile->get_desc()->is_city_building();
}

bool gebaeude_t::is_same_building(const gebaeude_t* other) const {
    if (!other || !tile || !other->tile) return false;
    if (tile->get_desc() != other->tile->get_desc() || tile->get_layout() != other->tile->get_layout())
        return false;
    // Subtracting the offset gives the building's origin: a tile at 12,7 with offset 2,1 starts at
    // 10,6. Two equal buildings side by side differ in just this.
    const koord3d a = get_pos() - koord3d(tile->get_offset(), 0);
    const koord3d b = other->get_pos() - koord3d(other->tile->get_offset(), 0);
    return a == b;
}

// Returns the first tile with a picture, scanning y within x, which need not be the one at offset
// 0,0. The tile found must match the expected one, because another building may stand on that
// square. When nothing matches, the object itself is returned, so the result is never null.
gebaeude_t* gebaeude_t::get_first_tile() {
    if (!tile || !welt) return this;
    const building_desc_t* desc = tile->get_desc();
    const int layout = tile->get_layout();
    const koord dims = desc->get_size(layout);
    const koord origin = get_pos().get_2d() - tile->get_offset();
    for (sint16 x = 0; x < dims.x; x++) {
        for (sint16 y = 0; y < dims.y; y++) {
            const building_tile_desc_t* t = desc->get_tile(layout, x, y);
            if (!t || !t->has_image()) continue;
            const grund_t* gr = welt->lookup(koord3d(origin + koord(x, y), get_pos().z));
            gebaeude_t* gb = gr ? static_cast<gebaeude_t*>(gr->suche_obj(obj_t::gebaeude)) : nullptr;
            if (gb && gb->get_tile() == t) return gb;
        }
    }
    return this;
}

const char* gebaeude_t::get_name() const {
    if (is_factory && ptr.fab) return ptr.fab->get_name();
    switch (tile ? tile->get_desc()->get_type() : building_desc_t::unknown) {
    case building_desc_t::attraction_city:
        return "Besonderes Gebaeude";
    case building_desc_t::attraction_land:
        return "Sehenswuerdigkeit";
    case building_desc_t::monument:
        return "Denkmal";
    case building_desc_t::townhall:
        return "Rathaus";
    default:
        return "Gebaeude";
    }
}

waytype_t gebaeude_t::get_waytype() const {
    if (!tile) return invalid_wt;
    const building_desc_t* desc = tile->get_desc();
    switch (desc->get_type()) {
    case building_desc_t::depot:
    case building_desc_t::generic_stop:
    case building_desc_t::generic_extension:
        // For these types the extra value holds the way type; for others it is not read as one.
        return waytype_t(desc->get_extra());
    default:
        return invalid_wt;
    }
}

// Charges the given player for the removal, not the owner. Transport buildings cost the plain
// rate, others the rate times level plus one, so level 3 costs four times as much.
void gebaeude_t::cleanup(player_t* player) {
    if (!tile || !welt) return;
    const building_desc_t* desc = tile->get_desc();
    sint64 cost = welt->get_settings().get_cst_multiply_remove_haus();
    if (!desc->is_transport_building()) cost *= desc->get_level() + 1;
    player_t::book_construction_costs(player, cost, get_pos().get_2d(), desc->get_finance_waytype());

    // The neighbours in line with the building get an end bit, since this tile will be gone. With
    // an odd layout at 10,5 these are 11,5 with bit 4 and 9,5 with bit 2; with an even layout they
    // lie south and north.
    if (desc->get_all_layouts() > 1 && !desc->is_city_building()) {
        const int layout = tile->get_layout();
        const grund_t* gr = welt->lookup(get_pos());
        const sint8 d =
            gr && env_t::pak_tile_height_step ? sint8(gr->get_weg_yoff() / env_t::pak_tile_height_step) : 0;
        const sint8 z = sint8(get_pos().z + d);
        const koord here = get_pos().get_2d();
        const koord far = here + ((layout & 1) ? koord::east : koord::south);
        const koord near = here + ((layout & 1) ? koord::west : koord::north);
        realign_neighbour(neighbour_ground(welt, far, z), layout, 4);
        realign_neighbour(neighbour_ground(welt, near, z), layout, 2);
    }
    mark_images_dirty();
}

void gebaeude_t::rotate90() {
    obj_t::rotate90();
    if (!tile) return;
    const building_desc_t* desc = tile->get_desc();
    const int layouts = desc->get_all_layouts();
    const koord size = desc->get_size();
    // A single tile with one layout looks the same after a turn, so just its position changes.
    if (layouts <= 1 && size.x == 1 && size.y == 1) return;

    const int layout = tile->get_layout();
    const int new_layout =
        rotated_layout(layout, layouts, desc->is_type(building_desc_t::unknown), desc->is_city_building());
    const koord off = tile->get_offset();
    const koord old_dims = desc->get_size(layout);

    // A building with one layout cannot really be turned when its footprint is not square or its
    // tiles with pictures would land on other squares.
    bool asymmetric = false;
    if (layouts == 1) {
        if (size.x != size.y) {
            asymmetric = true;
        } else {
            for (sint16 x = 0; x < size.x && !asymmetric; x++) {
                for (sint16 y = 0; y < size.y && !asymmetric; y++) {
                    const building_tile_desc_t* a = desc->get_tile(0, x, y);
                    const building_tile_desc_t* b = desc->get_tile(1, size.y - 1 - y, x);
                    asymmetric = (a && a->has_image()) != (b && b->has_image());
                }
            }
        }
    }
    koord new_off;
    if (asymmetric) {
        const bool odd = welt && (welt->get_settings().get_rotation() & 1);
        // Such a building changes its offset on every second turn only, and then by half a turn:
        // on 3 by 1 tiles, offset 2,0 becomes 0,0.
        new_off = odd ? off : koord(size.x - 1 - off.x, size.y - 1 - off.y);
    } else {
        // The ordinary quarter turn: on 2 by 3 tiles, offset 1,0 becomes 2,1 within the turned 3
        // by 2 footprint.
        new_off = koord(old_dims.y - 1 - off.y, off.x);
    }

    const koord new_dims = desc->get_size(new_layout);
    if (new_off.x >= 0 && new_off.y >= 0 && new_off.x < new_dims.x && new_off.y < new_dims.y) {
        const building_tile_desc_t* t = desc->get_tile(new_layout, new_off.x, new_off.y);
        // set_tile would set the building time to now, so it is saved and put back; a turn of the
        // map must not make the building new.
        const uint32 age = insta_zeit;
        set_tile(t, false);
        insta_zeit = age;
        // After a turn a tile may have no picture. For a factory this bars saving in this
        // rotation, for others it raises a warning, except at the origin.
        if (!desc->is_type(building_desc_t::dock) && !t->has_image() && welt) {
            if (desc->is_factory()) {
                welt->set_nosave();
            } else if (new_off != koord(0, 0)) {
                welt->set_nosave_warning();
            }
        }
    } else if (welt) {
        // No tile exists for this offset, so the old one stays and saving is barred.
        welt->set_nosave();
    }
}

// ---------------------------------------------------------------- info and savegame record

void gebaeude_t::take_loaded_tile(const building_tile_desc_t* t) {
    // Assigned directly and not through set_tile, which would reset the loaded building time and
    // could enter the object in the animation list too early.
    tile = t;
    if (!tile) return;
    const building_desc_t* desc = tile->get_desc();
    // This monument already stands, so it must not be offered for building again.
    if (desc->is_type(building_desc_t::monument)) hausbauer_t::unbuilt_monuments.remove(desc);
    remove_ground = tile->has_image() && !(desc->get_flags() & building_desc_t::FLAG_NEED_GROUND);
}

// Tries three sources in turn: the compatibility name, a generic station name contained in the old
// one, and the type and level read from an old city building name. Returns null when none fits.
const building_tile_desc_t* gebaeude_t::replacement_tile(const char* name, sint16 idx) const {
    if (const char* compat = translator::compatibility_name(name); compat && strcmp(compat, name) != 0) {
        if (const building_tile_desc_t* t = hausbauer_t::find_tile(compat, idx)) {
            dbg->message("gebaeude_t::rdwr()", "%s replaced by %s, tile %i", name, compat, idx);
            return t;
        }
        dbg->message("gebaeude_t::rdwr()", "neither %s nor %s, tile %i not found, try other replacement",
                     name, compat, idx);
    }
    for (const char* generic : {"TrainStop", "BusStop", "ShipStop", "PostOffice", "StationBlg"}) {
        // The first name that matches decides, even if its tile is not found.
        if (strstr(name, generic)) return hausbauer_t::find_tile(generic, idx);
    }
    int level = 0;
    const building_desc_t::btype type = old_city_building(name, level);
    if (type == building_desc_t::unknown) return nullptr;
    const bool timeline = welt && welt->get_settings().get_use_timeline();
    // Without a timeline the time is 0, the same value the wider searches below use.
    const uint16 time = timeline ? uint16(welt->get_current_month()) : 0;
    const planquadrat_t* plan = welt ? welt->access(get_pos().get_2d()) : nullptr;
    const int cl = plan ? int(plan->get_climate()) : int(temperate_climate);
    const koord one(1, 1);
    const building_desc_t* desc = nullptr;
    const char* what = "residence";
    switch (type) {
    case building_desc_t::city_com:
        what = "commercial";
        desc = hausbauer_t::get_commercial(level, time, cl, 0, one, one);
        // The second search drops the time and climate limits, so a building is preferred that
        // fits neither to none at all. Industry goes one step further and accepts a residence.
        if (!desc) desc = hausbauer_t::get_commercial(level, 0, MAX_CLIMATES, 0, one, one);
        break;
    case building_desc_t::city_ind:
        what = "industry";
        desc = hausbauer_t::get_industrial(level, time, cl, 0, one, one);
        if (!desc) desc = hausbauer_t::get_industrial(level, 0, MAX_CLIMATES, 0, one, one);
        if (!desc) desc = hausbauer_t::get_residential(level, 0, MAX_CLIMATES, 0, one, one);
        break;
    default:
        desc = hausbauer_t::get_residential(level, time, cl, 0, one, one);
        if (!desc) desc = hausbauer_t::get_residential(level, 0, MAX_CLIMATES, 0, one, one);
        break;
    }
    if (!desc) return nullptr;
    dbg->message("gebaeude_t::rwdr", "replace unknown building %s with %s level %i by %s", name, what, level,
                 desc->get_name());
    // The search asked for one by one tiles, so index 0 is the whole building.
    return desc->get_tile(0u);
}

void gebaeude_t::rdwr(loadsave_t* file) {
    obj_t::rdwr(file);
    file->start_tag("gebaeude_t");

    char name[128];
    name[0] = 0;
    sint16 idx = 0;
    if (file->is_saving()) {
        // Factories rebuild their tiles; the object list never writes a linked one.
        if (get_fabrik()) dbg->fatal("gebaeude_t::rdwr()", "!is_factory");
        strncpy(name, tile ? tile->get_desc()->get_name() : "", sizeof(name) - 1);
        // strncpy writes no end mark when the name fills the buffer, so it is set here.
        name[sizeof(name) - 1] = 0;
        idx = sint16(tile ? tile->get_index() : 0);
    }
    file->rdwr_str(name, sizeof(name));
    file->rdwr_short(idx);
    file->rdwr_long(insta_zeit);
    if (file->is_version_less(99, 6)) {
        // The byte is read to keep the stream in step, but its value is not used.
        uint8 old_sync = sync;
        file->rdwr_byte(old_sync);
    }
    // The town is saved as its place in the world's list, as a pointer means nothing in another
    // run; -1 stands for no town. The towns must therefore be in the list before the buildings are
    // read.
    sint32 city_index = -1;
    if (file->is_version_atleast(99, 14)) {
        if (file->is_saving() && get_stadt()) {
            const weighted_vector_tpl<stadt_t*>& cities = welt->get_cities();
            if (!cities.is_contained(ptr.stadt)) dbg->fatal("gebaeude_t::rdwr()", "not contained");
            city_index = sint32(cities.index_of(ptr.stadt));
        }
        file->rdwr_long(city_index);
    }
    file->end_tag("gebaeude_t");
    if (file->is_saving() || file->is_error()) return;

    const building_tile_desc_t* t = hausbauer_t::find_tile(name, idx);
    if (!t) t = replacement_tile(name, idx);
    if (!t) {
        dbg->warning("gebaeude_t::rwdr", "description %s for building at %d,%d not found (will be removed)!",
                     name, get_pos().x, get_pos().y);
        if (welt) welt->add_missing_paks(name, karte_t::MISSING_BUILDING);
        // The object list discards it.
        set_flag(obj_t::not_on_map);
    }
    take_loaded_tile(t);

    // Without a tile the index is accepted as well; with one, the type must be connected with a
    // town.
    if (city_index != -1 && (!tile || tile->get_desc()->is_connected_with_town())) {
        const uint32 count = welt ? welt->get_cities().get_count() : 0;
        if (city_index >= 0 && uint32(city_index) < count) {
            ptr.stadt = welt->get_cities()[uint32(city_index)];
        } else {
            // A damaged index must not stop the game: the building finds its nearest city
            // after loading instead.
            dbg->error("gebaeude_t::rdwr()", "index out of bounds: %i not in 0..%d", city_index,
                       int(count) - 1);
        }
    }
    // The animation state starts fresh, and no pit is shown after loading. The constructor
    // registers animated buildings afterwards.
    sync = 0;
    anim_frame = 0;
    anim_time = 0;
    zeige_baugrube = 0;
    if (tile && is_attraction(tile->get_desc()) && welt) welt->add_attraction(this);
}

void gebaeude_t::finish_rd() {
    if (!tile) return;
    const building_desc_t* desc = tile->get_desc();
    player_t::add_maintenance(get_owner(), maintenance_of(desc, welt), desc->get_finance_waytype());
    // Maintenance is booked for each tile, but the town takes the building in once, through the
    // tile at offset 0,0.
    if (tile->get_offset() != koord(0, 0)) return;
    if (desc->is_connected_with_town()) {
        stadt_t* city = get_stadt();
        // Covers saves without a town index and those whose index was rejected in rdwr.
        if (!city && welt) city = welt->find_nearest_city(get_pos().get_2d());
        if (city) {
            std::lock_guard<std::mutex> lock(add_to_city_mutex);
            city->add_gebaeude_to_stadt(this, true);
        }
    } else if (!is_factory) {
        // Clears a town link the type may not have; for a factory ptr holds the factory, which
        // must stay.
        ptr.stadt = nullptr;
    }
}

void gebaeude_t::info(cbuffer_t& buf) const {
    obj_t::info(buf);
    if (!tile || get_fabrik()) return;
    if (zeige_baugrube) {
        buf.append(translator::translate("Baustelle"));
        buf.append("\n");
        return;
    }
    const building_desc_t* desc = tile->get_desc();
    const char* desc_name = desc->get_name();
    const char* translated = translator::translate(desc_name);
    // A translation equal to the name means there is none, so city buildings get a general
    // description and others their raw name.
    if (!translated || strcmp(translated, desc_name) == 0) {
        switch (desc->get_type()) {
        case building_desc_t::city_res:
            buf.append(translator::translate("residential house"));
            break;
        case building_desc_t::city_com:
            buf.append(translator::translate("shops and stores"));
            break;
        case building_desc_t::city_ind:
            buf.append(translator::translate("industrial building"));
            break;
        default:
            buf.append(desc_name);
            break;
        }
    } else {
        // Single line breaks join lines, double ones stay, trailing ones go.
        std::string text;
        for (const char* p = translated; *p; p++) {
            if (*p == '\n') {
                // The second break of a pair is skipped here, so it is not taken for a single one.
                // Two lines split by one break become one line, while a blank line survives.
                if (p[1] == '\n') {
                    text += "\n\n";
                    p++;
                } else {
                    text += ' ';
                }
            } else {
                text += *p;
            }
        }
        while (!text.empty() && (text.back() == '\n')) text.pop_back();
        buf.append(text.c_str());
    }
    buf.append("\n\n");

    if (const stadt_t* city = get_stadt()) buf.printf(translator::translate("Town: %s\n"), city->get_name());
    if (!desc->is_transport_building()) {
        buf.printf("%s: %d\n", translator::translate("Passagierrate"), get_passagier_level());
        buf.printf("%s: %d\n", translator::translate("Postrate"), get_mail_level());
    }
    buf.printf("%s%u", translator::translate("\nBauzeit von"), unsigned(desc->get_intro_year_month() / 12));
    // This date stands for no retirement, so no end year is shown. Months are counted from year 0,
    // so 1930 * 12 + 5 divided by 12 gives 1930.
    if (desc->get_retire_year_month() != 2999 * 12) {
        buf.printf("%s%u", translator::translate("\nBauzeit bis"),
                   unsigned(desc->get_retire_year_month() / 12));
    }
    buf.append("\n");
    if (!get_owner() && welt) {
        // The sign turns a negative removal cost into a positive value: level 3 with a setting of
        // -100000 gives 4000.
        const sint64 value =
            -(sint64(desc->get_level()) + 1) * welt->get_settings().get_cst_multiply_remove_haus() / 100;
        buf.printf("\n%s: %lld$\n", translator::translate("Wert"), (long long)value);
    }
    if (const char* author = desc->get_copyright(); author && *author) {
        buf.append("\n");
        buf.printf(translator::translate("Constructed by %s"), author);
    }
    const koord origin = get_pos().get_2d() - tile->get_offset();
    // A window must not draw game random numbers: a network game would fall out of step.
    const int best = stadt_t::orient_city_building(origin, desc, koord(3, 3), false);
    buf.printf("\n\nrotation %i best layout %i\n", int(tile->get_layout()), best);
}

void gebaeude_t::show_info() {
    if (!tile) return;
    if (fabrik_t* fab = get_fabrik()) {
        fab->open_info_window();
        return;
    }
    // Counted before the special windows open, so the test below can tell whether one of them
    // appeared.
    const int old_count = win_get_open_count();
    const bool special = is_headquarter() || is_townhall();
    if (is_headquarter()) headquarter_info_t::open_for(get_owner());
    if (is_townhall() && get_stadt()) get_stadt()->open_info_window();
    if (tile->get_desc()->get_flags() & building_desc_t::FLAG_NO_INFO) return;
    // A town hall or headquarters gets the general window only if the setting asks for it and no
    // window has opened so far.
    if (!special || (env_t::townhall_info && old_count == win_get_open_count())) {
        // The window belongs to the first tile, so clicks on different tiles of a building lead to
        // the same one. Naming obj_t avoids the virtual call, which would come back to this method
        // without end.
        get_first_tile()->obj_t::show_info();
    }
}
