#include "dataobj/environment.h"

#include "network/network.h"

char env_t::program_dir[4096];
const char* env_t::user_dir = nullptr;
const char* env_t::savegame_version_str = "0.120.8.22";
std::string env_t::objfilename;
plainstring env_t::default_theme;

bool env_t::networkmode = false;
sint32 env_t::server_frames_ahead = 4;
sint32 env_t::additional_client_frames_behind = 4;
sint32 env_t::network_frames_per_step = 4;
uint32 env_t::server_sync_steps_between_checks = 24;
bool env_t::restore_UI = false;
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
std::string env_t::nickname;

const char* env_t::language_iso = "en";
sint16 env_t::scroll_multi = -1;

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
bool env_t::show_tooltips;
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
sint8 env_t::commandline_snapshot_zoom_factor = 3;
sint16 env_t::global_volume = 127;
sint16 env_t::midi_volume = 127;
bool env_t::mute_sound = false;
bool env_t::mute_midi = false;
bool env_t::shuffle_midi = true;
bool env_t::hide_keyboard;
// Built before init() runs, so it starts with just_in_time 1 and no construction speed.
settings_t env_t::default_settings;
bool env_t::straight_way_without_control;

void env_t::init() {
    night_shift = false;
    hide_with_transparency = true;
    hide_trees = false;
    hide_buildings = 0;
    hide_under_cursor = false;
    cursor_hide_range = 5;
    use_transparency_station_coverage = true;
    station_coverage_show = 0;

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

    for (const char* address : {"::", "0.0.0.0"}) listen.append_unique(address);

    previous_QELT_data = false;
    show_money_message = 0;
}
