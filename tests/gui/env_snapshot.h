// Test helper: a copy of every program-wide value env_t::init and the configuration files set,
// put back by restore(), so a test that reloads the configuration leaves the next test as it was.
#pragma once

#include <array>
#include <cstddef>
#include <tuple>

#include "dataobj/environment.h"

namespace env_snapshot_detail {

// One value and where it lives; arrays are kept element by element.
template <class T>
struct kept_t {
    // Address of the original variable. It isn't owned and needs no freeing, since the env_t
    // members listed below are static and outlive any snapshot.
    T* at;
    // A copy made by T's own copy constructor. For a T that is a pointer, this holds the address
    // alone, not what it points to.
    T value;
    // The parameter has to be a reference: taken by value, the address would be that of a
    // parameter gone once the constructor returns, and put() would write there.
    explicit kept_t(T& v) : at(&v), value(v) {}
    // Const although it writes, because the target is reached through the pointer. That lets
    // restore() const call it, and the copy stays intact for a further call.
    void put() const { *at = value; }
};
// Arrays can't be initialised or assigned from one another as a whole, so the general form
// wouldn't compile for them. For an int[3], T is int and N is 3: at points to the first element
// and value holds three ints. Only one dimension works, because with int[2][3] the elements are
// arrays themselves.
template <class T, std::size_t N>
struct kept_t<T[N]> {
    T* at;
    std::array<T, N> value;
    // A reference to the array keeps N in the type; the pointer is then simply that of element 0.
    // T must be default-constructible here, as value is filled only in the loop.
    explicit kept_t(T (&v)[N]) : at(v) {
        for (std::size_t i = 0; i < N; i++) value[i] = v[i];
    }
    void put() const {
        for (std::size_t i = 0; i < N; i++) at[i] = value[i];
    }
};
// Taking v by reference makes T deduce as the full array type, which selects the array form above;
// by value, an array would decay to a pointer and only its address would be kept. A const variable
// can't be restored this way, as put() has to assign to it.
template <class T>
kept_t<T> keep(T& v) {
    return kept_t<T>(v);
}

// A variable left out of this list still compiles but keeps whatever a test gave it. Colours
// appear both as their _rgb setting and as the system colour, so restoring needs no new
// conversion. env_t::program_dir is not listed; every_text_test saves and restores it itself.
#define JOR_ENV_KEPT                                                                                         \
    keep(env_t::savegame_version_str), keep(env_t::objfilename), keep(env_t::default_theme),                 \
        keep(env_t::networkmode), keep(env_t::server_frames_ahead),                                          \
        keep(env_t::additional_client_frames_behind), keep(env_t::network_frames_per_step),                  \
        keep(env_t::server_sync_steps_between_checks), keep(env_t::restore_UI),                              \
        keep(env_t::server_announce), keep(env_t::server_announce_interval),                                 \
        keep(env_t::chat_window_transparency), keep(env_t::server_save_game_on_quit),                        \
        keep(env_t::reload_and_save_on_quit), keep(env_t::easy_server), keep(env_t::server_port),            \
        keep(env_t::server_dns), keep(env_t::server_alt_dns), keep(env_t::server_name),                      \
        keep(env_t::server_comments), keep(env_t::server_email), keep(env_t::server_pakurl),                 \
        keep(env_t::server_infurl), keep(env_t::server_motd_filename), keep(env_t::server_admin_pw),         \
        keep(env_t::listen), keep(env_t::pause_server_no_clients), keep(env_t::announce_server_address),     \
        keep(env_t::external_ip_service), keep(env_t::external_ipv4_service), keep(env_t::nickname),         \
        keep(env_t::language_iso), keep(env_t::scroll_multi), keep(env_t::road_user_info),                   \
        keep(env_t::tree_info), keep(env_t::ground_info), keep(env_t::townhall_info),                        \
        keep(env_t::single_info), keep(env_t::hide_rail_return_ticket), keep(env_t::show_delete_buttons),    \
        keep(env_t::default_sortmode), keep(env_t::default_mapmode), keep(env_t::message_flags),             \
        keep(env_t::left_to_right_graphs), keep(env_t::window_buttons_right),                                \
        keep(env_t::second_open_closes_win), keep(env_t::remember_window_positions),                         \
        keep(env_t::window_snap_distance), keep(env_t::iconsize), keep(env_t::show_tooltips),                \
        keep(env_t::tooltip_color_rgb), keep(env_t::tooltip_color), keep(env_t::tooltip_textcolor_rgb),      \
        keep(env_t::tooltip_textcolor), keep(env_t::tooltip_delay), keep(env_t::tooltip_duration),           \
        keep(env_t::toolbar_max_width), keep(env_t::toolbar_max_height), keep(env_t::window_frame_active),   \
        keep(env_t::front_window_text_color_rgb), keep(env_t::front_window_text_color),                      \
        keep(env_t::bottom_window_text_color_rgb), keep(env_t::bottom_window_text_color),                    \
        keep(env_t::default_window_title_color_rgb), keep(env_t::default_window_title_color),                \
        keep(env_t::bottom_window_darkness), keep(env_t::fontname), keep(env_t::fontsize),                   \
        keep(env_t::compass_map_position), keep(env_t::compass_screen_position),                             \
        keep(env_t::player_finance_display_account), keep(env_t::night_shift), keep(env_t::daynight_level),  \
        keep(env_t::show_vehicle_states), keep(env_t::station_coverage_show),                                \
        keep(env_t::use_transparency_station_coverage), keep(env_t::hide_with_transparency),                 \
        keep(env_t::just_in_time), keep(env_t::hide_buildings), keep(env_t::hide_trees),                     \
        keep(env_t::hide_under_cursor), keep(env_t::cursor_hide_range),                                      \
        keep(env_t::cursor_overlay_color_rgb), keep(env_t::cursor_overlay_color),                            \
        keep(env_t::show_money_message), keep(env_t::background_color_rgb), keep(env_t::background_color),   \
        keep(env_t::draw_earth_border), keep(env_t::draw_outside_tile), keep(env_t::show_names),             \
        keep(env_t::visualize_schedule), keep(env_t::water_animation), keep(env_t::pak_tile_height_step),    \
        keep(env_t::pak_height_conversion_factor), keep(env_t::new_height_map_conversion),                   \
        keep(env_t::simple_drawing), keep(env_t::simple_drawing_normal),                                     \
        keep(env_t::simple_drawing_default), keep(env_t::simple_drawing_fast_forward),                       \
        keep(env_t::show_month), keep(env_t::fps), keep(env_t::max_acceleration), keep(env_t::num_threads),  \
        keep(env_t::quit_jorvalund), keep(env_t::ground_object_probability),                                 \
        keep(env_t::moving_object_probability), keep(env_t::intercity_road_length),                          \
        keep(env_t::default_ai_construction_speed), keep(env_t::river_type), keep(env_t::river_types),       \
        keep(env_t::verbose_debug), keep(env_t::autosave), keep(env_t::previous_QELT_data),                  \
        keep(env_t::global_volume), keep(env_t::midi_volume), keep(env_t::mute_sound),                       \
        keep(env_t::mute_midi), keep(env_t::shuffle_midi), keep(env_t::hide_keyboard),                       \
        keep(env_t::default_settings), keep(env_t::straight_way_without_control)

// The deduced return type spares spelling out the long tuple, but needs this body to stand before
// the decltype in the class below.
inline auto take() {
    return std::make_tuple(JOR_ENV_KEPT);
}
#undef JOR_ENV_KEPT

} // namespace env_snapshot_detail

// Nothing is put back on destruction: the owner must call restore(), as every_text_test does in
// its TearDown().
class env_snapshot_t {
public:
    // Copies the values as they are at this moment, so the object must exist before the first
    // change. As a fixture member it is built ahead of SetUp().
    env_snapshot_t() : values(env_snapshot_detail::take()) {}
    void restore() const {
        // The comma fold calls put() on each element in list order. Taking them by const reference
        // avoids copying large values such as default_settings again.
        std::apply([](const auto&... k) { (k.put(), ...); }, values);
    }

private:
    // decltype only names the tuple type and doesn't run take(); the copying happens in the
    // constructor.
    decltype(env_snapshot_detail::take()) values;
};
