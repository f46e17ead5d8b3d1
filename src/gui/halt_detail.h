// The connections page of a stop window: factories, accepted goods, lines, lineless convoys and
// the stops reachable directly. Rebuilt only when the stop's lines, convoys or links changed.
#pragma once

#include "convoihandle_t.h"
#include "gui/components/action_listener.h"
#include "gui/components/gui_aligned_container.h"
#include "gui/components/gui_button.h"
#include "halthandle_t.h"
#include "linehandle_t.h"

class gui_halt_detail_t : public gui_aligned_container_t {
public:
    // Opens the line management at its line, for the line's owner only when active.
    class gui_line_button_t : public button_t, public action_listener_t {
    public:
        explicit gui_line_button_t(linehandle_t line);
        bool action_triggered(gui_action_creator_t*, value_t) override;
        void draw(scr_coord offset) override;

    private:
        linehandle_t line;
    };
    // Opens the convoy's information window.
    class gui_convoi_button_t : public button_t, public action_listener_t {
    public:
        explicit gui_convoi_button_t(convoihandle_t cnv);
        bool action_triggered(gui_action_creator_t*, value_t) override;

    private:
        convoihandle_t convoi;
    };

    gui_halt_detail_t() : gui_aligned_container_t(2, 0) {}

    // Rebuilds the page when the reconnect counter or the line or convoy count changed.
    void update_connections(halthandle_t halt);
    scr_size get_max_size() const override { return get_min_size(); }

private:
    void insert_empty_row();
    void insert_show_nothing();

    uint32 cached_line_count = 0xFFFFFFFFu;
    uint32 cached_convoy_count = 0xFFFFFFFFu;
    uint8 destination_counter = 255;
};
