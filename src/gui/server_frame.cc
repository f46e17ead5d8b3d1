/*
 * Shows a game's summary and, outside a network game, lets the player pick a server and join it.
 * The state turns on gi, the summary on show, and on the choice: selected for a list entry,
 * custom_valid for a typed address. action_triggered changes the choice, has query_gameinfo fill
 * gi, then calls update_info on an answer or update_error without one; update_info compares gi
 * with the running world and sets the buttons. The nickname and the typed address lie in file-wide
 * buffers that the text fields edit in place, so they outlast the dialog.
 */
#include "gui/server_frame.h"

#include <cstring>
#include <vector>

#include "dataobj/environment.h"
#include "dataobj/translator.h"
#include "display/colors.h"
#include "gui/components/gui_divider.h"
#include "gui/components/gui_fill.h"
#include "gui/gui_theme.h"
#include "gui/help_frame.h"
#include "gui/jorwin.h"
#include "gui/server_list_reader.h"
#include "jordebug.h"
#include "jorworld.h"
#include "network/network.h"
#include "network/network_http.h"
#include "network/nwc_nick.h"
#include "network/network_cmp_pakset.h"
#include "network/network_join.h"
#include "utils/jorstring.h"

namespace {

char nick_buf[256];
char newserver_name[2048];

// Gives the comparison the signature of the compare_pakset pointer. The null it returns says
// nothing about the result: the caller looks at whether out received text.
const char* compare_with_server(const char* address, cbuffer_t& out) {
    network_compare_pakset_with_server(address, out);
    return nullptr;
}
bool load_into_world(const char* name) {
    karte_t* world = karte_t::world;
    return world && world->load(name);
}

// The first KiB of an answer for the log, control bytes shown as '.'.
std::string loggable(const char* text) {
    std::string out(text, strnlen(text, 1024));
    for (char& c : out) {
        // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative
        // there, count as below 32 and turn into a dot. Line feeds stay, tabs and carriage returns
        // do not.
        if ((uint8)c < 32 && c != '\n') c = '.';
    }
    return out;
}

void copy_nickname() {
    snprintf(nick_buf, sizeof(nick_buf), "%s", env_t::nickname.c_str());
}

} // namespace

const char* (*server_frame_t::query_gameinfo)(const char*, gameinfo_t*) = network_gameinfo;
const char* (*server_frame_t::compare_pakset)(const char*, cbuffer_t&) = compare_with_server;
bool (*server_frame_t::load_world)(const char*) = load_into_world;

// The base starts with a null text because servername is a member and not yet constructed when the
// base constructor runs. The pointer is handed over after the last append, once the text is
// complete.
server_frame_t::server_scrollitem_t::server_scrollitem_t(const char* name, const char* dns, bool status,
                                                         PIXVAL colour)
    : const_text_scrollitem_t(nullptr, colour), status(status) {
    servername.append(name);
    servername.append(" (");
    servername.append(dns);
    servername.append(")");
    serverdns.append(dns);
    set_text_pointer(servername.get_str());
}

// Replaces both parts: the text becomes the shown name as well as the address that get_dns()
// returns. The pointer is set again in case refilling the buffer moved its storage.
void server_frame_t::server_scrollitem_t::set_text(const char* text) {
    servername.clear();
    servername.append(text);
    serverdns.clear();
    serverdns.append(text);
    set_text_pointer(servername.get_str());
}

