// The minimap: one component for the whole program keeping an image of the world, one colour
// per tile in one of many display modes, over its visible part only. The world calls
// calc_map_pixel for every tile whose look changes; that costs one tile, never the whole image,
// and nothing at all while the minimap is not shown (is_visible false).
#pragma once

#include <vector>

#include "convoihandle_t.h"
#include "dataobj/koord.h"
#include "display/colors.h"
#include "display/scr_coord.h"
#include "gui/components/gui_component.h"
#include "halthandle_t.h"
#include "jortypes.h"
#include "tpl/array2d_tpl.h"
#include "tpl/minivec_tpl.h"
#include "tpl/vector_tpl.h"

class fabrik_t;
class goods_desc_t;
class grund_t;
class loadsave_t;
class player_t;
class schedule_t;
class stadt_t;

class reliefkarte_t : public gui_component_t {
public:
    // A base mode decides the colour of a tile; the bits of MAP_MODE_FLAGS are overlays.
    enum MAP_MODES : uint32 {
        PLAIN = 0,
        MAP_TOWN = 0x1,
        MAP_PASSENGER = 0x2,
        MAP_MAIL = 0x4,
        MAP_FREIGHT = 0x8,
        MAP_STATUS = 0x10,
        MAP_SERVICE = 0x20,
        MAP_TRAFFIC = 0x40,
        MAP_ORIGIN = 0x80,
        MAP_TRANSFER = 0x100,
        MAP_WAITING = 0x200,
        MAP_TRACKS = 0x400,
        MAX_SPEEDLIMIT = 0x800,
        MAP_POWERLINES = 0x1000,
        MAP_TOURIST = 0x2000,
        MAP_FACTORIES = 0x4000,
        MAP_DEPOT = 0x8000,
        MAP_FOREST = 0x10000,
        MAP_CITYLIMIT = 0x20000,
        MAP_PAX_DEST = 0x40000,
        MAP_OWNER = 0x80000,
        MAP_LINES = 0x100000,
        MAP_LEVEL = 0x200000,
        MAP_WAITCHANGE = 0x400000,
        MAP_MODE_HALT_FLAGS = 0x4003b0,
        MAP_MODE_FLAGS = 0x56e3b1
    };

    // One drawn piece of the schedule overlay between two consecutive ends of a schedule;
    // start is the smaller end in x, then in y.
    struct line_segment_t {
        koord start, end;
        schedule_t* schedule = nullptr;
        player_t* player = nullptr;
        waytype_t waytype = invalid_wt;
        uint8 colorcount = 0;
        // Parallel-offset step at each end (0: on the centre).
        uint8 start_offset = 0, end_offset = 0;
        // Which way the segment is bent.
        bool start_diagonal = false;

        line_segment_t() = default;
        // The ends are exchanged together with their offsets when the second is the smaller.
        line_segment_t(koord s, uint8 so, koord e, uint8 eo, schedule_t* sched, player_t* p, uint8 colour,
                       bool diagonal);
        // Same ends, same company and similar schedules.
        bool operator==(const line_segment_t& o) const;
    };
    // Orders segments by start.x, then end.x.
    static bool LineSegmentOrdering(const line_segment_t& a, const line_segment_t& b) {
        return a.start.x < b.start.x || (a.start.x == b.start.x && a.end.x < b.end.x);
    }

    // The single minimap, created on the first call.
    static reliefkarte_t* get_karte();
    ~reliefkarte_t() override;

    // Current display mode bits and the mode the last draw saw.
    static MAP_MODES mode;
    static MAP_MODES last_mode;
    // Set by calc_map, cleared by init and by the closing minimap window; while false no tile
    // is painted.
    static bool is_visible;
    // Running maxima of the statistics modes; init resets them (but max_waiting_change).
    static sint32 max_cargo, max_passed, max_building_level;
    static sint32 max_service, max_transfer, max_origin, max_waiting, max_tourist_ziele, max_waiting_change;
    // Colour of the schedule being added to the schedule overlay.
    static uint8 colore_idx;

