// Test helper: puts the theme's image tables aside (all empty, as without a theme pak) for its
// lifetime and back afterwards, so a golden frame does not draw ids an earlier test installed.
#pragma once

#include <cstring>
#include <vector>

#include "gui/gui_theme.h"

class theme_images_aside_t {
public:
    theme_images_aside_t() {
        for (const table_t& t : tables()) {
            // The ids of all tables go into one flat list in the order of tables(); no sizes are
            // stored with them.
            saved.insert(saved.end(), t.ids, t.ids + t.count);
            for (size_t i = 0; i < t.count; i++) t.ids[i] = IMG_EMPTY;
        }
    }
    ~theme_images_aside_t() {
        // Walks the tables in the same order as the constructor, with at as the running offset
        // into saved. This relies on tables() giving the same order and counts both times.
        size_t at = 0;
        for (const table_t& t : tables()) {
            memcpy(t.ids, saved.data() + at, t.count * sizeof(image_id));
            at += t.count;
        }
    }
    // A copy would write the saved ids back a second time, at the end of its own lifetime.
    theme_images_aside_t(const theme_images_aside_t&) = delete;
    theme_images_aside_t& operator=(const theme_images_aside_t&) = delete;

private:
    struct table_t {
        image_id* ids;
        size_t count;
    };
    template <class T>
    static table_t table(T& array) {
        // Taking the array by reference keeps its full size, so sizeof counts the ids across all
        // dimensions: arrow_button_left_img, an image_id[3], gives 3. A pointer would lose that.
        return {reinterpret_cast<image_id*>(&array), sizeof(array) / sizeof(image_id)};
    }
    static std::vector<table_t> tables() {
        using t = gui_theme_t;
        return {table(t::button_tiles),
                table(t::round_button_tiles),
                table(t::button_color_tiles),
                table(t::h_scroll_back_tiles),
                table(t::h_scroll_knob_tiles),
                table(t::v_scroll_back_tiles),
                table(t::v_scroll_knob_tiles),
                table(t::divider),
                table(t::editfield),
                table(t::listbox),
                table(t::windowback),
                table(t::arrow_button_left_img),
                table(t::arrow_button_right_img),
                table(t::arrow_button_up_img),
                table(t::arrow_button_down_img),
                table(t::check_button_img),
                table(t::pos_button_img)};
    }

    std::vector<image_id> saved;
};
