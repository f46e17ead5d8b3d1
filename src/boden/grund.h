// One level of a map square: the terrain surface, a tunnel floor, a bridge deck, a foundation,
// water or an elevated-way level, with its objects (ways first), stop, images and flags.
// 32 bytes on 64-bit, from the free lists; texts live in one position-keyed table, not here.
#pragma once

#include <atomic>

#include "dataobj/koord3d.h"
#include "dataobj/koord3d_spare.h"
#include "dataobj/objlist.h"
#include "dataobj/ribi.h"
#include "display/image_id.h"
#include "display/jorgraph.h"
#include "halthandle_t.h"
#include "jortypes.h"

class cbuffer_t;
class karte_t;
class loadsave_t;
class player_t;
class weg_t;

class depot_t;

class grund_t {
public:
    enum flag_values {
        keine_flags = 0,
        dirty = 1,
        is_kartenboden = 2,
        has_text = 4,
        marked = 8,
        draw_as_obj = 16,
        is_halt_flag = 32,
        has_way1 = 64,
        has_way2 = 128
    };

    // Ground kinds; also their ids in savegames.
    enum typ { boden = 1, wasser = 2, fundament = 3, tunnelboden = 4, brueckenboden = 5, monorailboden = 6 };

    // By the two way flags (flags >> 6): the index of the first object that is not a way.
    static const uint8 offsets[4];
    // The index of the first object behind the ways.
    uint8 first_obj_index() const { return offsets[load_flags() >> 6]; }

    static bool show_grid;
    static void toggle_grid() { show_grid = !show_grid; }
    enum { ugm_none = 0, ugm_all = 1, ugm_level = 2 };
    static uint8 underground_mode;
    static sint8 underground_level;
    // Stores the view mode; ugm_all cuts at -128, ugm_level at level, anything else means none.
    static void set_underground_mode(uint8 ugm, sint8 level);

    // The encoding of back_imageid: walls are west index + 11 * north index (1..120), fences
    // 121 + (1 west, 2 north, 3 both); negative for foundation pictures.
    enum {
        BACK_CORNER_COUNT = 3,
        BACK_WALL_COUNT = 2,
        WALL_IMAGE_COUNT = 11,
        FENCE_IMAGE_COUNT = 3,
        BIID_ENCODE_FENCE_OFFSET = 121,
        MAXIMUM_HIDE_TEST_DISTANCE = 5
    };
    // The wall index (0..10) of a wall whose ends stand h1 and h2 levels above the edge.
    static int get_back_image_from_diff(sint8 h1, sint8 h2);
    // The light-map index of a slope in a pak set without double-height slopes; 255 for a
    // slope without one (also for the all-raised slope 80, which the table does not hold).
    static uint8 light_map_index(slope_t::type s);
    // The grid border picture of a slope.
    static image_id get_border_image(slope_t::type s);
    // The marker picture of a slope: the half behind the objects or the one in front.
    static image_id get_marker_image(slope_t::type s, bool background);

    // Whether the pak set has ground images for double-height corners; without them loading
    // lowers every corner to one level. Set from the pak set's ground descriptors.
    static bool double_grounds;

    // The snow line of the world the ground pictures were made for; without one nothing is snowy.
    static sint16 get_snowline();

    // The slope of an old corner mask (south-west 1, south-east 2, north-east 4, north-west 8),
    // scaled by the pak set's height conversion factor.
    static slope_t::type slope_from_corner_mask(uint32 mask);
    // The corner mask of a slope: a bit for each raised corner.
    static uint8 corner_mask(slope_t::type s);

    explicit grund_t(koord3d pos);
    virtual ~grund_t();
    grund_t(const grund_t&) = delete;
    grund_t& operator=(const grund_t&) = delete;

    static void* operator new(size_t size);
    static void operator delete(void* p, size_t size);

    // The kind's own image choice; only_snowline when just the snow line moved.
    virtual void calc_image_internal(bool calc_only_snowline_change) = 0;
    // Recomputes the images of the ground's objects, then its own.
    void calc_image();
    // The same but for current, an object whose images were just computed (a way as it is
    // built): recomputed at once they come out the same.
    void calc_image_but(const obj_t* current);
    // Walls, fences and draw_as_obj as if the ground were shown at hgt with slope_this.
    void calc_back_image(sint8 hgt, slope_t::type slope_this);
    // The west (leftback 0) or north wall picture; IMG_EMPTY without one.
    image_id get_back_image(int leftback) const;
    // Marks the screen area of the ground picture dirty where the world's viewport shows it.
    void mark_image_dirty() const;
    // Refreshes what the view mode changes: tunnels, bridges and water their images, the
    // other kinds their walls.
    void check_update_underground();