    static MAP_MODES get_mode() { return mode; }
    // Also asks a recompute at the next draw.
    static void set_mode(MAP_MODES new_mode);

    // The full size of the map in pixels at the current zoom and projection.
    scr_size get_max_size() const override;
    scr_size get_min_size() const override { return get_max_size(); }
    // Remembers the tile under the mouse; a left click or drag moves the world view there.
    bool infowin_event(const event_t* ev) override;
    // Brings the image up to date and draws it at pos with the overlays of the mode bits, the
    // view frame and the label under the mouse.
    void draw(scr_coord pos) override;
    // The factory at the last mouse tile or next to it (with enlarge also two tiles away).
    const fabrik_t* get_fab(koord unused, bool enlarge) const;
    // The factory found as get_fab(.., true) with its consumers (Shift: suppliers) drawn.
    const fabrik_t* draw_fab_connections(PIXVAL colour, scr_coord pos) const;
    koord get_last_world_pos() const { return last_world_pos; }

    // For a new, loaded, enlarged or turned world: no image, not visible, fresh maxima.
    void init();
    // Takes the full map size as the component size and asks a recompute.
    void calc_map_size();
    // The visible part (scroll offset and size) the next draw computes the image for.
    void set_xy_offset_size(scr_coord off, scr_size sz) {
        new_off = off;
        new_size = sz;
    }
    scr_coord get_offset() const { return cur_off; }
    // Recomputes the image of the visible part.
    void calc_map();
    // Recomputes the pixels of one tile (nothing while not visible or off the map).
    void calc_map_pixel(koord k);
    // Paints the pixels of one tile.
    void set_relief_farbe(koord k, PIXVAL colour);
    // Writes one image pixel when it lies inside the image.
    void set_relief_color_clip(sint16 x, sint16 y, PIXVAL colour);
    // The image of the visible part; null before the first calc_map and after init.
    const array2d_tpl<PIXVAL>* get_image() const { return relief; }

    // Asks a recompute at the next draw, so that statistics modes follow the month.
    void new_month() { needs_redraw = true; }
    // Makes the next draw rebuild the schedule overlay.
    void invalidate_map_lines_cache();
    // The convoy whose schedule alone is shown (null handle: all).
    void set_current_cnv(convoihandle_t cnv);
    convoihandle_t get_current_cnv() const { return current_cnv; }

    // Adds the segments of the convoy's schedule to the overlay; with_waypoints makes entries
    // that are not stops segment ends too (one convoy shown alone).
    void add_to_schedule_cache(convoihandle_t cnv, bool with_waypoints);
    // Whether a goods category list passes the overlay's goods filter (an empty list never).
    bool is_matching_freight_catg(const minivec_tpl<uint8>& goods_catg_index) const;
    // Drops the overlay without MAP_LINES, else rebuilds the network when the world's schedule
    // counter moved (never while one convoy is shown). Run by every draw.
    void update_schedule_cache();
    const vector_tpl<line_segment_t>& get_schedule_cache() const { return schedule_cache; }
    const vector_tpl<halthandle_t>& get_stop_cache() const { return stop_cache; }
    // The number of schedules drawn through a tile (its next offset step).
    uint32 schedules_through(koord k) const;

    // The city whose passenger destinations are shown (null for none); a change recomputes the
    // image.
    void set_city(const stadt_t* city);
    const stadt_t* get_city() const { return city; }

    void get_zoom_factors(sint16& out, sint16& in) const {
        out = zoom_out;
        in = zoom_in;
    }
    // One zoom step in or out; false (nothing changed) at the limit.
    bool change_zoom_factor(bool magnify);
    bool is_isometric() const { return isometric; }
    void set_isometric(bool on) { isometric = on; }

    // Map tile to component pixel and back, without the scroll offset.
    scr_coord karte_to_screen(const koord& k) const;
    koord screen_to_karte(const scr_coord& p) const;

