// The join dialog ("Game info"): the announced servers from the list service, a manual address,
// a server's game summary with its map preview, the nickname, and joining by "net:<address>".
// Opening it outside a network game downloads the list at once and blocks until that ends.
#pragma once

#include <string>

#include "dataobj/gameinfo.h"
#include "gui/components/action_listener.h"
#include "gui/components/gui_button.h"
#include "gui/components/gui_label.h"
#include "gui/components/gui_label_buf.h"
#include "gui/components/gui_minimap.h"
#include "gui/components/gui_scrolled_list.h"
#include "gui/components/gui_textarea.h"
#include "gui/components/gui_textinput.h"
#include "gui/gui_frame.h"
#include "utils/cbuffer.h"

class server_frame_t : public gui_frame_t, public action_listener_t {
    // Before the components: the text area is made over buf.
    gameinfo_t gi;
    cbuffer_t buf;
    bool custom_valid = false;
    // The chosen list entry, -1 for none: a manual query or a refresh drops the choice, which the
    // list itself keeps marked.
    int selected = -1;
    // The row of find mismatch and join; the places last logged for scripted runs.
    gui_aligned_container_t* button_row = nullptr;
    scr_coord logged_list = scr_coord(-1, -1), logged_join = scr_coord(-1, -1);

    // Logs where the list and the join button lie on the screen when that changed.
    void log_places(scr_coord pos);

public:
    // A server of the list: shows "name (address)", joins by the address.
    class server_scrollitem_t : public gui_scrolled_list_t::const_text_scrollitem_t {
    public:
        server_scrollitem_t(const char* name, const char* dns, bool status, PIXVAL colour);
        const char* get_text() const override { return servername.get_str(); }
        void set_text(const char* text) override;
        const char* get_dns() const { return serverdns.get_str(); }
        bool online() const { return status; }

    private:
        cbuffer_t servername, serverdns;
        bool status;
    };

    // The network calls the dialog makes, replaceable by tests.
    // Asks the server at address for its summary; null on success, else an error text.
    static const char* (*query_gameinfo)(const char* address, gameinfo_t* info);
    // Compares the pak sets with the server at address; the report (flow text) goes to out.
    static const char* (*compare_pakset)(const char* address, cbuffer_t& out);
    // Loads a world by name; "net:<address>" joins that server.
    static bool (*load_world)(const char* name);

    server_frame_t();
    ~server_frame_t() override;

    const char* get_help_filename() const override { return "server.txt"; }
    // Shows the summary gi and enables join and find mismatch as it matches the running game.
    void update_info();
    // Shows text in place of a summary; join and find mismatch are disabled.
    void update_error(const char* text);
    // Downloads and fills the list; false when the download failed.
    bool update_serverlist();
    bool action_triggered(gui_action_creator_t* comp, value_t value) override;
    // Takes a nickname changed elsewhere unless the nickname field is being edited.
    void draw(scr_coord pos, scr_size size) override;

    gui_scrolled_list_t serverlist;
    gui_textinput_t addinput, nick;
    button_t add, join, find_mismatch, show_mismatched, show_offline;
    gui_label_t pak_version;
    gui_label_buf_t revision, date, label_size;
    gui_minimap_t map;
    gui_textarea_t game_text;
};