    // Shown in the current view mode.
    bool is_visible() const;
    // A surface ground shown in the current view mode (tunnel portals in ugm_all only).
    bool is_karten_boden_visible() const;
    // The height and slopes the view shows (cut flat above the slice).
    sint8 get_disp_height() const;
    slope_t::type get_disp_slope() const;
    slope_t::type get_disp_way_slope() const;

    // First sweep for a surface ground: map-edge face and (unless drawn with its objects) the ground.
    void display_if_visible(sint16 xpos, sint16 ypos, sint16 raster_tile_width, sint8 clip_num,
                            bool force_show_grid);
    // Walls or fences, the ground picture or water, transitions, snow, grid and the ways.
    void display_boden(sint16 xpos, sint16 ypos, sint16 raster_tile_width, sint8 clip_num,
                       bool force_show_grid) const;
    // The cliff face below a ground on the last row or column of the map.
    void display_border(sint16 xpos, sint16 ypos, sint16 raster_tile_width, sint8 clip_num) const;
    // The objects of the ground with the neighbours' moving objects redrawn under clipping.
    void display_obj_all(sint16 xpos, sint16 ypos, sint16 raster_tile_width, bool is_global,
                         sint8 clip_num) const;
    // The objects in list order, no clipping, no neighbours.
    void display_obj_all_quick_and_dirty(sint16 xpos, sint16 ypos, sint16 raster_tile_width, bool is_global,
                                         sint8 clip_num) const;
    // Back marker, ways (with draw_ways) and objects behind; the first moving object's index,
    // 255 when not visible.
    uint8 display_obj_bg(sint16 xpos, sint16 ypos, bool is_global, bool draw_ways, bool visible,
                         sint8 clip_num) const;
    uint8 display_obj_vh(sint16 xpos, sint16 ypos, uint8 start_offset, ribi_t::ribi ribi, bool ontile,
                         sint8 clip_num) const {
        return objlist.display_obj_vh(xpos, ypos, start_offset, ribi, ontile, clip_num);
    }
    // Objects in front from start_offset and the front marker.
    void display_obj_fg(sint16 xpos, sint16 ypos, bool is_global, uint8 start_offset, sint8 clip_num) const;
    // Label, stop status and object overlays; clears the dirty flags.
    void display_overlay(sint16 xpos, sint16 ypos);
    // The ground's label in the style of env_t::show_names; d asks to mark it dirty.
    void display_label(sint16 xpos, sint16 ypos, bool d) const;
    // The stencil of the tile's diamond for tinted overlays.
    image_id get_overlay_image() const;
    // The colour of the ground's label: the stop owner's, else the owner of the label object or
    // of the first object, else the highlight text colour.
    PIXVAL text_farbe() const;
    // The ground in direction dir (a single direction) whose edge meets this one, or null.
    grund_t* get_draw_neighbour(ribi_t::ribi dir) const;
    virtual void clear_back_image() { back_imageid = 0; }
    virtual const char* get_name() const = 0;
    virtual typ get_typ() const = 0;
    // Appends the ways' texts, then the ground's name.
    virtual void info(cbuffer_t& buf) const;
    // Opens the ground's window under its address when ground info is on or a way lies here.
    void open_info_window();
    // Natural ground that trees and terraforming may change.
    virtual bool ist_natur() const { return false; }
    virtual bool is_water() const { return false; }
    // The common record: fields, text, ways ended by -1, then the object list.
    virtual void rdwr(loadsave_t* file);
    // Turns position, slope and objects with the map.
    virtual void rotate90();
    // The directions of the way of that type, its mask applied; 0 without such a way.
    virtual ribi_t::ribi get_weg_ribi(waytype_t typ) const;
    virtual ribi_t::ribi get_weg_ribi_unmasked(waytype_t typ) const;
    // Height offset of the ways drawn on this ground.
    virtual sint8 get_weg_yoff() const { return 0; }
    // The slope the ways on this ground follow.
    virtual slope_t::type get_weg_hang() const { return pos.spare; }

    koord3d get_pos() const { return pos; }
    void set_pos(koord3d k) { pos = k; }
    sint8 get_hoehe() const { return pos.z; }
    void set_hoehe(sint8 z) { pos.z = z; }
    // The height of a corner (slope_t::southwest ... northwest as 1, 3, 9, 27).
    sint8 get_hoehe(int corner) const;
    slope_t::type get_grund_hang() const { return (slope_t::type)pos.spare; }
    void set_grund_hang(slope_t::type s) { pos.spare = (uint8)s; }
    image_id get_image() const { return imageid; }
    // A new image marks the ground dirty.
    void set_image(image_id i) {
        imageid = i;
        or_flags(dirty);
    }
    sint8 get_back_imageid() const { return back_imageid; }

