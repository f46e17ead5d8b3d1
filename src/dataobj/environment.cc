/*
 * Holds the program-wide settings as static members and carries them between their start values
 * and the settings file. init() assigns the start values; read_settings_xml then lays a stored
 * file over them, and write_settings_xml stores them again. Both go through rdwr, which handles
 * reading and writing in one sequence, with the file's version deciding which records exist;
 * default_settings follows as a second block in the same file. Files that are newer or broken are
 * renamed where possible, so that a later write does not replace them.
 */
#include "dataobj/environment.h"

#include <cstdio>
#include <cstdlib>

#include "dataobj/loadsave.h"
#include "display/colors.h"
#include "gui/jorwin.h"
#include "jordebug.h"
#include "jorsys.h"
#include "network/network.h"

char env_t::program_dir[4096];
const char* env_t::user_dir = nullptr;
// Serves both as the version written into the settings file and as the program's own version when
// a file is judged newer. It has to lie above the highest gate in rdwr, or the records behind that
// gate are not written.
const char* env_t::savegame_version_str = "0.120.8.22";
std::string env_t::objfilename;
plainstring env_t::default_theme;

bool env_t::networkmode = false;
sint32 env_t::server_frames_ahead = 4;
sint32 env_t::additional_client_frames_behind = 4;
sint32 env_t::network_frames_per_step = 4;
uint32 env_t::server_sync_steps_between_checks = 24;
bool env_t::restore_UI = false;
// A reference, not a copy: assigning env_t::server changes network_server_port and the other way
// round.
uint16& env_t::server = network_server_port;
uint32 env_t::server_announce = 0;
sint32 env_t::server_announce_interval = 900;
uint8 env_t::chat_window_transparency = 75;
bool env_t::server_save_game_on_quit = false;
bool env_t::reload_and_save_on_quit = true;
bool env_t::easy_server = false;
int env_t::server_port = 13353;
std::string env_t::server_dns;
std::string env_t::server_alt_dns;
std::string env_t::server_name;
std::string env_t::server_comments;
std::string env_t::server_email;
std::string env_t::server_pakurl;
std::string env_t::server_infurl;
std::string env_t::server_motd_filename;
std::string env_t::server_admin_pw;
vector_tpl<std::string> env_t::listen;
bool env_t::pause_server_no_clients = false;
std::string env_t::announce_server_address;
std::string env_t::external_ip_service;
std::string env_t::external_ipv4_service;
std::string env_t::nickname;

// Not owned: it points at a literal here and at a static string inside rdwr after a file was read,
// so it must never be freed.
const char* env_t::language_iso = "en";
sint16 env_t::scroll_multi = -1;

// Members without an initialiser are zero or false until init() runs, as for any static of a plain
// type.
bool env_t::road_user_info;
bool env_t::tree_info;
bool env_t::ground_info;
bool env_t::townhall_info;
bool env_t::single_info;

bool env_t::hide_rail_return_ticket = true;
bool env_t::show_delete_buttons;
uint8 env_t::default_sortmode;
uint32 env_t::default_mapmode;
sint32 env_t::message_flags[4];

bool env_t::left_to_right_graphs;
bool env_t::window_buttons_right;
bool env_t::second_open_closes_win;
bool env_t::remember_window_positions;
sint16 env_t::window_snap_distance = 8;
scr_size env_t::iconsize(32, 32);
bool env_t::show_tooltips;
// The number in the _rgb member is what init() and rdwr handle. The PIXVAL beside it is set by
// neither, so a change of the _rgb value does not reach it by itself; the same goes for the other
// colour pairs below.
uint32 env_t::tooltip_color_rgb;
PIXVAL env_t::tooltip_color;
uint32 env_t::tooltip_textcolor_rgb;
PIXVAL env_t::tooltip_textcolor;
uint32 env_t::tooltip_delay;
uint32 env_t::tooltip_duration;
uint8 env_t::toolbar_max_width;
uint8 env_t::toolbar_max_height;
bool env_t::window_frame_active;
uint32 env_t::front_window_text_color_rgb;
PIXVAL env_t::front_window_text_color;
uint32 env_t::bottom_window_text_color_rgb;
PIXVAL env_t::bottom_window_text_color;
uint32 env_t::default_window_title_color_rgb;
PIXVAL env_t::default_window_title_color;
uint8 env_t::bottom_window_darkness;
std::string env_t::fontname = "font/prop.fnt";
uint8 env_t::fontsize = 11;
uint16 env_t::compass_map_position;
uint16 env_t::compass_screen_position;
bool env_t::player_finance_display_account = true;