server_frame_t::server_frame_t()
    : gui_frame_t(translator::translate("Game info")), gi(welt), serverlist(gui_scrolled_list_t::listskin),
      game_text(&buf) {
    set_table_layout(1, 0);
    // Decided once, at construction. In a network game the list, the manual entry and the button
    // row are left out of the layout, and button_row stays null, which log_places tests.
    const bool chooser = !env_t::networkmode;
    if (chooser) {
        new_component<gui_label_t>("Select a server to join:");
        serverlist.add_listener(this);
        add_component(&serverlist);
        add_table(2, 1);
        {
            show_mismatched.init(button_t::square_state, "Show mismatched");
            show_mismatched.set_tooltip(
                "Show servers where game version or pakset does not match your client");
            show_mismatched.add_listener(this);
            add_component(&show_mismatched);
            show_offline.init(button_t::square_state, "Show offline");
            show_offline.set_tooltip("Show servers that are offline");
            show_offline.add_listener(this);
            add_component(&show_offline);
        }
        end_table();
        new_component<gui_divider_t>();
        new_component<gui_label_t>("Or enter a server manually:");
        add_table(2, 1);
        {
            addinput.set_text(newserver_name, sizeof(newserver_name));
            addinput.add_listener(this);
            add_component(&addinput);
            add.init(button_t::roundbox, "Query server");
            add.add_listener(this);
            add_component(&add);
        }
        end_table();
        new_component<gui_divider_t>();
    }
    add_component(&revision);
    add_component(&pak_version);
    new_component<gui_divider_t>();

    add_table(2, 0)->set_alignment(ALIGN_CENTER_H | ALIGN_CENTER_V);
    {
        add_component(&map);
        add_table(1, 0)->set_force_equal_columns(true);
        {
            add_table(3, 1);
            {
                add_component(&label_size);
                new_component<gui_fill_t>();
                add_component(&date);
            }
            end_table();
            add_component(&game_text);
        }
        end_table();
        new_component<gui_fill_t>();
        new_component<gui_fill_t>();
    }
    end_table();

    new_component<gui_divider_t>();
    add_table(2, 1);
    {
        new_component<gui_label_t>("Nickname:");
        copy_nickname();
        nick.set_text(nick_buf, sizeof(nick_buf));
        nick.add_listener(this);
        add_component(&nick);
    }
    end_table();
    new_component<gui_divider_t>();

    if (chooser) {
        button_row = add_table(3, 1);
        button_row->set_force_equal_columns(true);
        {
            new_component<gui_empty_t>();
            find_mismatch.init(button_t::roundbox, "find mismatch");
            find_mismatch.add_listener(this);
            add_component(&find_mismatch);
            join.init(button_t::roundbox, "join game");
            join.add_listener(this);
            add_component(&join);
        }
        end_table();
    }

    // gi still describes the running world here, so the first summary is that of the player's own
    // game. The state of show_mismatched must be set before update_serverlist, which reads it for
    // its filter.
    update_info();
    // The program's own revision is never 0: the list is then filtered.
    show_mismatched.pressed = gi.get_game_engine_revision() == 0;
    find_mismatch.disable();
    join.disable();
    if (chooser) update_serverlist();

    set_resizemode(diagonal_resize);
    reset_min_windowsize();
    set_windowsize(get_min_windowsize());
}

server_frame_t::~server_frame_t() {
    serverlist.clear_elements();
}

// Shows gi and compares it with a summary made afresh from the running world. A revision of 0 on
// either side counts as a match: 120 against 0 passes, 120 against 121 does not. find_mismatch
// depends on the pak set checksum alone, while join needs both matches and a server that was
// chosen in the list or answered to a typed address.
void server_frame_t::update_info() {
    map.set_gameinfo(&gi);
    const gameinfo_t own(welt);
    const uint32 own_revision = own.get_game_engine_revision();
    const bool revision_match = own_revision == 0 || gi.get_game_engine_revision() == own_revision ||
                                gi.get_game_engine_revision() == 0;
    const bool pak_match = gi.get_pakset_checksum() == own.get_pakset_checksum();
    find_mismatch.enable(!pak_match);
    join.enable(revision_match && pak_match && (selected >= 0 || custom_valid));

    label_size.buf().printf("%ux%u\n", (unsigned)gi.get_size_x(), (unsigned)gi.get_size_y());
    label_size.update();

    buf.clear();
    if (gi.get_clients() != 255) {
        unsigned players = 0, locked = 0;
        for (int i = 0; i < 16; i++) {
            // The low seven bits decide whether the seat counts as a player, the top bit whether
            // it is also locked: 0x81 raises both counters, 0x01 just the first, and 0x80 alone
            // neither.
            if (gi.get_player_type(i) & 0x7F) {
                players++;
                if (gi.get_player_type(i) & 0x80) locked++;
            }
        }
        buf.printf(translator::safe_format("%u Player (%u locked)\n"), players, locked);
        buf.printf(translator::safe_format("%u Client(s)\n"), (unsigned)gi.get_clients());
    }
    buf.printf("%s %u\n", translator::translate("Towns"), (unsigned)gi.get_city_count());
    char number[64];
    number_to_string(number, gi.get_citizen_count(), 0);
    buf.printf("%s %s\n", translator::translate("citicens"), number);
    buf.printf("%s %u\n", translator::translate("Factories"), (unsigned)gi.get_industries());
    buf.printf("%s %u\n", translator::translate("Convoys"), (unsigned)gi.get_convoi_count());
    buf.printf("%s %u\n", translator::translate("Stops"), (unsigned)gi.get_halt_count());
    game_text.recalc_size();

    revision.buf().printf("%s %u", translator::translate("Revision:"),
                          (unsigned)gi.get_game_engine_revision());
    revision.set_color(revision_match ? gui_theme_t::gui_color_text : gui_theme_t::gui_color_text_strong);
    revision.update();
    pak_version.set_text_pointer(gi.get_pak_name());
    pak_version.set_color(pak_match ? gui_theme_t::gui_color_text : gui_theme_t::gui_color_text_strong);
    date.buf().append(translator::get_date((uint16)gi.get_current_year(), (uint16)gi.get_current_month()));
    date.update();

    set_dirty();
    reset_min_windowsize();
}

