/*
 * Shows what goods earn at a speed the player picks and keeps that speed, the kind of line and the
 * sort order in step. An action or a load changes the shared static state, set_linetype fits the
 * speed field to the kind of line, and sort_list ends the chain by rebuilding texts and rows from
 * that state. compare_goods reads the same statics, so they have to be final before sort_list
 * runs. build_linetype_list can itself switch the kind of line when the filter drops the current
 * one.
 */
#include "gui/goods_frame.h"

#include <cstring>

#include "bauer/goods_manager.h"
#include "bauer/vehikelbauer.h"
#include "dataobj/loadsave.h"
#include "dataobj/translator.h"
#include "descriptor/goods_desc.h"
#include "gui/components/gui_label.h"
#include "gui/components/gui_label_buf.h"
#include "gui/components/gui_scrolled_list.h"
#include "gui/gui_theme.h"
#include "jorworld.h"

const char* goods_frame_t::sort_text[SORT_MODES] = {
    "gl_btn_unsort", "gl_btn_sort_name", "gl_btn_sort_revenue", "gl_btn_sort_bonus", "gl_btn_sort_catg"};
sint32 goods_frame_t::selected_speed = 1;
bool goods_frame_t::average_selection = true;
goods_frame_t::sort_mode_t goods_frame_t::sortby = goods_frame_t::unsortiert;
bool goods_frame_t::sortreverse = false;
bool goods_frame_t::filter_goods = false;
jorline_t::linetype goods_frame_t::last_scheduletype = jorline_t::trainline;

namespace {

// Takes a plain number because rdwr checks what it read from a file, which need not be one of the
// enum's values. Both ends of the range are valid.
bool valid_linetype(sint32 lt) {
    return lt >= jorline_t::truckline && lt <= jorline_t::narrowgaugeline;
}

// Gives 0 without a world; the callers take a result below 1 as no vehicle on sale.
sint32 fastest_speed(jorline_t::linetype lt, bool timeline) {
    const karte_t* welt = karte_t::world;
    if (!welt) return 0;
    const settings_t& s = welt->get_settings();
    return vehicle_builder_t::get_fastest_vehicle_speed(jorline_t::linetype_to_waytype(lt),
                                                        (uint16)welt->get_current_month(), timeline,
                                                        s.is_allow_buying_obsolete_vehicles());
}

bool use_timeline() {
    return karte_t::world && karte_t::world->get_settings().get_use_timeline() != 0;
}

} // namespace

sint32 goods_frame_t::average_speed(jorline_t::linetype lt) {
    const waytype_t wt = jorline_t::linetype_to_waytype(lt);
    // Air has an index of its own. Otherwise 1 is taken off the waytype and the mask keeps the
    // result within 0 to 7: 1 gives 0, 2 gives 1, and 9 would give 0 again.
    const int idx = wt == air_wt ? 3 : (((int)wt - 1) & 7);
    const sint32 avg = karte_t::world ? karte_t::world->get_average_speed(idx) : 0;
    // A speed bonus table of 0 would divide by 0; such a kind counts as 1 km/h.
    return avg > 0 ? avg : 1;
}

goods_frame_t::goods_frame_t()
    : gui_frame_t(translator::translate("gl_title")), speed_text(&speed_message, 0),
      scrolly(&goods_stats, false, true) {
    speed_text.set_width(gui_theme_t::gui_button_size.w * 4 + gui_theme_t::gui_vspace * 3);
    set_table_layout(1, 0);
    set_margin_from_theme();
    set_spacing_from_theme();

    add_table(3, 1);
    // Comes before the speed is chosen, since it may replace last_scheduletype, which the average
    // and set_linetype below depend on.
    build_linetype_list(filter_goods);
    scheduletype.add_listener(this);
    add_component(&scheduletype);

    speed.init(1, 1, 1, gui_numberinput_t::AUTOLINEAR, false, 5);
    sint32 s = selected_speed;
    // A speed last left at the average follows the average as it is now; another speed stays as
    // the player set it.
    if (average_selection) {
        s = average_speed(last_scheduletype);
        selected_speed = s;
    }
    set_linetype(last_scheduletype, s);
    speed.add_listener(this);
    add_component(&speed);

    const uint32 shift = karte_t::world ? karte_t::world->get_ticks_per_world_month_shift() : 20;
    const sint32 d = (sint32)shift - 20;
    // 1280 tiles at a shift of 20, doubled for each step above and halved for each step below: 21
    // gives 2560, 18 gives (1280 + 2) >> 2 = 320. The added half rounds to the nearest tile. A
    // difference of 0 has to take the left shift, because the other branch would shift by -1.
    const sint32 tiles = d >= 0 ? 1280 << d : (1280 + (1 << (-d - 1))) >> (-d);
    gui_label_buf_t* tiles_buf = new_component<gui_label_buf_t>(gui_theme_t::gui_color_text_highlight);
    tiles_buf->buf().printf(translator::safe_format("100 km/h = %i tiles/month"), tiles);
    tiles_buf->update();
    tiles_label = tiles_buf;
    end_table();

    add_component(&speed_text);

    filter_goods_toggle.init(button_t::square_state, "Show only used");
    filter_goods_toggle.set_tooltip("Only show goods which are currently handled by factories");
    filter_goods_toggle.pressed = filter_goods;
    filter_goods_toggle.add_listener(this);
    add_component(&filter_goods_toggle);

    sort_row = add_table(3, 1);
    new_component<gui_label_t>("hl_txt_sort", gui_theme_t::gui_color_text, gui_label_t::left);
    sortedby.init(button_t::roundbox, "");
    sorteddir.init(button_t::roundbox, "");
    sortedby.add_listener(this);
    sorteddir.add_listener(this);
    add_component(&sortedby);
    add_component(&sorteddir);
    end_table();

    scrolly.set_show_scroll_x(false);
    add_component(&scrolly);

    // Fills in the texts and rows before the window is measured for its minimum size.
    sort_list();
    reset_min_windowsize();
    set_windowsize(get_min_windowsize());
    set_resizemode(diagonal_resize);
}