bool env_t::night_shift;
sint8 env_t::daynight_level;
uint8 env_t::show_vehicle_states;
uint8 env_t::station_coverage_show;
bool env_t::use_transparency_station_coverage;
bool env_t::hide_with_transparency;
uint8 env_t::just_in_time = 1;
uint8 env_t::hide_buildings;
bool env_t::hide_trees;
bool env_t::hide_under_cursor;
uint16 env_t::cursor_hide_range;
uint32 env_t::cursor_overlay_color_rgb;
PIXVAL env_t::cursor_overlay_color;
sint8 env_t::show_money_message;
uint32 env_t::background_color_rgb;
PIXVAL env_t::background_color;
bool env_t::draw_earth_border;
bool env_t::draw_outside_tile;
sint32 env_t::show_names;
bool env_t::visualize_schedule;
uint32 env_t::water_animation;
sint8 env_t::pak_tile_height_step = 16;
sint8 env_t::pak_height_conversion_factor = 1;
bool env_t::new_height_map_conversion;
bool env_t::simple_drawing;
sint16 env_t::simple_drawing_normal = 4;
sint16 env_t::simple_drawing_default = 24;
bool env_t::simple_drawing_fast_forward;

uint8 env_t::show_month;
uint32 env_t::fps;
sint16 env_t::max_acceleration;
uint8 env_t::num_threads = 4;
bool env_t::quit_jorvalund;
uint32 env_t::ground_object_probability;
uint32 env_t::moving_object_probability;
sint32 env_t::intercity_road_length;
uint32 env_t::default_ai_construction_speed;
plainstring env_t::river_type[10];
uint8 env_t::river_types;
uint8 env_t::verbose_debug = 0;
sint32 env_t::autosave;
bool env_t::previous_QELT_data;
bool env_t::commandline_snapshot;
koord3d env_t::commandline_snapshot_world_position(0, 0, 0);
sint8 env_t::commandline_snapshot_zoom_factor = 3;
sint64 env_t::commandline_seed = -1;
sint16 env_t::global_volume = 127;
sint16 env_t::midi_volume = 127;
bool env_t::mute_sound = false;
bool env_t::mute_midi = false;
bool env_t::shuffle_midi = true;
bool env_t::hide_keyboard;
// Built before init() runs, so it starts with just_in_time 1 and no construction speed.
settings_t env_t::default_settings;
bool env_t::straight_way_without_control;

// Runs before a settings file is read and again after one broke halfway. Members it does not
// assign, such as scroll_multi and fontsize, keep the value they have.
void env_t::init() {
    night_shift = false;
    hide_with_transparency = true;
    hide_trees = false;
    hide_buildings = 0;
    hide_under_cursor = false;
    cursor_hide_range = 5;
    use_transparency_station_coverage = true;
    station_coverage_show = 0;

    // Bit masks: 0x17F has bits 0 to 6 and 8, 0x108 bits 3 and 8, 0x80 bit 7. Bits 3 and 8 are
    // thus set in two masks, and bit 10 (0x400), which rdwr moves for older files, in none.
    message_flags[0] = 0x17F;
    message_flags[1] = 0x108;
    message_flags[2] = 0x80;
    message_flags[3] = 0;

    road_user_info = false;
    tree_info = true;
    ground_info = false;
    townhall_info = false;
    single_info = true;

    window_buttons_right = false;
    window_frame_active = false;
    second_open_closes_win = false;
    remember_window_positions = true;
    left_to_right_graphs = false;
    show_delete_buttons = false;

    savegame_version_str = "0.120.8.22";

    global_volume = 127;
    midi_volume = 127;
    mute_sound = false;
    mute_midi = false;
    shuffle_midi = true;

    verbose_debug = 0;
    default_sortmode = 1;
    default_mapmode = 0;
    show_month = DATE_FMT_US;
    intercity_road_length = 200;
    river_types = 0;
    autosave = 0;
    fps = 25;
    max_acceleration = 50;
    num_threads = 4;

    show_tooltips = true;
    tooltip_color_rgb = 0x3964D0;
    tooltip_textcolor_rgb = 0x000000;
    tooltip_delay = 500;
    tooltip_duration = 5000;
    toolbar_max_width = 0;
    toolbar_max_height = 0;
    front_window_text_color_rgb = 0xFFFFFF;
    bottom_window_text_color_rgb = 0xDDDDDD;
    default_window_title_color_rgb = 0xD76B00;
    bottom_window_darkness = 25;
    cursor_overlay_color_rgb = 0xFF8000;
    background_color_rgb = 0x404040;

    draw_earth_border = true;
    draw_outside_tile = false;
    show_names = 3;
    visualize_schedule = true;
    water_animation = 250;
    simple_drawing = false;
    simple_drawing_fast_forward = true;
    show_vehicle_states = 1;
    daynight_level = 0;
    ground_object_probability = 10;
    moving_object_probability = 1000;
    straight_way_without_control = false;
    hide_keyboard = false;

    default_ai_construction_speed = 8000;
    compass_map_position = 13;
    compass_screen_position = 0;

    // append_unique keeps a second call of init() from listing the addresses twice.
    for (const char* address : {"::", "0.0.0.0"}) listen.append_unique(address);

    previous_QELT_data = false;
    show_money_message = 0;
}