// Takes the summary off the display, not out of gi: the minimap is detached and the labels are
// emptied. The text goes through "%s", so a percent sign in it is printed as it is.
void server_frame_t::update_error(const char* text) {
    buf.clear();
    buf.printf("%s", text);
    game_text.recalc_size();
    map.set_gameinfo(nullptr);
    date.buf().clear();
    date.update();
    label_size.buf().clear();
    label_size.update();
    revision.buf().clear();
    revision.update();
    pak_version.set_text_pointer("");
    join.disable();
    find_mismatch.disable();
    set_dirty();
}

// Empties the list and drops the choice before anything can fail, so selected cannot point at an
// entry that is gone. False is also returned when no list server is set.
bool server_frame_t::update_serverlist() {
    serverlist.clear_elements();
    selected = -1;
    server_list_reader_t::filter_t filter;
    filter.active = !show_mismatched.pressed;
    const gameinfo_t own(welt);
    filter.revision = own.get_game_engine_revision();
    filter.pakset = own.get_pak_name();

    const char* const where = "server_frame_t::update_serverlist";
    if (env_t::announce_server_address.empty()) {
        dbg->warning(where, "no list server set, the list stays empty");
        return false;
    }
    cbuffer_t body;
    if (const char* err =
            network_http_get(env_t::announce_server_address.c_str(), "/list?format=csv", body)) {
        dbg->error(where, "could not download list: %s", err);
        return false;
    }
    dbg->message(where, "CSV_t: %s", loggable(body.get_str()).c_str());
    std::vector<server_list_reader_t::entry_t> entries;
    server_list_reader_t::read(body.get_str(), filter, show_offline.pressed, entries);
    for (const auto& e : entries) {
        const PIXVAL colour = e.status == 1 ? color_idx_to_rgb(147) : gui_theme_t::gui_color_text_strong;
        serverlist.new_component<server_scrollitem_t>(e.name.c_str(), e.address.c_str(), e.status != 0,
                                                      colour);
        dbg->message(where, "Appended %s (%s) to list", e.name.c_str(), e.address.c_str());
    }
    selected = -1;
    reset_min_windowsize();
    return true;
}

