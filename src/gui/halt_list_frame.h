// The stop list of a company: one row per stop, sorted by name, waiting amount or type and
// filtered by name, type, special state and goods. Sort and filter settings are static, shared by
// every stop list for the program run; filtering and sorting run only on a rebuild or a change.
#pragma once

#include "gui/components/action_listener.h"
#include "gui/components/gui_button.h"
#include "gui/gui_frame.h"
#include "halthandle_t.h"
#include "tpl/slist_tpl.h"

class goods_desc_t;
class gui_scrolled_halt_list_t;
class player_t;

class halt_list_frame_t : public gui_frame_t, public action_listener_t {
public:
    enum sort_mode_t { nach_name = 0, nach_wartend, nach_typ, SORT_MODES };

    enum filter_flag_t {
        any_filter = 1,
        name_filter = 2,
        typ_filter = 4,
        spezial_filter = 8,
        ware_ab_filter = 16,
        ware_an_filter = 32,
        frachthof_filter = 64,
        bahnhof_filter = 128,
        bushalt_filter = 256,
        dock_filter = 512,
        airport_filter = 1024,
        ueberfuellt_filter = 2048,
        ohneverb_filter = 4096,
        monorailstop_filter = 8192,
        maglevstop_filter = 16384,
        narrowgaugestop_filter = 32768,
        tramstop_filter = 65536
    };

    explicit halt_list_frame_t(player_t* player);
    ~halt_list_frame_t() override;

    // Rebuilds the rows for the company's stops, then sort_list.
    void fill_list();
    // Applies the filter to the rows, sorts them and updates the sort buttons' texts.
    void sort_list();

    bool infowin_event(const event_t* ev) override;
    void draw(scr_coord pos, scr_size size) override;
    const char* get_help_filename() const override { return "haltlist.txt"; }

    // True when stop a comes before stop b.
    static bool compare_halts(halthandle_t a, halthandle_t b);
    // True when the stop passes the filter settings (a gone stop never does).
    static bool passes_filter(halthandle_t halt);

    static bool get_filter(filter_flag_t f) { return (filter_flags & f) != 0; }
    static void set_filter(filter_flag_t f, bool on) {
        filter_flags = on ? filter_flags | f : filter_flags & ~f;
    }
    static bool get_ware_filter_ab(const goods_desc_t* ware) { return waren_filter_ab.is_contained(ware); }
    static bool get_ware_filter_an(const goods_desc_t* ware) { return waren_filter_an.is_contained(ware); }
    // Mode 0 removes, 1 adds, anything else toggles the goods (never the empty goods type).
    static void set_ware_filter_ab(const goods_desc_t* ware, int mode);
    static void set_ware_filter_an(const goods_desc_t* ware, int mode);
    // Mode 0 empties the list; others apply that mode to every goods type but the empty one.
    static void set_alle_ware_filter_ab(int mode);
    static void set_alle_ware_filter_an(int mode);

    static const char* sort_text[SORT_MODES];
    static sort_mode_t sortby;
    static bool sortreverse;
    static int filter_flags;
    static char name_filter_value[64];

    player_t* get_player() const { return m_player; }
    gui_scrolled_halt_list_t* get_list() const { return scrolly; }
    gui_frame_t* get_filter_frame() const { return filter_frame; }
    const button_t& get_sortedby() const { return sortedby; }
    const button_t& get_sorteddir() const { return sorteddir; }
    const button_t& get_filter_on() const { return filter_on; }
    const button_t& get_filter_details() const { return filter_details; }

    bool action_triggered(gui_action_creator_t* comp, value_t extra) override;

private:
    friend class halt_list_filter_frame_t;

    player_t* m_player;
    uint32 last_world_stops = 0;
    button_t sortedby;
    button_t sorteddir;
    button_t filter_on;
    button_t filter_details;
    gui_scrolled_halt_list_t* scrolly;
    gui_frame_t* filter_frame = nullptr;

    static slist_tpl<const goods_desc_t*> waren_filter_ab;
    static slist_tpl<const goods_desc_t*> waren_filter_an;
};
