// The schedule editor of a convoy: a working copy edited with the map tool, the stop list and the
// controls of the current entry; the convoy receives it as one command when the window closes.
// A line selector follows the copy; "promote to line" makes a line of it. Open editors are
// numbered so that the line tool can find the one that promoted a schedule.
#pragma once

#include "convoihandle_t.h"
#include "gui/components/action_listener.h"
#include "gui/components/gui_button.h"
#include "gui/components/gui_combobox.h"
#include "gui/components/gui_label.h"
#include "gui/components/gui_numberinput.h"
#include "gui/components/gui_scrollpane.h"
#include "gui/gui_frame.h"
#include "gui/jorwin.h"
#include "linehandle_t.h"

class player_t;
class schedule_t;
class schedule_gui_stats_t;

class schedule_gui_t : public gui_frame_t, public action_listener_t {
public:
    enum mode_t { adding = 0, inserting = 1, removing = 2, undefined_mode = 3 };

    // A null schedule leaves the window empty until init or rdwr binds it.
    schedule_gui_t(schedule_t* schedule, player_t* player, convoihandle_t cnv);
    ~schedule_gui_t() override;

    // Binds the window to a schedule (marked as being edited), company and convoy.
    void init(schedule_t* schedule, player_t* player, convoihandle_t cnv);
    // Refills the line selector; the line tool calls it after a promote.
    void init_line_selector();

    uint32 get_rdwr_id() override { return magic_schedule_rdwr_dummy; }
    void rdwr(loadsave_t* file) override;
    void set_windowsize(scr_size size) override;
    const char* get_help_filename() const override { return "schedule.txt"; }
    bool infowin_event(const event_t* ev) override;
    void draw(scr_coord pos, scr_size size) override;
    void map_rotate90(sint16 y_size) override;
    bool action_triggered(gui_action_creator_t* comp, value_t v) override;

    // The working copy (owned), null while unbound.
    schedule_t* get_schedule() const { return schedule; }
    convoihandle_t get_convoy() const { return cnv; }
    linehandle_t get_chosen_line() const { return new_line; }
    mode_t get_mode() const { return mode; }
    // The number promote sends, 0 while the window edits no convoy.
    uint32 get_number() const { return number; }
    // The open convoy editor of that number, or null (0 never names one).
    static schedule_gui_t* find_open(uint32 number);
    const schedule_gui_stats_t* get_stats() const { return stats; }

protected:
    // False when an entry of read lies on a ground that exists but that kind refuses: a stored
    // schedule of another kind.
    static bool fits(const schedule_t* kind, const schedule_t* read);
    // Puts the controls in the state of the current entry.
    void update_selection();
    // Arms the map tool with the working copy, or disarms it when it serves this window.
    void update_tool(bool set);

    mode_t mode = adding;
    button_t bt_promote_to_line;
    gui_combobox_t line_selector;
    button_t bt_add, bt_insert, bt_remove;
    button_t bt_return;
    gui_label_t lb_wait, lb_load;
    gui_numberinput_t numimp_load;
    gui_combobox_t wait_load;
    button_t bt_find_parent;
    button_t bt_wait_for_child;
    schedule_gui_stats_t* stats;
    gui_scrollpane_t scrolly;
    uint32 old_line_count = 0;
    uint32 last_schedule_count = 0;
    schedule_t* schedule = nullptr;
    schedule_t* old_schedule = nullptr;
    player_t* player = nullptr;
    convoihandle_t cnv;
    linehandle_t new_line;
    linehandle_t old_line;

private:
    // Tests look at the controls.
    friend struct schedule_gui_probe;

    // Presses the button of mode m only and arms or disarms the tool for it.
    void set_mode(mode_t m);
    // After an action: drops a line choice the copy left, takes back the convoy's line.
    void follow_line();

    uint32 number = 0;
};
