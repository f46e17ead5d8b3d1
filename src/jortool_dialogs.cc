/*
 * Defines the menu tools that each bring up one window, and the function that turns a dialog
 * number into its tool. dialog_tool_t::init is the common path: it works out the window kind, asks
 * the subclass for a frame through make_window and hands that frame to create_win. exit and
 * is_selected find the window again through the same kind, so a tool keeps no pointer to it. The
 * small classes supply number, kind, tooltip key and network flags, and override a step only where
 * their dialog differs. Every init here returns false, so none of these tools stays selected.
 */
#include "jortool_dialogs.h"

#include <cstdio>
#include <cstring>

#include "dataobj/environment.h"
#include "dataobj/scenario.h"
#include "dataobj/translator.h"
#include "gui/baum_edit.h"
#include "gui/citybuilding_edit.h"
#include "gui/citylist_frame.h"
#include "gui/climate_gui.h"
#include "gui/color_gui.h"
#include "gui/convoi_frame.h"
#include "gui/curiosity_edit.h"
#include "gui/curiositylist_frame.h"
#include "gui/enlarge_map_frame.h"
#include "gui/factory_edit.h"
#include "gui/factorylist_frame.h"
#include "gui/farbengui.h"
#include "gui/goods_frame.h"
#include "gui/halt_list_frame.h"
#include "gui/help_frame.h"
#include "gui/jorwin.h"
#include "gui/jump_frame.h"
#include "gui/ki_kontroll.h"
#include "gui/labellist_frame.h"
#include "gui/loadsave_frame.h"
#include "gui/map_frame.h"
#include "gui/message_frame.h"
#include "gui/messagebox.h"
#include "gui/money_frame.h"
#include "gui/optionen.h"
#include "gui/scenario_frame.h"
#include "gui/scenario_info.h"
#include "gui/schedule_list.h"
#include "gui/server_frame.h"
#include "gui/settings_frame.h"
#include "gui/sound_frame.h"
#include "gui/sprachengui.h"
#include "gui/themeselector.h"
#include "jormesg.h"
#include "jorworld.h"
#include "obj/baum.h"
#include "player/jorplay.h"
#include "utils/jorstring.h"

// The id is the number combined with DIALOG_TOOL; dialog_file_t later gets the number back from
// the low twelve bits. Only the pointer tooltip_key is kept, so the text must outlive the tool, as
// the string literals used below do.
dialog_tool_t::dialog_tool_t(uint16 number, ptrdiff_t magic, const char* tooltip_key, bool per_company,
                             bool init_net, bool work_net)
    : tool_t(uint16(number | DIALOG_TOOL)), magic(magic), tooltip_key(tooltip_key), per_company(per_company),
      init_net(init_net), work_net(work_net) {}

// With per_company set, company 3 gets magic + 3, so the same dialog can be open for several
// companies at once. A null player falls back to the plain magic, which is also the value for
// company 0.
ptrdiff_t dialog_tool_t::get_magic(const player_t* player) const {
    return per_company && player ? magic + player->get_player_nr() : magic;
}

bool dialog_tool_t::init(player_t* player) {
    const ptrdiff_t m = get_magic(player);
    // Tested before make_window, so that no frame is built without a window to put it in.
    if (opens_only_once() && win_get_magic(m)) return false;
    // A null frame is how a subclass declines: nothing opens and no message appears.
    if (gui_frame_t* frame = make_window(player)) {
        const scr_coord pos = get_position();
        // m has to be the value get_magic gives, because exit and is_selected look the window up
        // by it.
        create_win(pos.x, pos.y, frame, w_info, m);
    }
    return false;
}

// Closes the window of the given player only; for a per-company dialog, the windows other
// companies opened with the same tool stay.
bool dialog_tool_t::exit(player_t* player) {
    destroy_win(get_magic(player));
    return false;
}

// There is no player argument, so the active company decides which per-company window counts.
// Without a world the null player leads to the plain magic.
bool dialog_tool_t::is_selected() const {
    const karte_t* w = karte_t::world;
    return win_get_magic(get_magic(w ? w->get_active_player() : nullptr)) != nullptr;
}