void goods_frame_t::build_linetype_list(bool show_used) {
    // Undoes the disabling by an earlier call that found nothing on sale.
    scheduletype.enable();
    scheduletype.clear_elements();
    int entries = 0;
    for (int i = jorline_t::truckline; i <= jorline_t::narrowgaugeline; i++) {
        const auto lt = (jorline_t::linetype)i;
        if (!show_used || fastest_speed(lt, use_timeline() && show_used) > 0) {
            scheduletype.new_component<gui_scrolled_list_t::const_text_scrollitem_t>(
                jorline_t::get_linetype_name(lt), gui_theme_t::gui_color_text);
            // Entry n of the choice and element n of the map belong together; action_triggered
            // turns a selection back into a kind of line this way.
            linetype_selection_map[entries++] = lt;
        }
    }
    // With nothing on sale the full list is shown but locked. The nested call accepts every kind,
    // so it cannot nest again, and it enables the choice, so the disabling has to follow it.
    if (entries == 0) {
        build_linetype_list(false);
        scheduletype.disable();
        return;
    }
    for (int i = 0; i < entries; i++) {
        if (linetype_selection_map[i] == last_scheduletype) {
            scheduletype.set_selection(i);
            return;
        }
    }
    // The filter dropped the current kind, so the first one left takes its place; the 0 has the
    // speed scaled to the new average.
    scheduletype.set_selection(0);
    set_linetype(linetype_selection_map[0], 0);
}

void goods_frame_t::set_linetype(jorline_t::linetype linetype, int speed_value) {
    if (!valid_linetype(linetype)) linetype = jorline_t::trainline;
    const sint32 a = average_speed(linetype);
    if (speed_value == 0) {
        // 60 km/h at an old average of 50 becomes 120 at a new average of 100; the 0.5 rounds to
        // the nearest. last_scheduletype must still hold the old kind here, which is why it is
        // assigned at the very end.
        speed_value = (int)((double)speed.get_value() / average_speed(last_scheduletype) * a + 0.5);
    }
    const sint32 fastest = fastest_speed(linetype, use_timeline());
    // With no vehicle on sale both limits equal the speed, leaving the locked field a single
    // value. sort_list reads the disabled state and adds its notice.
    if (fastest < 1) {
        speed.set_limits(speed_value, speed_value);
        speed.disable();
    } else {
        speed.set_limits(1, fastest);
        speed.enable();
    }
    speed.set_value(speed_value);
    selected_speed = speed_value;
    // Read by the constructor when the window is opened again; typing in the exact average sets it
    // too.
    average_selection = speed_value == a;
    // rdwr can pass a kind the choice is not showing yet, so its entry is looked up and selected.
    if (linetype != last_scheduletype) {
        for (int i = 0; i < scheduletype.count_elements(); i++) {
            if (linetype_selection_map[i] == linetype) {
                scheduletype.set_selection(i);
                break;
            }
        }
    }
    last_scheduletype = linetype;
}