namespace {

// A colour stored as a palette index (written as the fixed index given) and read into rgb.
void rdwr_palette_colour(loadsave_t* file, uint8 written_index, uint32& rgb) {
    uint8 index = written_index;
    // Saving writes the fixed index whatever rgb holds, so a colour chosen by the user does not
    // survive in the older formats; loading replaces rgb with the palette's colour.
    file->rdwr_byte(index);
    if (file->is_loading()) rgb = get_color_rgb(index);
}

void rdwr_std_string(loadsave_t* file, std::string& text) {
    // When loading, p starts as null and rdwr_str points it at a heap string that has to be freed
    // here, after text has taken its copy. When saving, p belongs to text and must not be freed,
    // hence the early return.
    const char* p = file->is_saving() ? text.c_str() : nullptr;
    if (file->is_saving()) {
        file->rdwr_str(p);
        return;
    }
    file->rdwr_str(p);
    // A null pointer must not be assigned to a std::string, so a missing string becomes an empty
    // one.
    text = p ? p : "";
    free(const_cast<char*>(p));
}

} // namespace

// The order of the calls is the file format: each record is found by its place in the sequence. A
// new record needs a gate above all versions already in use, and a dropped one still has to be
// read over in the files that have it, or everything after it shifts.
void env_t::rdwr(loadsave_t* file) {
    const bool loading = file->is_loading();
    const uint32 v = file->get_version_int();
    // The comparison is strict, so above(112006) holds from 112007 on and !above(112006) up to and
    // including 112006.
    auto above = [v](uint32 gate) { return v > gate; };

    file->start_tag("umgebung_t");

    // 1 to 6
    file->rdwr_short(scroll_multi);
    file->rdwr_bool(night_shift);
    file->rdwr_byte(daynight_level);
    file->rdwr_long(water_animation);
    if (!above(110006)) {
        // Older files have a record here that is no longer used; it is read into a dummy to stay
        // in step, and written as false.
        bool dummy = false;
        file->rdwr_bool(dummy);
    }
    file->rdwr_byte(show_month);
    file->rdwr_bool(use_transparency_station_coverage);
    file->rdwr_byte(station_coverage_show);
    file->rdwr_long(show_names);
    file->rdwr_bool(hide_with_transparency);
    file->rdwr_byte(hide_buildings);
    file->rdwr_bool(hide_trees);
    for (sint32& flags : message_flags) file->rdwr_long(flags);
    // In these files bit 0x20 is forced into the first mask and out of the others: a second mask
    // read as 0x128 becomes 0x108. This applies only to loading; saving in an old format writes
    // the masks as they are.
    if (loading && !above(109999)) {
        message_flags[0] |= 0x20;
        message_flags[1] &= ~0x20;
        message_flags[2] &= ~0x20;
        message_flags[3] &= ~0x20;
    }
    // The same for bit 0x400, which goes to the second mask only: 0x108 becomes 0x508. A file
    // below both gates passes through both steps.
    if (loading && !above(112002)) {
        message_flags[0] &= ~0x400;
        message_flags[1] |= 0x400;
        message_flags[2] &= ~0x400;
        message_flags[3] &= ~0x400;
    }
    file->rdwr_bool(show_tooltips);
    if (!above(120004)) {
        rdwr_palette_colour(file, 100, tooltip_color_rgb);
        rdwr_palette_colour(file, 240, tooltip_textcolor_rgb);
    }

    // 7 to 17
    file->rdwr_long(autosave);
    file->rdwr_long(fps);
    file->rdwr_short(max_acceleration);
    file->rdwr_bool(road_user_info);
    file->rdwr_bool(tree_info);
    file->rdwr_bool(ground_info);
    file->rdwr_bool(townhall_info);
    file->rdwr_bool(single_info);
    file->rdwr_byte(default_sortmode);
    if (above(111003)) {
        file->rdwr_long(default_mapmode);
    } else {
        sint8 mode = 0;
        if (!loading) {
            uint32 m = default_mapmode, log = 0;
            while (m > 1) {
                m >>= 1;
                log++;
            }
            mode = default_mapmode ? (sint8)log - 1 : -1;
        }
        file->rdwr_byte(mode);
        // The old byte is a bit number: 3 gives 1 << 3 = 8, and a negative one gives 0. The mask
        // keeps the shift below 32 even for a damaged byte.
        if (loading) default_mapmode = mode < 0 ? 0 : 1u << (mode & 31);
    }
    file->rdwr_bool(window_buttons_right);
    file->rdwr_bool(window_frame_active);
    if (!above(112000)) {
        // A copy is passed, so the level in an old file is read over without changing
        // verbose_debug.
        uint8 verbosity = verbose_debug;
        file->rdwr_byte(verbosity);
    }
    file->rdwr_long(intercity_road_length);
    if (!above(102002)) {
        bool dummy = false;
        file->rdwr_bool(dummy);
    }
    file->rdwr_long(ground_object_probability);
    file->rdwr_long(moving_object_probability);
    if (loading) {
        // The code read is kept here; language_iso points at it until a language is chosen.
        static std::string stored_iso;
        const char* iso = nullptr;
        file->rdwr_str(iso);
        // Without a string in the file the language stays as it was. A second load reassigns
        // stored_iso, which may move its buffer, so language_iso is set again each time.
        if (iso) {
            stored_iso = iso;
            language_iso = stored_iso.c_str();
            free(const_cast<char*>(iso));
        }
    } else {
        const char* iso = language_iso;
        file->rdwr_str(iso);
    }
    file->rdwr_short(global_volume);
    file->rdwr_short(midi_volume);
    file->rdwr_bool(mute_sound);
    file->rdwr_bool(mute_midi);
    file->rdwr_bool(shuffle_midi);

    // 18
    if (above(102001)) {
        file->rdwr_byte(show_vehicle_states);
        file->rdwr_bool(left_to_right_graphs);
    }
    // The flag lets an older file leave this block early without skipping the records of 19 after
    // it.
    bool rest_of_18 = above(102002);
    if (rest_of_18) {
        file->rdwr_long(tooltip_delay);
        file->rdwr_long(tooltip_duration);
        if (!above(120004)) {
            // One unused byte precedes each of the two text colours; it is written as 215 and
            // ignored when read.
            uint8 ignored = 215;
            file->rdwr_byte(ignored);
            rdwr_palette_colour(file, 215, front_window_text_color_rgb);
            ignored = 215;
            file->rdwr_byte(ignored);
            rdwr_palette_colour(file, 209, bottom_window_text_color_rgb);
            // Files from 102003 to 109999 end the block here: they hold the two tooltip times and
            // the four bytes above, then go straight on to 19. The test can sit inside this branch
            // because 109999 is below 120004.
            if (!above(109999)) rest_of_18 = false;
        }
    }
    if (rest_of_18) {
        bool dummy = false;
        file->rdwr_bool(dummy);
        file->rdwr_short(window_snap_distance);
        if (above(111000)) {
            file->rdwr_bool(hide_under_cursor);
            file->rdwr_short(cursor_hide_range);
        }
        if (above(111001)) file->rdwr_bool(visualize_schedule);
        if (above(111002)) rdwr_std_string(file, nickname);
        if (above(112005)) {
            if (!above(120004)) rdwr_palette_colour(file, 210, background_color_rgb);
            file->rdwr_bool(draw_earth_border);
            file->rdwr_bool(draw_outside_tile);
        }
        if (above(112006)) {
            file->rdwr_bool(second_open_closes_win);
            file->rdwr_bool(remember_window_positions);
        }
        if (above(112007)) file->rdwr_bool(show_delete_buttons);
        if (above(120000)) {
            const char* theme = default_theme.c_str();
            if (loading) {
                // Reset to null so that the free below can only meet a string handed out by
                // rdwr_str, never the buffer of default_theme.
                theme = nullptr;
                file->rdwr_str(theme);
                default_theme = theme;
                free(const_cast<char*>(theme));
            } else {
                file->rdwr_str(theme);
            }
        }
        if (above(120001)) file->rdwr_bool(new_height_map_conversion);
        // From 120005 on the colours are stored as full rgb numbers in one group. The palette
        // records further up are gated by !above(120004), so a file holds one form or the other,
        // never both.
        if (above(120004)) {
            file->rdwr_long(background_color_rgb);
            file->rdwr_long(tooltip_color_rgb);
            file->rdwr_long(tooltip_textcolor_rgb);
            file->rdwr_long(default_window_title_color_rgb);
            file->rdwr_long(front_window_text_color_rgb);
            file->rdwr_long(bottom_window_text_color_rgb);
            file->rdwr_byte(bottom_window_darkness);
        }
        if (above(120005)) {
            rdwr_std_string(file, fontname);
            file->rdwr_byte(fontsize);
        }
    }

    // 19
    if (above(102006) || file->get_QELT_version() > 14) {
        file->rdwr_byte(show_money_message);
        if (above(120007)) rdwr_win_settings(file);
    }

    file->end_tag("umgebung_t");
}