// The key is looked up on each call, so the text follows the language in use at that moment.
const char* dialog_tool_t::get_tooltip(const player_t*) const {
    return translator::translate(tooltip_key);
}

namespace {

// True only on a machine that has joined a network game; the server itself and a game without
// network give false.
bool network_client() {
    return env_t::networkmode && !env_t::server;
}

// A tool whose window needs nothing but itself.
template <class W>
class dialog_plain_t : public dialog_tool_t {
public:
    using dialog_tool_t::dialog_tool_t;

protected:
    // The player is ignored, so W needs a constructor that takes no arguments.
    gui_frame_t* make_window(player_t*) override { return new W(); }
};

// A tool whose window acts for the company that uses the tool.
template <class W>
class dialog_company_t : public dialog_tool_t {
public:
    using dialog_tool_t::dialog_tool_t;

protected:
    // W must be constructible from a player_t pointer. A dialog that has to turn some players away
    // overrides this again, as dialog_lines_t does.
    gui_frame_t* make_window(player_t* player) override { return new W(player); }
};

// Leaves the common path: init lets help_frame_t open the general page, and make_window exists
// only because the base declares it pure virtual. The kind magic_mainhelp still matters, since the
// inherited exit and is_selected search for it.
class dialog_help_t : public dialog_tool_t {
public:
    dialog_help_t() : dialog_tool_t(0, magic_mainhelp, "Help", false, true, true) {}
    bool init(player_t*) override {
        help_frame_t::open_help_on("general.txt");
        return false;
    }

protected:
    gui_frame_t* make_window(player_t*) override { return nullptr; }
};

class dialog_options_t : public dialog_plain_t<optionen_gui_t> {
public:
    dialog_options_t()
        : dialog_plain_t(1, magic_optionen_gui_t, "Einstellungen aendern", false, true, true) {}

protected:
    // A fixed place on the screen instead of the base's (-1, -1).
    scr_coord get_position() const override { return scr_coord(240, 120); }
};

class dialog_minimap_t : public dialog_plain_t<map_frame_t> {
public:
    dialog_minimap_t() : dialog_plain_t(2, magic_reliefmap, "Reliefkarte", false, true, true) {}
};

// Line management is not offered to the public company: its icon is left empty and make_window
// declines to build a frame for it.
class dialog_lines_t : public dialog_company_t<schedule_list_gui_t> {
public:
    dialog_lines_t() : dialog_company_t(3, magic_line_management_t, "Line Management", true, true, true) {}
    image_id get_icon(player_t* player) const override {
        return player && player->get_player_nr() == 1 ? IMG_EMPTY : icon;
    }

protected:
    gui_frame_t* make_window(player_t* player) override {
        const karte_t* w = karte_t::world;
        // The empty icon does not stop init from running, so the company is tested here as well.
        // Without a world only the null player is turned away.
        if (!player || (w && player == w->get_public_player())) return nullptr;
        return new schedule_list_gui_t(player);
    }
};

class dialog_messages_t : public dialog_plain_t<message_frame_t> {
public:
    dialog_messages_t() : dialog_plain_t(4, magic_messageframe, "Mailbox", false, true, true) {}
};

// The kind is per company, so the finances of two companies can be open side by side.
class dialog_finances_t : public dialog_company_t<money_frame_t> {
public:
    dialog_finances_t() : dialog_company_t(5, magic_finances_t, "Finanzen", true, true, true) {}
};

class dialog_players_t : public dialog_plain_t<ki_kontroll_t> {
public:
    dialog_players_t() : dialog_plain_t(6, magic_ki_kontroll_t, "Spielerliste", false, true, true) {}

protected:
    scr_coord get_position() const override { return scr_coord(272, 160); }
};

class dialog_displayoptions_t : public dialog_plain_t<color_gui_t> {
public:
    dialog_displayoptions_t() : dialog_plain_t(7, magic_color_gui_t, "Helligk.", false, true, true) {}
};

class dialog_sound_t : public dialog_plain_t<sound_frame_t> {
public:
    dialog_sound_t() : dialog_plain_t(8, magic_sound_kontroll_t, "Sound", false, true, true) {}
};

class dialog_language_t : public dialog_plain_t<sprachengui_t> {
public:
    dialog_language_t() : dialog_plain_t(9, magic_sprachengui_t, "Sprache", false, true, true) {}
};

class dialog_playercolor_t : public dialog_company_t<farbengui_t> {
public:
    dialog_playercolor_t() : dialog_company_t(10, magic_farbengui_t, "Farbe", false, true, true) {}
};

class dialog_jump_t : public dialog_plain_t<jump_frame_t> {
public:
    dialog_jump_t() : dialog_plain_t(11, magic_jump, "Jump to", false, true, true) {}
};

// Loading a game or a scenario ends the current one: on a server a warning goes beside the file
// dialog, elsewhere every window closes first.
class dialog_file_t : public dialog_tool_t {
public:
    using dialog_tool_t::dialog_tool_t;
    // Replaces the common init, so get_position and opens_only_once play no part for the load and
    // scenario dialogs.
    bool init(player_t* player) override {
        // The mask strips DIALOG_TOOL from the id and leaves the dialog number; 30 is the one
        // dialog_scenario_t passes.
        const bool scenario = (id & 0xFFF) == 30;
        // On a server the other windows stay open, so the save dialog has to be closed by its own
        // kind.
        if (scenario || env_t::server) destroy_win(magic_save_t);
        // Has to come before the new window is created, which would otherwise be closed along with
        // the rest.
        if (!env_t::server) destroy_all_win(true);
        gui_frame_t* frame = make_window(player);
        // Both subclasses also give magic_load_t to their constructor, so exit and is_selected
        // find this window. As they share the kind, the load and scenario icons show as pressed
        // together.
        create_win(frame, w_info, magic_load_t);
        // Beside the dialog only while it is open: a second selection may have closed it.
        if (env_t::server && win_is_open(frame)) {
            // The warning is shifted so that it does not hide the dialog's corner: for a dialog at
            // (100, 80) it opens at (120, 100).
            const scr_coord pos = win_get_pos(frame);
            create_win(pos.x + 20, pos.y + 20,
                       new news_img("Loading a new game will end the current server session!"), w_no_overlap,
                       magic_none);
        }
        return false;
    }
};

class dialog_load_t : public dialog_file_t {
public:
    dialog_load_t() : dialog_file_t(12, magic_load_t, "Laden", false, true, false) {}

protected:
    gui_frame_t* make_window(player_t*) override { return new loadsave_frame_t(true); }
};

// Saving does not end the running game, so this tool takes the common init and leaves the other
// windows open.
class dialog_save_t : public dialog_tool_t {
public:
    dialog_save_t() : dialog_tool_t(13, magic_save_t, "Speichern", false, true, false) {}

protected:
    // The same frame class as for loading; the flag false turns it into the save dialog.
    gui_frame_t* make_window(player_t*) override { return new loadsave_frame_t(false); }
};

// The window is built for the given company, but all companies share one kind here, unlike in
// dialog_list_convoi_t.
class dialog_list_halt_t : public dialog_company_t<halt_list_frame_t> {
public:
    dialog_list_halt_t() : dialog_company_t(14, magic_halt_list_t, "hl_title", false, true, true) {}
};

class dialog_list_convoi_t : public dialog_company_t<convoi_frame_t> {
public:
    dialog_list_convoi_t() : dialog_company_t(15, magic_convoi_list, "cl_title", true, true, true) {}
};

class dialog_list_town_t : public dialog_plain_t<citylist_frame_t> {
public:
    dialog_list_town_t() : dialog_plain_t(16, magic_citylist_frame_t, "tl_title", false, true, true) {}
};

class dialog_list_goods_t : public dialog_plain_t<goods_frame_t> {
public:
    dialog_list_goods_t() : dialog_plain_t(17, magic_goodslist, "gl_title", false, true, true) {}
};

class dialog_list_factory_t : public dialog_plain_t<factorylist_frame_t> {
public:
    dialog_list_factory_t() : dialog_plain_t(18, magic_factorylist, "fl_title", false, true, true) {}
};

class dialog_list_curiosity_t : public dialog_plain_t<curiositylist_frame_t> {
public:
    dialog_list_curiosity_t() : dialog_plain_t(19, magic_curiositylist, "curlist_title", false, true, true) {}
};

// The map editor's dialogs stay as they are when selected again.
template <class W>
class dialog_editor_t : public dialog_company_t<W> {
public:
    using dialog_company_t<W>::dialog_company_t;

protected:
    // A second selection then ends in dialog_tool_t::init before make_window is called, so what
    // was set in the open editor is kept.
    bool opens_only_once() const override { return true; }
};

class dialog_edit_factory_t : public dialog_editor_t<factory_edit_frame_t> {
public:
    dialog_edit_factory_t() : dialog_editor_t(20, magic_edit_factory, "factorybuilder", false, true, true) {}
};

class dialog_edit_attraction_t : public dialog_editor_t<curiosity_edit_frame_t> {
public:
    dialog_edit_attraction_t()
        : dialog_editor_t(21, magic_edit_attraction, "curiosity builder", false, true, true) {}
};

class dialog_edit_house_t : public dialog_editor_t<citybuilding_edit_frame_t> {
public:
    dialog_edit_house_t()
        : dialog_editor_t(22, magic_edit_house, "citybuilding builder", false, true, true) {}
};

class dialog_edit_tree_t : public dialog_editor_t<baum_edit_frame_t> {
public:
    dialog_edit_tree_t() : dialog_editor_t(23, magic_edit_tree, "baum builder", false, true, true) {}
    // Planting needs a tree kind.
    image_id get_icon(player_t*) const override { return baum_t::get_count() > 0 ? icon : IMG_EMPTY; }

protected:
    // Repeats the test of get_icon, because init does not look at the icon. Without a tree kind
    // the null frame makes init open nothing.
    gui_frame_t* make_window(player_t* player) override {
        return baum_t::get_count() > 0 ? new baum_edit_frame_t(player) : nullptr;
    }
};

// Not available in any network game, the server included: the icon is empty, the tooltip says why,
// and init refuses.
class dialog_enlarge_map_t : public dialog_plain_t<enlarge_map_frame_t> {
public:
    dialog_enlarge_map_t() : dialog_plain_t(24, magic_bigger_map, "enlarge map", false, false, false) {}
    image_id get_icon(player_t*) const override { return env_t::networkmode ? IMG_EMPTY : icon; }
    const char* get_tooltip(const player_t* p) const override {
        return env_t::networkmode ? translator::translate("deactivated in online mode")
                                  : dialog_tool_t::get_tooltip(p);
    }
    bool init(player_t* player) override {
        // Leaves before destroy_all_win, so a refused selection does not close the windows the
        // player has open.
        if (env_t::networkmode) return false;
        // Must run before the base init, or the map dialog opened there would be closed again.
        destroy_all_win(true);
        return dialog_tool_t::init(player);
    }
};

class dialog_list_label_t : public dialog_plain_t<labellist_frame_t> {
public:
    dialog_list_label_t() : dialog_plain_t(25, magic_labellist, "labellist_title", false, true, true) {}
};

// A tool on the world's settings: only outside network games or on the server.
template <class W>
class dialog_world_settings_t : public dialog_tool_t {
public:
    using dialog_tool_t::dialog_tool_t;
    // The server keeps the icon, unlike with dialog_enlarge_map_t, because only clients are shut
    // out here.
    image_id get_icon(player_t*) const override { return network_client() ? IMG_EMPTY : icon; }
    const char* get_tooltip(const player_t* p) const override {
        return network_client() ? translator::translate("deactivated in online mode")
                                : dialog_tool_t::get_tooltip(p);
    }

protected:
    // Clients and a missing world get null, so init opens nothing. W receives a pointer to the
    // world's own settings, not to a copy, so that object must stay alive while the window uses
    // it.
    gui_frame_t* make_window(player_t*) override {
        karte_t* w = karte_t::world;
        return network_client() || !w ? nullptr : new W(&w->get_settings());
    }
};

class dialog_climates_t : public dialog_world_settings_t<climate_gui_t> {
public:
    dialog_climates_t()
        : dialog_world_settings_t(26, magic_climate, "Climate Control", false, false, false) {}
};

class dialog_settings_t : public dialog_world_settings_t<settings_frame_t> {
public:
    dialog_settings_t()
        : dialog_world_settings_t(27, magic_settings_frame_t, "Setting", false, false, false) {}
};

class dialog_gameinfo_t : public dialog_plain_t<server_frame_t> {
public:
    dialog_gameinfo_t() : dialog_plain_t(28, magic_server_frame_t, "Game info", false, true, true) {}
};

class dialog_themes_t : public dialog_plain_t<themeselector_t> {
public:
    dialog_themes_t() : dialog_plain_t(29, magic_themes, "Select a theme for display", false, true, true) {}
};

// Takes its init from dialog_file_t, whose scenario test relies on the number 30 given here; the
// two must change together.
class dialog_scenario_t : public dialog_file_t {
public:
    dialog_scenario_t() : dialog_file_t(30, magic_load_t, "Load scenario", false, true, false) {}

protected:
    gui_frame_t* make_window(player_t*) override { return new scenario_frame_t(); }
};

class dialog_scenario_info_t : public dialog_plain_t<scenario_info_t> {
public:
    dialog_scenario_info_t() : dialog_plain_t(31, magic_scenario_info, "Scenario", false, true, false) {}
    // The icon appears only while the world has a scripted scenario. The tests run from left to
    // right, so a missing world or scenario gives the empty icon and is never dereferenced.
    image_id get_icon(player_t*) const override {
        const karte_t* w = karte_t::world;
        return w && w->get_scenario() && w->get_scenario()->is_scripted() ? icon : IMG_EMPTY;
    }
};

} // namespace

