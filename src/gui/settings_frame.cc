/*
 * Puts six tabs of settings rows into one window and decides when their values are stored or
 * replaced. The constructor works out read_only, builds the tabs from sets and places them in
 * scroll panes; edits then stay in the inputs until the close event makes read_tabs() store them.
 * The two buttons change *sets at once, after which init_tabs() rebuilds the rows. While sets is
 * the running world's object, the fields that describe its map are put back after a reload.
 */
#include "gui/settings_frame.h"

#include <cstring>

#include "dataobj/environment.h"
#include "dataobj/loadsave.h"
#include "dataobj/settings.h"
#include "dataobj/tabfile.h"
#include "dataobj/translator.h"
#include "display/colors.h"
#include "gui/components/gui_label.h"
#include "gui/gui_theme.h"
#include "jorcity.h"
#include "jordebug.h"
#include "jorevent.h"
#include "jorsys.h"
#include "jorworld.h"

namespace {

// A running world was made with these; settings that disagree would be saved beside its tiles.
void keep_creation_fields(settings_t& s, const settings_t& before) {
    // Only these values come from before; the rest of s keeps what was just loaded. A running
    // world of 512 x 256 stays that size even if the loaded settings say 1024 x 1024.
    s.set_size_x(before.get_size_x());
    s.set_size_y(before.get_size_y());
    s.set_map_number(before.get_map_number());
    s.set_rotation(before.get_rotation());
    s.set_groundwater(before.get_groundwater());
}

} // namespace

settings_frame_t::settings_frame_t(settings_t* sets_)
    : gui_frame_t(translator::translate("Setting")), sets(sets_), scrolly_general(&general, true, true),
      scrolly_display(&display, true, true), scrolly_economy(&economy, true, true),
      scrolly_routing(&routing, true, true), scrolly_costs(&costs, true, true),
      scrolly_climates(&climates, true, true) {
    // On a server a change here would reach this machine only, not the clients of the running game.
    read_only = env_t::server && welt && sets == &welt->get_settings();

    set_table_layout(1, 0);
    if (read_only) new_component<gui_label_t>("Read only: a change would reach this machine only");
    add_table(2, 1);
    {
        revert_to_default.init(button_t::roundbox, "Jorvconf.tab");
        revert_to_default.add_listener(this);
        add_component(&revert_to_default);
        revert_to_last_save.init(button_t::roundbox, "Default.sve");
        revert_to_last_save.add_listener(this);
        add_component(&revert_to_last_save);
    }
    end_table();
    if (read_only) {
        revert_to_default.disable();
        revert_to_last_save.disable();
    }

    // Has to follow the read_only test, which init_tabs() uses to grey out rows, and to precede
    // general.get_min_size() below, which measures the finished rows.
    init_tabs();

    const sint32 step = gui_theme_t::gui_button_size.h / 2;
    for (gui_scrollpane_t* pane :
         {&scrolly_general, &scrolly_economy, &scrolly_routing, &scrolly_costs, &scrolly_climates})
        pane->set_scroll_amount_y(step);

    tabs.add_tab(&scrolly_general, translator::translate("General"));
    tabs.add_tab(&scrolly_display, translator::translate("Helligk."));
    tabs.add_tab(&scrolly_economy, translator::translate("Economy"));
    tabs.add_tab(&scrolly_routing, translator::translate("Routing"));
    tabs.add_tab(&scrolly_costs, translator::translate("Costs"));
    tabs.add_tab(&scrolly_climates, translator::translate("Climate Control"));
    add_component(&tabs);

    reset_min_windowsize();
    const scr_size tab = general.get_min_size();
    set_windowsize(scr_size(get_min_windowsize().w + tab.w, get_min_windowsize().h + tab.h));
    set_resizemode(diagonal_resize);
}

void settings_frame_t::init_tabs() {
    general.init(sets);
    display.init(sets);
    economy.init(sets);
    routing.init(sets);
    costs.init(sets);
    climates.init(sets);
    climates.set_read_only(read_only);
    // Each init() creates new inputs, so they have to be greyed out again after every build. The
    // savegame chooser is not in the lists that disable_rows() walks and is disabled separately.
    if (read_only) {
        general.disable_rows();
        general.get_savegame_chooser().disable();
        display.disable_rows();
        economy.disable_rows();
        routing.disable_rows();
        costs.disable_rows();
        climates.disable_rows();
    }
}