// Names decide every tie, and sorting by name has no case of its own: d simply stays 0. Reversing
// turns the ties round as well. Equal goods give false in both directions, as a strict order
// requires.
bool goods_frame_t::compare_goods(const goods_desc_t* w1, const goods_desc_t* w2) {
    sint64 d = 0;
    switch (sortby) {
    case unsortiert:
        d = (sint64)w1->get_index() - w2->get_index();
        break;
    case nach_gewinn: {
        // The same percentage that sort_list hands to the rows, so the order agrees with the
        // figures shown: 90 km/h at an average of 60 gives 150.
        const sint16 r = (sint16)(selected_speed * 100 / average_speed(last_scheduletype));
        d = goods_stats_t::revenue(w1, r) - goods_stats_t::revenue(w2, r);
        break;
    }
    case nach_bonus:
        d = (sint64)w1->get_speed_bonus() - w2->get_speed_bonus();
        break;
    case nach_catg:
        d = (sint64)w1->get_catg() - w2->get_catg();
        break;
    default:
        break;
    }
    if (d == 0) d = strcmp(translator::translate(w1->get_name()), translator::translate(w2->get_name()));
    return sortreverse ? d > 0 : d < 0;
}

void goods_frame_t::sort_list() {
    const sint32 a = average_speed(last_scheduletype);
    speed_message.clear();
    speed_message.printf(translator::safe_format("Average Speed: %i km/h"), a);
    speed_message.append("\n");
    speed_message.printf(translator::safe_format("Bonus Multiplier: %i%%"),
                         (int)(((double)selected_speed / a - 1.0) * 1000.0));
    speed_message.append("\n");
    if (!speed.enabled())
        speed_message.append(translator::translate("No vehicles are available for purchase."));
    // The notice changes the length of the message, so the size is worked out once the text is
    // complete.
    speed_text.recalc_size();

    // Has to precede the use of sortby as an index into sort_text.
    if ((int)sortby < 0 || sortby >= SORT_MODES) sortby = unsortiert;
    sortedby.set_text(sort_text[sortby]);
    sorteddir.set_text(sortreverse ? "hl_btn_sort_desc" : "hl_btn_sort_asc");
    filter_goods_toggle.pressed = filter_goods;
    if (sort_row) sort_row->set_size(sort_row->get_min_size());

    good_list.clear();
    const uint8 count = goods_manager_t::get_count();
    for (uint8 i = 0; i < count; i++) {
        const goods_desc_t* w = goods_manager_t::get_info(i);
        // Goods with a value of 0 earn 0 at every speed, so they get no row.
        if (!w || w->get_value() == 0) continue;
        // Without a world the filter lets all goods through.
        if (filter_goods && karte_t::world && !karte_t::world->get_goods_list().is_contained(w)) continue;
        good_list.insert_ordered(w, compare_goods);
    }
    goods_stats.update_goodslist(good_list, (int)(selected_speed * 100 / a));
}

bool goods_frame_t::action_triggered(gui_action_creator_t* comp, value_t) {
    if (comp == &sortedby) {
        // Steps through the orders and wraps: nach_catg is 4, and (4 + 1) % 5 is unsortiert again.
        sortby = (sort_mode_t)((sortby + 1) % SORT_MODES);
    } else if (comp == &sorteddir) {
        sortreverse = !sortreverse;
    } else if (comp == &filter_goods_toggle) {
        filter_goods = !filter_goods;
        build_linetype_list(filter_goods);
    } else if (comp == &scheduletype) {
        const int sel = scheduletype.get_selection();
        // No entry chosen: keep the kind of line.
        if (sel >= 0 && sel < scheduletype.count_elements()) set_linetype(linetype_selection_map[sel], 0);
    } else if (comp == &speed) {
        set_linetype(last_scheduletype, speed.get_value());
    }
    sort_list();
    return true;
}

void goods_frame_t::rdwr(loadsave_t* file) {
    // The record holds 16 bits, so a speed of 40000 is saved as 32767 instead of turning negative.
    sint16 spd = (sint16)std::min<sint32>(selected_speed, 32767);
    sint16 lt = (sint16)last_scheduletype;
    sint16 key = (sint16)sortby;
    // Saving and loading share these five calls, so their order and types are the layout of the
    // record.
    file->rdwr_short(spd);
    file->rdwr_bool(sortreverse);
    file->rdwr_bool(filter_goods);
    file->rdwr_short(lt);
    file->rdwr_short(key);
    if (file->is_loading()) {
        // A damaged savegame's kind of line or sort key falls back to the initial one.
        if (!valid_linetype(lt)) lt = jorline_t::trainline;
        if (key < 0 || key >= SORT_MODES) key = unsortiert;
        // Rebuilt with the loaded filter first, because set_linetype looks the loaded kind up in
        // this list.
        build_linetype_list(filter_goods);
        // A speed of 0 would tell set_linetype to keep the old ratio instead of setting a speed.
        if (spd <= 0) spd = 1;
        set_linetype((jorline_t::linetype)lt, spd);
        sortby = (sort_mode_t)key;
        sort_list();
    }
}