    // The flag byte is read and written atomically: drawing threads whose strips share a tile
    // may set the dirty flag of the same ground at once.
    void set_flag(flag_values f) { or_flags((uint8)f); }
    void clear_flag(flag_values f) { and_flags((uint8)~f); }
    bool get_flag(flag_values f) const { return (load_flags() & f) != 0; }
    bool ist_karten_boden() const { return (load_flags() & is_kartenboden) != 0; }
    void set_kartenboden(bool on) {
        if (on)
            or_flags(is_kartenboden);
        else
            and_flags((uint8)~is_kartenboden);
    }
    bool is_halt() const { return (load_flags() & is_halt_flag) != 0; }
    // The depot object on this ground, null without one; a walk over the object list.
    depot_t* get_depot() const;
    bool ist_bruecke() const { return get_typ() == brueckenboden; }
    bool ist_tunnel() const { return get_typ() == tunnelboden; }
    bool ist_im_tunnel() const { return get_typ() == tunnelboden && !ist_karten_boden(); }
    bool hat_wege() const { return (load_flags() & (has_way1 | has_way2)) != 0; }
    bool has_two_ways() const { return (load_flags() & has_way2) != 0; }

    // Stores a copy of the text for this position (null removes it); marks the view dirty.
    void set_text(const char* text);
    // Null without the has_text flag, else the stored text or "undef".
    const char* get_text() const;

    // Joins the stop; water grounds join only stops with a dock. An unbound handle leaves it.
    void set_halt(halthandle_t halt);
    halthandle_t get_halt() const;

    // Object list access; the index of the first object behind the ways is offsets[flags >> 6].
    bool obj_add(obj_t* obj) { return objlist.add(obj); }
    bool obj_remove(const obj_t* obj) { return objlist.remove(obj); }
    obj_t* obj_remove_top() { return objlist.remove_last(); }
    // Deletes every object behind the ways.
    bool obj_loesche_alle(player_t* player) { return objlist.loesche_alle(player, first_obj_index()); }
    bool obj_ist_da(const obj_t* obj) const { return objlist.ist_da(obj); }
    obj_t* obj_bei(uint8 n) const { return objlist.bei(n); }
    // The number of objects behind the ways.
    uint8 obj_count() const { return (uint8)(objlist.get_top() - first_obj_index()); }
    uint8 get_top() const { return objlist.get_top(); }
    obj_t* suche_obj(obj_t::typ typ) const { return objlist.suche(typ, 0); }
    // The first object of class T on the ground, or null; T names its object type in
    // T::obj_type (the caller includes T's header).
    template <class T>
    T* find() const {
        return static_cast<T*>(objlist.suche(T::obj_type, 0));
    }
    // The first object behind the ways, or null.
    obj_t* first_obj() const { return objlist.bei(first_obj_index()); }
    // The first building object (obj_t::gebaeude) on the ground, or null; the same as
    // suche_obj(obj_t::gebaeude), but it stops at the first tree, since the list keeps buildings
    // ahead of trees (a forest tile costs one object look-up, not one a tree).
    obj_t* find_building() const;
    // The first refusal among the objects behind the ways, or null.
    const char* kann_alle_obj_entfernen(const player_t* player) const {
        return objlist.kann_alle_entfernen(player, first_obj_index());
    }
    obj_t* get_leitung() const { return objlist.get_leitung(); }
    obj_t* get_convoi_vehicle() const { return objlist.get_convoi_vehicle(); }
    void set_all_obj_dirty() { objlist.set_all_dirty(); }
    // Lets the objects follow the season; those that answer false are deleted.
    void check_season_snowline(bool calc_only_season_change) {
        objlist.check_season(calc_only_season_change);
    }
    const objlist_t& get_objlist() const { return objlist; }

    // The way at index 0 or 1, null when there is none there.
    weg_t* get_weg_nr(int i) const;
    // The way of that type (any_wt: the first way), null when there is none.
    weg_t* get_weg(waytype_t typ) const { return hat_wege() ? find_weg(typ) : nullptr; }
    bool hat_weg(waytype_t typ) const { return get_weg(typ) != nullptr; }
    // The system type of the descriptor of the way of that type (type_flat without one).
    uint8 get_styp(waytype_t typ) const;
    // A level crossing: two ways, the second no tram track.
    bool ist_uebergang() const;
    // The lower speed limit of the ways; 0 without ways.
    sint32 get_max_speed() const;
    // The first way object of that way type (trams count as tracks), null when none.
    obj_t* get_wayobj(waytype_t wt) const;
    // The height at which a way leaves this ground in direction ribi.
    sint8 get_vmove(ribi_t::ribi ribi) const;