void settings_frame_t::read_tabs() {
    general.read(sets);
    display.read(sets);
    routing.read(sets);
    economy.read(sets);
    costs.read(sets);
    climates.read(sets);
}

bool settings_frame_t::infowin_event(const event_t* ev) {
    if (ev->ev_class == EV_WINDOW && ev->ev_code == WINCODE_CLOSE && !read_only) {
        read_tabs();
        // Comes after the tabs have stored their RGB values, so that edited colours are included.
        env_t_rgb_to_system_colors();
    }
    return gui_frame_t::infowin_event(ev);
}

bool settings_frame_t::action_triggered(gui_action_creator_t* comp, value_t) {
    if (read_only) return true;
    if (comp == &revert_to_default) {
        revert_to_config();
    } else if (comp == &revert_to_last_save) {
        revert_to_saved();
    } else {
        // Returns before the rebuild below, which would throw away edits not yet stored.
        return true;
    }
    // The rebuild also renews the values the rows remember as shown. Without it, an edit made
    // before the reload would still count as changed and overwrite the reloaded value at close.
    init_tabs();
    set_windowsize(get_windowsize());
    return true;
}

void settings_frame_t::revert_to_config() {
    // What a running world was made with, and what the process was started with, stay.
    const bool running = welt && sets == &welt->get_settings();
    const settings_t before = *sets;
    const uint8 threads = env_t::num_threads;
    const uint8 verbose = env_t::verbose_debug;

    env_t::init();
    // The log keeps its level while the files are read, so their warnings are not lost.
    env_t::verbose_debug = verbose;
    *sets = settings_t();
    // A file that cannot be opened is skipped, and the values read so far stand. What
    // parse_jorvconf() returns through w, h, full and pak is dropped here.
    const auto parse = [this](const char* path) {
        tabfile_t file;
        if (!file.open(path)) return;
        sint16 w = 0, h = 0, full = 0;
        std::string pak;
        sets->parse_jorvconf(file, w, h, full, pak);
        sets->parse_colours(file);
    };
    dr_chdir(env_t::program_dir);
    parse("config/jorvconf.tab");
    {
        // A broken rule file keeps the rules in force: this is a dialog, not the start-up.
        std::string error;
        if (!stadt_t::cityrules_reload(env_t::objfilename, error))
            dbg->warning("settings_frame_t::revert_to_config()", "%s", error.c_str());
    }
    // The pak set directory is entered from the program directory, so that one is made current
    // again after the rule reload. The user's file comes last and is applied on top of the other
    // two.
    dr_chdir(env_t::program_dir);
    dr_chdir(env_t::objfilename.c_str());
    parse("config/jorvconf.tab");
    dr_chdir(env_t::user_dir);
    parse("jorvconf.tab");

    // Set again after the files, in case one of them changed either value.
    env_t::num_threads = threads;
    env_t::verbose_debug = verbose;
    if (running) keep_creation_fields(*sets, before);
}

bool settings_frame_t::read_settings_only(loadsave_t& file, settings_t& out) {
    if (strcmp(file.get_pak_extension(), "settings only") != 0) {
        dbg->warning("settings_frame_t::read_settings_only()", "not a settings-only stream (pak set '%s')",
                     file.get_pak_extension());
        return false;
    }
    // The stream is read into a copy, because an error shows only after rdwr() may have changed
    // some fields. Only a read without error reaches out.
    settings_t scratch = out;
    scratch.rdwr(&file);
    if (file.is_error()) {
        dbg->warning("settings_frame_t::read_settings_only()", "%s", file.get_error());
        return false;
    }
    out = scratch;
    return true;
}

void settings_frame_t::revert_to_saved() {
    const bool running = welt && sets == &welt->get_settings();
    const settings_t before = *sets;
    dr_chdir(env_t::user_dir);
    loadsave_t file;
    if (!file.rd_open("default.sve")) return;
    const bool ok = read_settings_only(file, *sets);
    file.close();
    if (ok && running) keep_creation_fields(*sets, before);
}
