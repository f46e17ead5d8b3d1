/*
 * Works out what goods earn at a given speed and lays the result out as table rows.
 * update_goodslist empties the container, adds the cells in column order and sets the size once
 * all rows are in. revenue depends only on its arguments and the world's settings, so the goods
 * list can sort by it before any row exists.
 */
#include "gui/goods_stats.h"

#include <algorithm>

#include "descriptor/goods_desc.h"
#include "display/colors.h"
#include "gui/components/gui_colorbox.h"
#include "gui/components/gui_label.h"
#include "gui/components/gui_label_buf.h"
#include "gui/gui_theme.h"
#include "jorworld.h"
#include "utils/cbuffer.h"

sint64 goods_stats_t::revenue(const goods_desc_t* desc, int bonus) {
    const sint64 base = karte_t::world ? karte_t::world->get_settings().get_bonus_basefactor() : 125;
    const sint64 value = desc->get_value();
    // A value of 100 with a speed bonus of 10 at 120 percent gives 100 * (1000 + 10 * 20) =
    // 120000. At 0 percent the bracket is 0, and a base of 125 keeps the result at 12500.
    const sint64 by_speed = value * (1000 + (sint64)desc->get_speed_bonus() * (bonus - 100));
    return std::max(value * base, by_speed);
}

void goods_stats_t::update_goodslist(vector_tpl<const goods_desc_t*> goods, int bonus) {
    // Read before the rows go, so that a refill never leaves the list narrower than it was.
    const scr_coord_val width = get_size().w;
    remove_all();
    set_table_layout(6, 0);
    for (const goods_desc_t* desc : goods) {
        new_component<gui_colorbox_t>(color_idx_to_rgb(desc->get_color()))
            ->set_max_size(gui_theme_t::gui_indicator_size);
        new_component<gui_label_t>(desc->get_name(), gui_theme_t::gui_color_text, gui_label_t::left);

        gui_label_buf_t* money =
            new_component<gui_label_buf_t>(gui_theme_t::gui_color_text, gui_label_t::right);
        // Divides by 3000 and by 100 hundredths: 120000 becomes 0.40.
        money->buf().append_money((double)revenue(desc, bonus) / 300000.0);
        money->update();

        gui_label_buf_t* speed =
            new_component<gui_label_buf_t>(gui_theme_t::gui_color_text, gui_label_t::right);
        speed->buf().printf("%d%%", desc->get_speed_bonus());
        speed->update();

        new_component<gui_label_t>(desc->get_catg_name(), gui_theme_t::gui_color_text, gui_label_t::left);

        gui_label_buf_t* weight =
            new_component<gui_label_buf_t>(gui_theme_t::gui_color_text, gui_label_t::right);
        weight->buf().printf("%dKg", desc->get_weight_per_unit());
        weight->update();
    }
    const scr_size min = get_min_size();
    set_size(scr_size(std::max(width, min.w), min.h));
}