    // Puts a new way with those directions here, owned by player (may be null); a second
    // way of another kind makes a crossing. Returns the cost (tree removal), 0 when there
    // is a way of that type already and -1 when the pak set has no crossing of the two ways
    // (the caller keeps weg in both cases). A third way is fatal.
    sint64 neuen_weg_bauen(weg_t* weg, ribi_t::ribi ribi, player_t* player);
    // Adds directions to the way of that type; false without one.
    bool weg_erweitern(waytype_t wegtyp, ribi_t::ribi ribi);
    // Deletes the way of that type (with ribi_rem the neighbours lose their direction here
    // too); returns its price, 0 without such a way.
    sint32 weg_entfernen(waytype_t wegtyp, bool ribi_rem);
    // Removes the way of that type with its signs, signals, wires and road users, keeping
    // the directions rem (0: the whole way); the costs are booked to player. False when a
    // stop stands here, with nothing removed.
    bool remove_everything_from_way(player_t* player, waytype_t wt, ribi_t::ribi rem);
    // The ground reached from here in the single direction ribi along a way of that type
    // (invalid_wt: any ground); false when there is none.
    bool get_neighbour(grund_t*& to, waytype_t type, ribi_t::ribi ribi) const;
    // Deletes all trees and ground objects; returns the cost.
    sint64 remove_trees();
    // Takes the object off the list, then deletes it.
    void delete_obj(obj_t* obj);

    // Moves every object of other here (last first) and takes over its way flags.
    void take_obj_from(grund_t* other);
    // Sorts the run of trees of a land ground into drawing order.
    void sort_trees();

    // Rebuilds the text table after every ground was turned.
    static void finish_rotate90();
    // Rebuilds the text table after the map grew; every text stays at its position.
    static void enlarge_map(sint16 new_size_x, sint16 new_size_y);
    // Removes every text (a new world starts).
    static void clear_texts();

    // The text table key of a position.
    static sint64 get_ground_text_key(koord3d k) {
        return (sint64)k.x + ((sint64)k.y << 16) + ((sint64)k.z << 32);
    }

protected:
    static karte_t*& welt;

    void set_back_imageid(sint8 id) { back_imageid = id; }

private:
    // calc_back_image without an underground view on a surface ground of a world: every ground
    // shows at its own height and slope, so neither visibility nor shown heights are asked. The
    // neighbours come from the world or from a load's rows (grund_images.cc has both).
    template <class neighbours_t>
    void calc_surface_back_image(sint8 hgt, slope_t::type slope_this, const neighbours_t& neighbours);
    // Sets the back image from the walls found (a fence when there is no wall) and whether the
    // ground is drawn as an object; both back-wall paths end here.
    void store_back_image(int back, const bool fence[BACK_WALL_COUNT], bool is_building, bool as_obj);
    // Climate, water and snow transitions over the ground picture.
    void display_transitions(sint16 xpos, sint16 ypos, sint8 clip_num) const;
    // get_weg on a ground that has a way.
    weg_t* find_weg(waytype_t typ) const;
    // Reads the ways of the record up to -1; false when the record must be refused.
    void rdwr_ways(loadsave_t* file, sint8 old_owner);
    // Loading repairs of one way read under savegame way type wt: a railroad of a monorail type
    // becomes a monorail, a tram gets a tram type, odd overtaking modes are reported. May delete
    // w and return its replacement.
    weg_t* repair_loaded_way(weg_t* w, sint16 wt);
    // After the object list is read: the label of an old label flag, the missing crossing of two
    // ways.
    void finish_loaded_objects(bool old_label);

    [[no_unique_address]] objlist_t objlist;
    halthandle_t this_halt;
    image_id imageid;
    // The position with the ground's slope in its spare byte.
    koord3d_spare_t<uint8> pos;
    sint8 back_imageid;
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
// GCC 12 warns about the atomic load on paths where a caller's ground pointer may be null.
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#endif
    uint8 load_flags() const {
        return std::atomic_ref<uint8>(const_cast<uint8&>(flags)).load(std::memory_order_relaxed);
    }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
    void or_flags(uint8 f) {
        std::atomic_ref<uint8>(flags).fetch_or(f, std::memory_order_relaxed);
    }
    void and_flags(uint8 m) {
        std::atomic_ref<uint8>(flags).fetch_and(m, std::memory_order_relaxed);
    }
    // Only through load_flags, or_flags and and_flags once the ground is shared.
    uint8 flags;
};