    // Zoom factors and projection of the minimap window's record; a record with a zoom outside
    // 1..16 or both factors above 1 is logged and read as 1:1.
    void rdwr(loadsave_t* file);

    // The relief colour of a ground (null gives the colour of the lowest water).
    static PIXVAL calc_relief_farbe(const grund_t* gr);
    // The colour of a height relative to a water level.
    static PIXVAL calc_hoehe_farbe(sint16 height, sint16 water_level);
    // Ten-step colour scales of amount against a maximum, linear and logarithmic.
    static PIXVAL calc_severity_color(sint32 amount, sint32 max_value);
    static PIXVAL calc_severity_color_log(sint32 amount, sint32 max_value);

    // Largest zoom_in of the world's size: at most 16, at least 1.
    static sint16 max_zoom_in();

    // Filters of the schedule overlay, set by the minimap window.
    bool show_network_load_factor = false;
    int player_showed_on_map = -1;
    int transport_type_showed_on_map = 0;
    const goods_desc_t* freight_type_group_index_showed_on_map = nullptr;

private:
    reliefkarte_t();
    // The colour a base mode paints over the relief, or false to keep the relief.
    bool calc_mode_color(koord k, const grund_t* gr, PIXVAL& colour);
    // Schedule counter minus one, so that the overlay is rebuilt.
    static uint8 stale_schedule_counter();

    // Inserts in ordering position unless an equal segment is already there.
    void insert_segment(const line_segment_t& seg);
    // Orders the collected segments and drops those equal to an earlier one.
    void order_collected_segments();
    bool collecting_segments = false;
    // While collecting, by stop handle id: the stamp of the last schedule calling there, the
    // stop's tile in through_tiles once it is in stop_cache (else UINT32_MAX), the number of
    // schedules through that tile and the stamp of the last one appended there.
    struct collected_stop_t {
        uint32 stamp = 0, tile = UINT32_MAX, count = 0, last_stamp = 0;
        koord basis;
    };
    std::vector<collected_stop_t> collected_stops;
    // While collecting, the stop id a place holds for a company (0: none), below the place's
    // key in each value: an open-addressed table by place and company (0: free), emptied at
    // each rebuild.
    std::vector<uint64_t> stop_memos;
    uint32 memo_count = 0;
    // The stop id of the place for owner, looked up in the world when new; a stop met for the
    // first time gets its base tile, its tile in through_tiles and its place in stop_cache.
    uint16 memo_stop(koord3d pos, const player_t* owner);
    // The first segment of the schedule being collected.
    uint32 collected_from = 0;
    // Each collected schedule's first segment and similarity: schedules of one company calling
    // at the same stops share a similarity, so that similar schedules are found without
    // comparing them.
    struct collected_run_t {
        uint32 first, similarity;
        schedule_t* schedule;
        player_t* player;
        waytype_t waytype;
    };
    // A collected segment: its ends ordered as in line_segment_t, the run of its schedule (which
    // holds the schedule, company and way type), half the size of a whole segment, since the
    // ordering moves every segment twice.
    struct collected_segment_t {
        koord start, end;
        uint32 run;
        uint8 start_offset, end_offset, colour;
        bool diagonal;
    };
    // Appends a segment of the schedule being collected, in colore_idx.
    void collect_segment(koord s, uint8 so, koord e, uint8 eo, bool diagonal);
    line_segment_t collected_line(const collected_segment_t& c) const;
    std::vector<collected_run_t> collected_runs;
    // Whether a collected segment lies outside x from 0 to the world's width.
    bool collected_outside = false;
    // The stop ids of the schedule being collected, each once (schedules are stamped 1, 2, ...
    // in a rebuild).
    std::vector<uint16> collected_ids;
    uint32 collected_stamp = 0;
    // The similarity of the schedule being collected, of owner, calling at collected_ids whose
    // order-free hash is ids_hash.
    uint32 collected_similarity(const player_t* owner, uint64_t ids_hash);
    // Every similarity's owner, hash and stop ids (from similarity_start[n] to [n + 1]), and
    // the similarities by that hash, in the first free probe place.
    std::vector<const player_t*> similarity_owner;
    std::vector<uint64_t> similarity_hash;
    // Whether a similarity was met by more than one schedule, and whether any was.
    std::vector<uint8> similarity_shared;
    bool any_similarity_shared = false;
    std::vector<uint32> similarity_start;
    std::vector<uint16> similarity_ids;
    std::vector<uint32> similarity_table;
    // Buffers of order_collected_segments, kept between rebuilds.
    std::vector<uint64_t> seen_ends;
    std::vector<uint32> seen_similarity;
    std::vector<uint32> end_count, start_count;
    // The segments while collecting, and ordered by end.x on their way to the cache.
    std::vector<collected_segment_t> collected, ordered;
    // Darkens the map and draws the segments at the draw position; false with nothing drawn.
    bool draw_schedule_cache(scr_coord pos);
    // Mode changes, the image and the passenger destinations before a draw.
    void prepare_draw();
    // The stop overlays, the label stop's name last.
    void draw_stops(scr_coord pos);
    // The frame of the area the world view shows.
    void draw_view_frame(scr_coord pos) const;

