// The convoy list of a company: one row per convoy, sorted by name, profit, kind or number and
// optionally filtered by the criteria its filter dialog pushes in. Order and direction are
// statics shared by every convoy list for the program run. Filter and order run over all rows on
// every rebuild or change; a rebuild happens when the world's convoy count changes.
#pragma once

#include "convoihandle_t.h"
#include "gui/components/action_listener.h"
#include "gui/components/gui_button.h"
#include "gui/gui_frame.h"
#include "tpl/slist_tpl.h"

class goods_desc_t;
class gui_scrolled_convoy_list_t;
class player_t;

class convoi_frame_t : public gui_frame_t, public action_listener_t {
public:
    enum sort_mode_t { nach_name = 0, nach_gewinn, nach_typ, nach_id, SORT_MODES };

    explicit convoi_frame_t(player_t* player);
    ~convoi_frame_t() override;

    player_t* get_player() const { return owner; }

    // Rebuilds the rows for the company's convoys, then sort_list.
    void fill_list();
    // Shows each row by the filter, sorts all rows and updates the sort buttons' texts.
    void sort_list();
    // Takes the filter dialog's criteria (name null while its switch is off); applied at once
    // only while filtering is on.
    void sort_list(char* name, uint32 filter, const slist_tpl<const goods_desc_t*>* wares);
    // Whether the convoy's row is shown.
    bool passes_filter(convoihandle_t cnv) const;
    // Whether a's row goes before b's under the static order.
    static bool compare_convois(convoihandle_t a, convoihandle_t b);
    // The no-income state: a year's profit (in hundredths) below one whole unit.
    static bool earns_nothing(sint64 profit) { return profit <= 99; }

    bool infowin_event(const event_t* ev) override;
    void draw(scr_coord pos, scr_size size) override;
    const char* get_help_filename() const override { return "convoi.txt"; }
    bool action_triggered(gui_action_creator_t* comp, value_t extra) override;

    static sort_mode_t sortby;
    static bool sortreverse;
    static const char* sort_text[SORT_MODES];

    gui_scrolled_convoy_list_t* get_list() const { return scrolly; }
    bool is_filter_on() const { return filter_is_on; }
    const button_t& get_sortedby() const { return sortedby; }
    const button_t& get_sorteddir() const { return sorteddir; }
    const button_t& get_filter_on() const { return filter_on; }
    const button_t& get_filter_details() const { return filter_details; }

private:
    player_t* owner;
    uint32 last_world_convois = 0;
    button_t sortedby;
    button_t sorteddir;
    button_t filter_on;
    button_t filter_details;
    gui_scrolled_convoy_list_t* scrolly;
    bool filter_is_on = false;
    const slist_tpl<const goods_desc_t*>* waren_filter = nullptr;
    char* name_filter = nullptr;
    uint32 filter_flags = 0;
};