bool server_frame_t::action_triggered(gui_action_creator_t* comp, value_t value) {
    if (comp == &serverlist) {
        join.disable();
        selected = (int)value.i;
        if (value.i >= 0) {
            auto* item = dynamic_cast<server_scrollitem_t*>(serverlist.get_element((sint32)value.i));
            if (!item) return true;
            // An entry marked offline is turned down without a network call. A non-null result of
            // query_gameinfo is an error text, so the middle branch is the failed query and the
            // last one the success.
            if (!item->online()) {
                item->set_color(gui_theme_t::gui_color_text_strong);
                update_error("Cannot connect to offline server!");
            } else if (query_gameinfo(item->get_dns(), &gi)) {
                item->set_color(gui_theme_t::gui_color_text_strong);
                update_error("Server did not respond!");
            } else {
                item->set_color(gui_theme_t::gui_color_text);
                update_info();
            }
        } else {
            gi = gameinfo_t(welt);
            update_info();
        }
    } else if (comp == &add || comp == &addinput) {
        // The field and the button beside it share this path. An empty address does nothing and
        // leaves the earlier choice alone.
        if (newserver_name[0]) {
            join.disable();
            dbg->warning("action_triggered()", "newserver_name: %s", newserver_name);
            if (query_gameinfo(newserver_name, &gi)) {
                custom_valid = false;
                update_error("Server did not respond!");
            } else {
                custom_valid = true;
                update_info();
            }
            // join and find_mismatch look at the list entry before the typed address, so a choice
            // left standing here would win over the server just queried.
            selected = -1;
        }
    } else if (comp == &show_mismatched || comp == &show_offline) {
        button_t* box = static_cast<button_t*>(comp);
        // Flipped first, as update_serverlist reads both boxes. Entries filtered out earlier are
        // not kept, so showing them takes a new download.
        box->pressed = !box->pressed;
        update_serverlist();
    } else if (comp == &nick) {
        if (!env_t::networkmode) {
            env_t::nickname = nick_buf;
        } else if (env_t::nickname != nick_buf) {
            env_t::nickname = nick_buf;
            network_send_server(new nwc_nick_t(nick_buf));
        }
    } else if (comp == &join) {
        env_t::nickname = nick_buf;
        std::string name = "net:";
        auto* item = dynamic_cast<server_scrollitem_t*>(serverlist.get_element(selected));
        if (item) {
            name += item->get_dns();
        } else if (custom_valid) {
            name += newserver_name;
        } else {
            dbg->error("server_frame_t::action_triggered()",
                       "join pressed without valid selection or custom server entry");
            join.disable();
            return true;
        }
        // name already holds a copy of the address and load_world is static, so neither the list
        // entry nor the dialog is needed once the window is closed.
        destroy_win(this);
        load_world(name.c_str());
    } else if (comp == &find_mismatch) {
        if (gui_frame_t* open = win_get_magic(magic_pakset_info_t)) {
            top_win(open);
            return true;
        }
        auto* item = dynamic_cast<server_scrollitem_t*>(serverlist.get_element(selected));
        std::string address;
        if (item) {
            address = item->get_dns();
        } else if (custom_valid) {
            address = newserver_name;
        } else {
            dbg->error("server_frame_t::action_triggered()",
                       "find_mismatch pressed without valid selection or custom server entry");
            find_mismatch.disable();
            return true;
        }
        cbuffer_t report;
        compare_pakset(address.c_str(), report);
        if (report.len() > 0) {
            // A plain window: the report comes from the server, so its links are not followed.
            auto* help = new help_frame_t();
            help->set_text(report.get_str(), true);
            create_win(help, w_info, magic_pakset_info_t);
        }
    }
    return true;
}

void server_frame_t::draw(scr_coord pos, scr_size size) {
    // Copying before the base draws lets the new name appear in the same frame. While the field
    // has the focus its buffer is left alone, or typing would be overwritten at the next draw.
    if (win_get_focus() != &nick && env_t::nickname != nick_buf) copy_nickname();
    gui_frame_t::draw(pos, size);
    log_places(pos);
}

void server_frame_t::log_places(scr_coord pos) {
    if (!button_row) return;
    // For scripted runs that click through, as the start banner does.
    const scr_coord origin = pos + get_pos();
    const scr_coord list_at = origin + serverlist.get_pos();
    // The button's place is relative to its row, so the row's place is added: with origin at
    // 50,56, the row at 10,300 and join at 200,0 within it, the button is logged at 260,356.
    const scr_coord join_at = origin + button_row->get_pos() + join.get_pos();
    // draw comes here every time, so an unchanged layout must end here or the log would fill up
    // with the same two lines.
    if (list_at == logged_list && join_at == logged_join) return;
    logged_list = list_at;
    logged_join = join_at;
    dbg->message("server_frame_t", "server list at %d,%d size %dx%d", list_at.x, list_at.y,
                 serverlist.get_size().w, serverlist.get_size().h);
    dbg->message("server_frame_t", "\"join game\" at %d,%d size %dx%d", join_at.x, join_at.y,
                 join.get_size().w, join.get_size().h);
}