// Returns true only when the whole file was taken over. Where it fails before rdwr, the members
// are left untouched, so the caller needs init() to have run beforehand.
bool env_t::read_settings_xml(const char* path) {
    loadsave_t file;
    const char* const who = "env_t::read_settings_xml()";
    bool newer = false;
    if (!file.rd_open(path)) {
        // A missing or unreadable file leaves the defaults; one of a newer program is kept.
        newer = file.get_last_error() == loadsave_t::FILE_ERROR_FUTURE_VERSION;
        if (!newer) {
            // A file that is there but no settings stream at all would be overwritten at exit:
            // kept aside like one broken inside its records.
            FILE* there = dr_fopen(path, "rb");
            // A file that cannot be opened at all is treated as missing: no rename and no message.
            if (there == nullptr) return false;
            fclose(there);
            const std::string aside = std::string(path) + ".broken";
            dr_rename(path, aside.c_str());
            dbg->error(who, "%s is no settings file; kept as %s, starting with defaults", path,
                       aside.c_str());
            return false;
        }
    } else {
        const loadsave_t::combined_version ours = loadsave_t::int_version(savegame_version_str, nullptr);
        const uint32 v = file.get_version_int();
        const uint8 edition = file.get_QELT_version();
        // Either number being higher is enough, so an edition of 23 against 22 is newer even at
        // the same version. Above 120005 a file with edition 0 is refused as well, even if its
        // version is not higher than ours.
        newer = v > ours.version || edition > ours.QELT_version || (v > 120005 && edition == 0);
    }
    if (newer) {
        // Closed before the rename, because Windows does not rename a file that is still open in
        // the usual way.
        file.close();
        // Not deleted: a newer program may still need it. Kept aside under a new name.
        const std::string aside = std::string(path) + ".newer";
        if (dr_rename(path, aside.c_str()) == 0) {
            dbg->warning(who, "%s was written by a newer program; kept as %s, starting with defaults", path,
                         aside.c_str());
        } else {
            dbg->warning(who, "%s was written by a newer program; ignored, starting with defaults", path);
        }
        return false;
    }

    // The two blocks must come in the same order as in write_settings_xml. Errors are not checked
    // per record; one look at is_error() after both decides.
    rdwr(&file);
    default_settings.rdwr(&file);
    if (file.is_error()) {
        // A broken file: keep it aside and go on with defaults rather than half-read values.
        const std::string error = file.get_error();
        file.close();
        const std::string aside = std::string(path) + ".broken";
        dr_rename(path, aside.c_str());
        dbg->error(who, "%s could not be read (%s); kept as %s, starting with defaults", path, error.c_str(),
                   aside.c_str());
        default_settings = settings_t();
        init();
        // init() does not assign the language, so it is put back separately; it may already point
        // at the code read from the broken file.
        language_iso = "en";
        return false;
    }
    file.close();
    // These are set after the read so that they override what the file held: free play starts
    // switched off and changing players allowed, whatever was saved.
    default_settings.set_freeplay(false);
    default_settings.set_allow_player_change(1);
    server_announce = 0;
    return true;
}

bool env_t::write_settings_xml(const char* path) {
    loadsave_t file;
    // The version string is the one read_settings_xml compares with, so a file written here does
    // not count as newer when this program reads it back.
    if (!file.wr_open(path, loadsave_t::xml, "settings only/", savegame_version_str)) {
        dbg->error("env_t::write_settings_xml()", "cannot write %s", path);
        return false;
    }
    rdwr(&file);
    default_settings.rdwr(&file);
    // The calls above are not checked one by one; the result of close() decides whether the file
    // counts as written.
    const char* error = file.close();
    if (error) {
        dbg->error("env_t::write_settings_xml()", "writing %s failed: %s", path, error);
        return false;
    }
    return true;
}