    array2d_tpl<PIXVAL>* relief = nullptr;
    vector_tpl<line_segment_t> schedule_cache;
    vector_tpl<halthandle_t> stop_cache;
    // Schedules already drawn through a tile (key x + y * world width), in offset order: an
    // open-addressed table of tiles, each the head of a chain in through_links. Both keep their
    // memory between rebuilds, so a rebuild allocates nothing once the network is known.
    struct through_tile_t {
        uint32 first = 0, last = 0, count = 0;
        const schedule_t* last_schedule = nullptr;
    };
    struct through_link_t {
        schedule_t* schedule;
        uint32 next;
    };
    // The tiles in the order met (their index never changes until cleared), and the table of
    // their keys (-1: free) with each key's index.
    std::vector<through_tile_t> through_tiles;
    std::vector<through_link_t> through_links;
    std::vector<sint32> through_keys;
    std::vector<uint32> through_index;
    // The index of a tile key; an absent key gets a tile without schedules with create, else
    // UINT32_MAX.
    uint32 find_through(sint32 key, bool create);
    uint32 find_through(sint32 key) const;
    // Grows the table of tile keys for as many tiles.
    void make_room_for_through(size_t tiles);
    // While collecting, the key of each tile met (all new, since the table is emptied first);
    // they are put in the table when collecting ends.
    std::vector<sint32> collected_tile_keys;
    void key_collected_tiles();
    // The place of schedule among the tile's schedules (their count when it is not there).
    uint32 through_place(uint32 tile, const schedule_t* schedule) const;
    void append_through(uint32 tile, schedule_t* schedule);
    // Appends schedule to the tile's schedules unless it is there already.
    void add_through(uint32 tile, schedule_t* schedule);
    void clear_through();
    // While collecting: appends the schedule to the stop's tile, its link chained later (the
    // link's next holds the tile meanwhile), since linking to the tile's last link is a write
    // far away each time.
    void append_collected_through(collected_stop_t& stop, schedule_t* schedule);
    // Chains the links appended while collecting and sets each tile's last link.
    void chain_through();
    bool through_chained = true;
    convoihandle_t current_cnv;
    uint8 last_schedule_counter = 0;
    const stadt_t* city = nullptr;
    koord last_world_pos{0, 0};
    uint32 pax_destinations_last_change = 0;
    scr_coord cur_off{0, 0}, new_off{0, 0};
    scr_size cur_size{0, 0}, new_size{0, 0};
    bool needs_redraw = true;
    sint16 zoom_out = 1, zoom_in = 1;
    bool isometric = false;
};
