// The password dialog of one company: unlocks it or sets its password (in network games the
// server decides), and lets whoever may manage the company rename it by the rename tool.
// The entered text never leaves the window except as its SHA-1 hash.
#pragma once

#include "gui/components/action_listener.h"
#include "gui/components/gui_label.h"
#include "gui/components/gui_textinput.h"
#include "gui/gui_frame.h"

class player_t;
struct pwd_hash_t;

class password_frame_t : public gui_frame_t, public action_listener_t {
public:
    explicit password_frame_t(player_t* player);
    ~password_frame_t() override;
    const char* get_help_filename() const override { return "password.txt"; }
    // A password applies on Enter only; the name on Enter or a focus loss. Closes the window
    // when the slot holds another company now.
    bool action_triggered(gui_action_creator_t* comp, value_t v) override;

    // The SHA-1 of text, or 20 zero bytes for the empty text.
    static pwd_hash_t hash_of(const char* text);
    // Copies src into dest of size bytes, cut at a character boundary.
    static void copy_cut(char* dest, const char* src, size_t size);

    bool is_name_editable() const { return name_editable; }
    gui_textinput_t& get_name_input() { return player_name; }
    gui_hidden_textinput_t& get_password_input() { return password; }
    const gui_label_t& get_name_label() const { return const_player_name; }

private:
    // The company when its slot still holds it, else null.
    player_t* live_player() const;
    void apply_password();
    void rename();

    char ibuf[256];
    char player_name_str[256];
    player_t* player;
    // The slot, kept apart: player may be gone when an input reports.
    uint8 slot;
    bool name_editable;
    gui_textinput_t player_name;
    gui_hidden_textinput_t password;
    gui_label_t fnlabel;
    gui_label_t const_player_name;
};