// Each case must match the number its class passes to the constructor, because the id is built
// from that number and not from n. Every call creates a new object that belongs to the caller; a
// number outside 0 to 31 gives null.
tool_t* create_dialog_tool_object(int n) {
    switch (n) {
    case 0:
        return new dialog_help_t();
    case 1:
        return new dialog_options_t();
    case 2:
        return new dialog_minimap_t();
    case 3:
        return new dialog_lines_t();
    case 4:
        return new dialog_messages_t();
    case 5:
        return new dialog_finances_t();
    case 6:
        return new dialog_players_t();
    case 7:
        return new dialog_displayoptions_t();
    case 8:
        return new dialog_sound_t();
    case 9:
        return new dialog_language_t();
    case 10:
        return new dialog_playercolor_t();
    case 11:
        return new dialog_jump_t();
    case 12:
        return new dialog_load_t();
    case 13:
        return new dialog_save_t();
    case 14:
        return new dialog_list_halt_t();
    case 15:
        return new dialog_list_convoi_t();
    case 16:
        return new dialog_list_town_t();
    case 17:
        return new dialog_list_goods_t();
    case 18:
        return new dialog_list_factory_t();
    case 19:
        return new dialog_list_curiosity_t();
    case 20:
        return new dialog_edit_factory_t();
    case 21:
        return new dialog_edit_attraction_t();
    case 22:
        return new dialog_edit_house_t();
    case 23:
        return new dialog_edit_tree_t();
    case 24:
        return new dialog_enlarge_map_t();
    case 25:
        return new dialog_list_label_t();
    case 26:
        return new dialog_climates_t();
    case 27:
        return new dialog_settings_t();
    case 28:
        return new dialog_gameinfo_t();
    case 29:
        return new dialog_themes_t();
    case 30:
        return new dialog_scenario_t();
    case 31:
        return new dialog_scenario_info_t();
    default:
        return nullptr;
    }
}

// ---- shared messages ----

void open_error_msg_win(const char* text) {
    // A null text means there is nothing to report, and no window opens.
    if (!text) return;
    const koord pos = message_t::get_coord_from_text(text);
    if (pos != koord::invalid) {
        // Both kinds of message use magic_none instead of a dialog's kind, so no dialog tool shows
        // as pressed because of them. w_time_delete is what makes them close on their own.
        create_win(new news_loc(text, pos, env_t::default_window_title_color), w_time_delete, magic_none);
    } else {
        create_win(new news_img(text), w_time_delete, magic_none);
    }
}
