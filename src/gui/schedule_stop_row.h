// One row of the schedule editor's stop list: the position arrow and "n) " with the entry's
// name. A click on the arrow or with the right button centres the view on the entry; any other
// click reports the entry's number to the listeners. The text is rebuilt at every draw.
#pragma once

#include "dataobj/schedule.h"
#include "gui/components/gui_action_creator.h"
#include "gui/components/gui_aligned_container.h"
#include "gui/components/gui_image.h"
#include "gui/components/gui_label_buf.h"

class player_t;

class gui_schedule_entry_t : public gui_aligned_container_t, public gui_action_creator_t {
public:
    gui_schedule_entry_t(player_t* player, schedule_entry_t entry, uint number);

    // The current entry shows the filled arrow, a highlighted text and a selected background.
    void set_active(bool yesno);
    bool is_active() const { return is_current; }
    const char* get_text() const { return stop.get_text_pointer(); }

    void draw(scr_coord offset) override;
    bool infowin_event(const event_t* ev) override;

private:
    void update_label();

    schedule_entry_t entry;
    bool is_current = false;
    uint number;
    player_t* player;
    gui_image_t arrow;
    gui_label_buf_t stop;
};
