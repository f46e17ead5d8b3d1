// The minimap: one component for the whole program keeping an image of the world, one colour
// per tile in one of many display modes, over its visible part only. The world calls
// calc_map_pixel for every tile whose look changes; that costs one tile, never the whole image,
// and nothing at all while the minimap is not shown (is_visible false).
#pragma once

#include "convoihandle_t.h"
#include "dataobj/koord.h"
#include "display/colors.h"
#include "display/scr_coord.h"
#include "gui/components/gui_component.h"
#include "halthandle_t.h"
#include "jortypes.h"
#include "tpl/array2d_tpl.h"
#include "tpl/vector_tpl.h"

class goods_desc_t;
class grund_t;
class loadsave_t;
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
    // Mouse handling comes with the minimap window.
    bool infowin_event(const event_t*) override { return false; }
    // Applies mode, offset and size changes and brings the image up to date; putting it and the
    // overlays on the screen comes with the minimap window.
    void draw(scr_coord offset) override;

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

    array2d_tpl<PIXVAL>* relief = nullptr;
    vector_tpl<halthandle_t> stop_cache;
    convoihandle_t current_cnv;
    uint8 last_schedule_counter = 0;
    const stadt_t* city = nullptr;
    uint32 pax_destinations_last_change = 0;
    scr_coord cur_off{0, 0}, new_off{0, 0};
    scr_size cur_size{0, 0}, new_size{0, 0};
    bool needs_redraw = true;
    sint16 zoom_out = 1, zoom_in = 1;
    bool isometric = false;
};
