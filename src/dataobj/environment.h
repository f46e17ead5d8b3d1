// The program environment: per-installation settings, static members only.
// Filled from defaults, settings.xml and the configuration files at start-up.
#pragma once

#include <string>

#include "dataobj/koord3d.h"
#include "dataobj/settings.h"
#include "display/scr_coord.h"
#include "display/jorgraph.h"
#include "jortypes.h"
#include "tpl/vector_tpl.h"
#include "utils/plainstring.h"

class loadsave_t;

class env_t {
public:
    // Program folder (set by start-up).
    static char program_dir[4096];
    // User folder (set by start-up).
    static const char* user_dir;
    // Version text written into savegames and settings.xml.
    static const char* savegame_version_str;
    // Pak set folder name (set by start-up).
    static std::string objfilename;
    // Theme file chosen by the user; null for the default theme.
    static plainstring default_theme;

    // A network game is running.
    static bool networkmode;
    static sint32 server_frames_ahead;
    static sint32 additional_client_frames_behind;
    static sint32 network_frames_per_step;
    static uint32 server_sync_steps_between_checks;
    // Set while the games kept on quit are saved.
    static bool restore_UI;
    // Non-zero while this process is a server: the port of the running server.
    static uint16& server;
    static uint32 server_announce;
    // Seconds between announcements to the server list.
    static sint32 server_announce_interval;
    static uint8 chat_window_transparency;
    static bool server_save_game_on_quit;
    static bool reload_and_save_on_quit;
    // The server was started from within the game (its external address is looked up).
    static bool easy_server;
    static int server_port;
    static std::string server_dns;
    static std::string server_alt_dns;
    static std::string server_name;
    static std::string server_comments;
    static std::string server_email;
    static std::string server_pakurl;
    static std::string server_infurl;
    static std::string server_motd_filename;
    // Administration password of the server; never logged or written to settings.xml.
    static std::string server_admin_pw;
    // Addresses the server listens on.
    static vector_tpl<std::string> listen;
    static bool pause_server_no_clients;
    // Address ("host:port") of the server list that announcements go to; empty: none is sent.
    static std::string announce_server_address;
    // Addresses ("host:port") of the external address services: any protocol, IPv4 only.
    static std::string external_ip_service;
    static std::string external_ipv4_service;
    // The user's name in network games.
    static std::string nickname;

    // Iso code of the chosen language (owned, C allocator once read from settings.xml).
    static const char* language_iso;
    // Multiplier of view scrolling by mouse drag.
    static sint16 scroll_multi;

    // Info window options.
    static bool road_user_info;
    static bool tree_info;
    static bool ground_info;
    static bool townhall_info;
    static bool single_info;

    // Schedules of other than road vehicles hide their return-ticket option.
    static bool hide_rail_return_ticket;
    static bool show_delete_buttons;
    // Default sort mode of goods lists (1 = by via).
    static uint8 default_sortmode;
    // Default minimap mode (a bit set).
    static uint32 default_mapmode;
    // Message routing bits: ticker, window, auto-closing window, ignore.
    static sint32 message_flags[4];

    static bool left_to_right_graphs;
    static bool window_buttons_right;
    static bool second_open_closes_win;
    static bool remember_window_positions;
    // Snap distance of window edges in pixels.
    static sint16 window_snap_distance;
    // Size of toolbar icons.
    static scr_size iconsize;
    static bool show_tooltips;
    static uint32 tooltip_color_rgb;
    static PIXVAL tooltip_color;
    static uint32 tooltip_textcolor_rgb;
    static PIXVAL tooltip_textcolor;
    // Tooltip delay and duration in ms.
    static uint32 tooltip_delay;
    static uint32 tooltip_duration;
    // Toolbar size limits (0 = none).
    static uint8 toolbar_max_width;
    static uint8 toolbar_max_height;
    static bool window_frame_active;
    static uint32 front_window_text_color_rgb;
    static PIXVAL front_window_text_color;
    static uint32 bottom_window_text_color_rgb;
    static PIXVAL bottom_window_text_color;
    static uint32 default_window_title_color_rgb;
    static PIXVAL default_window_title_color;
    // Darkness of the titles of windows other than the front one.
    static uint8 bottom_window_darkness;
    static std::string fontname;
    static uint8 fontsize;
    // Compass placement on the minimap and on the screen.
    static uint16 compass_map_position;
    static uint16 compass_screen_position;
    // The status bar shows the account balance (true) or the net wealth.
    static bool player_finance_display_account;

