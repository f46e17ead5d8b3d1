// The player list: one row per company slot 0 to 14 with its activity box, the arrow that makes
// it the active company, its name (or the kind chooser of an empty slot), its lock and its cash,
// and the free-play box below. Companies change only through the world's player-change road,
// the player tool and switch_active_player. A cash label is formatted anew only when its amount
// changes, and a frame while no row changed (no new state, no event, no update) copies the last
// frame's pixels.
#pragma once

#include <vector>

#include "gui/components/action_listener.h"
#include "gui/components/gui_button.h"
#include "gui/components/gui_combobox.h"
#include "gui/components/gui_label_buf.h"
#include "gui/gui_frame.h"
#include "gui/jorwin.h"
#include "jortypes.h"

// The lock button of a row: a square of the theme's button height.
class password_button_t : public button_t {
public:
    scr_size get_min_size() const override;
};

class ki_kontroll_t : public gui_frame_t, public action_listener_t {
public:
    enum { ROWS = 15 };

    ki_kontroll_t();
    uint32 get_rdwr_id() override { return magic_ki_kontroll_t; }
    const char* get_help_filename() const override { return "players.txt"; }
    // The live states (free play, activity, locks, cash, active company) first.
    void draw(scr_coord pos, scr_size size) override;
    bool action_triggered(gui_action_creator_t* comp, value_t v) override;
    // Every event may change a row: the frame after it is drawn anew.
    bool infowin_event(const event_t* ev) override;

    // Brings every row in line with its slot's company; the kind chooser of an empty slot is
    // filled anew by the current rule.
    void update_data();
    // Rewrites the 15 cash labels.
    void update_income();
    // How many frames were copied from the last drawn one instead of drawn row by row.
    uint32 get_copied_frames() const { return copied_frames; }
    // The draw's refresh of the live states, without drawing.
    void update_states();
    // How often update_data was called.
    uint32 get_update_count() const { return update_count; }
    // Refreshes the player list when it is open.
    static void update_open_window();

    // The lock colour's palette index of a slot's company: 140 open, 131 locked, 171 pending.
    static uint8 lock_color_index(const player_t* p);

    // Row access; active(s) is valid for slots 2 to 14.
    button_t& active(int s) { return player_active[s - 2]; }
    button_t& name(int s) { return player_get_finances[s]; }
    button_t& change_to(int s) { return player_change_to[s]; }
    password_button_t& lock(int s) { return *player_lock[s]; }
    gui_combobox_t& kind(int s) { return player_select[s]; }
    gui_label_buf_t& income(int s) { return *ai_income[s]; }
    button_t& get_freeplay() { return freeplay; }

private:
    // Refills an empty slot's chooser: "slot empty", "Manual (Human)" and, when computer players
    // may be made here, the three computer kinds; keeps the stored kind where it is offered.
    void fill_kinds(int s);
    // The scripted player of slot s when it has no script yet.
    bool needs_script(int s) const;
    void open_script_chooser(int s);

    // Rewrites the cash labels whose amount, solvency or text changed since they were written.
    void refresh_income();
    // A digest of what the window body depends on: position, size, focus, theme colours and the
    // generation of the rows' state.
    uint64 body_digest(scr_coord pos, scr_size size) const;
    // The body's rectangle (background and rows, without the title) of a window at pos.
    scr_rect body_rect(scr_coord pos, scr_size size) const;
    // True when the body lies wholly inside the clip, so the screen holds all of it after drawing.
    bool body_fully_shown(const scr_rect& body) const;

    // What a cash label shows: 0 nothing, 1 an amount, 2 the bankruptcy text (by its pointer).
    struct shown_cash_t {
        uint8 kind = 255;
        double balance = 0;
        const char* text = nullptr;
    };
    shown_cash_t shown_cash[ROWS];

    // The body's pixels as last drawn, with their digest and rectangle.
    std::vector<PIXVAL> body_pixels;
    uint64 body_pixels_digest = 0;
    scr_rect body_pixels_rect;
    uint32 copied_frames = 0;
    // Counts every change of what a row shows (a new text, state or colour).
    uint64 shown_generation = 0;

    gui_label_buf_t* ai_income[ROWS];
    button_t player_active[ROWS - 2];
    button_t player_get_finances[ROWS];
    button_t player_change_to[ROWS];
    password_button_t* player_lock[ROWS];
    button_t freeplay;
    gui_combobox_t player_select[ROWS];
    uint32 update_count = 0;
};
