// The mailbox: the world's news by category under tabs, with the chat input in network games.
// Restored with the saved windows; the tab is kept by its index.
#pragma once

#include "gui/components/gui_action_creator.h"
#include "gui/components/gui_button.h"
#include "gui/components/gui_scrollpane.h"
#include "gui/components/gui_tab_panel.h"
#include "gui/components/gui_textinput.h"
#include "gui/gui_frame.h"
#include "gui/jorwin.h"
#include "gui/message_stats.h"
#include "tpl/vector_tpl.h"

class message_frame_t : public gui_frame_t, public action_listener_t {
public:
    message_frame_t();

    const char* get_help_filename() const override { return "mailbox.txt"; }
    uint32 get_rdwr_id() override { return magic_messageframe; }
    // Size, scroll position, tab index and chat text; a tab past the tabs is logged and read as
    // the nearest one.
    void rdwr(loadsave_t* file) override;
    bool action_triggered(gui_action_creator_t* comp, value_t v) override;

    // The chat line cut to at most 255 bytes on a character boundary.
    static void cut_chat_line(char* text);

    message_stats_t& get_stats() { return stats; }
    gui_tab_panel_t& get_tabs() { return tabs; }
    gui_textinput_t& get_input() { return input; }
    button_t& get_option_button() { return option_bt; }
    gui_scrollpane_t& get_scrolly() { return scrolly; }
    const vector_tpl<int>& get_tab_categories() const { return tab_categories; }
    char* get_chat_text() { return ibuf; }

private:
    char ibuf[256];
    message_stats_t stats;
    gui_scrollpane_t scrolly;
    gui_tab_panel_t tabs;
    gui_textinput_t input;
    button_t option_bt;
    vector_tpl<int> tab_categories;
};