    // Day and night cycle, and the fixed darkness level.
    static bool night_shift;
    static sint8 daynight_level;
    // Vehicle state display mode.
    static uint8 show_vehicle_states;
    static uint8 station_coverage_show;
    static bool use_transparency_station_coverage;
    // Hidden buildings are drawn transparent.
    static bool hide_with_transparency;
    // Just-in-time mode for new games (0 to 2).
    static uint8 just_in_time;
    // Building hiding mode.
    static uint8 hide_buildings;
    static bool hide_trees;
    static bool hide_under_cursor;
    // Range of hiding near the cursor in tiles.
    static uint16 cursor_hide_range;
    static uint32 cursor_overlay_color_rgb;
    static PIXVAL cursor_overlay_color;
    static sint8 show_money_message;
    static uint32 background_color_rgb;
    static PIXVAL background_color;
    static bool draw_earth_border;
    static bool draw_outside_tile;
    // Name display mode.
    static sint32 show_names;
    static bool visualize_schedule;
    // Water animation step in ms.
    static uint32 water_animation;
    // Height step of the pak set's images (key tile_height).
    static sint8 pak_tile_height_step;
    static sint8 pak_height_conversion_factor;
    // Height maps use the newer grey-to-height conversion.
    static bool new_height_map_conversion;
    // Simplified drawing: active, and the tile sizes below which it is used.
    static bool simple_drawing;
    static sint16 simple_drawing_normal;
    static sint16 simple_drawing_default;
    static bool simple_drawing_fast_forward;

    // Date formats of the status bar and the departure boards.
    enum date_fmt {
        DATE_FMT_SEASON = 0,
        DATE_FMT_MONTH = 1,
        DATE_FMT_JAPANESE = 2,
        DATE_FMT_US = 3,
        DATE_FMT_GERMAN = 4,
        DATE_FMT_JAPANESE_NO_SEASON = 5,
        DATE_FMT_US_NO_SEASON = 6,
        DATE_FMT_GERMAN_NO_SEASON = 7
    };
    static uint8 show_month;
    // Target frame rate.
    static uint32 fps;
    // Fast-forward speed.
    static sint16 max_acceleration;
    // Drawing threads including the main thread, 1 to 12; must not change while images are drawn.
    static uint8 num_threads;
    // Set to end the program at the next chance of the main loop.
    static bool quit_jorvalund;
    // Chances of random ground objects and wandering animals.
    static uint32 ground_object_probability;
    static uint32 moving_object_probability;
    // Intercity road length of new worlds.
    static sint32 intercity_road_length;
    // Construction speed of computer players.
    static uint32 default_ai_construction_speed;
    // Way names of rivers; river_types entries are used.
    static plainstring river_type[10];
    static uint8 river_types;
    // Log verbosity: 0 silent, 1 errors, 2 warnings, 3 messages, 4 debug.
    static uint8 verbose_debug;
    // Autosave interval (0 = off).
    static sint32 autosave;
    // Load savegames of older edition versions.
    static bool previous_QELT_data;
    // A snapshot requested on the command line: whether, where and at which zoom.
    static bool commandline_snapshot;
    static koord3d commandline_snapshot_world_position;
    static sint8 commandline_snapshot_zoom_factor;
    // The seed -seed gives the game's random generator in place of the clock, at the start and
    // for every world made, so that the same map number makes the same world; -1 without it.
    static sint64 commandline_seed;
    // Sound effect and music volume, 0..255.
    static sint16 global_volume;
    static sint16 midi_volume;
    static bool mute_sound;
    static bool mute_midi;
    static bool shuffle_midi;
    // Start the platform's text input only while a text field has the focus.
    static bool hide_keyboard;
    // Settings for new games.
    static settings_t default_settings;
    // Way building tries a straight route without the modifier key (not in network games).
    static bool straight_way_without_control;

    // Sets the defaults that are not fixed at load time; called once before any file is read.
    static void init();
    // The environment record of settings.xml.
    static void rdwr(loadsave_t* file);

    // Reads settings.xml at path into the environment and the default settings. A file of a
    // newer program is kept aside as path + ".newer" and the defaults stay. True when read.
    static bool read_settings_xml(const char* path);
    // Writes the environment and the default settings to settings.xml at path.
    static bool write_settings_xml(const char* path);
};
