/*
 * Lists the factory types that pass the filters and turns a selected one into a description, a
 * preview and an armed map tool. The chain buttons lead to fill_list, which rebuilds the rows and
 * passes the selection on to change_item_info. That method draws a production only when the type
 * changes, but writes the tool parameter and arms the tool on each call with a valid entry, so
 * edits of rotation and production take the same path. Rows and factory_list are built in one
 * order, so a row number is also an index into factory_list.
 */
#include "gui/factory_edit.h"

#include <climits>
#include <algorithm>
#include <cstring>

#include "bauer/fabrikbauer.h"
#include "dataobj/translator.h"
#include "descriptor/factory_desc.h"
#include "descriptor/field_class_desc.h"
#include "descriptor/field_group_desc.h"
#include "descriptor/goods_desc.h"
#include "descriptor/ground_desc.h"
#include "display/colors.h"
#include "gui/components/gui_label.h"
#include "gui/gui_theme.h"
#include "jortool_build_factory.h"
#include "jortool_build_land_chain.h"
#include "jortool_city_chain.h"
#include "jorworld.h"
#include "utils/jorrandom.h"

// One buffer serves all dialogs, so it holds the parameter of whichever dialog armed a tool last.
cbuffer_t factory_edit_frame_t::param_str;

namespace {

bool compare_fabrik_desc(const factory_desc_t* a, const factory_desc_t* b) {
    return strcmp(a->get_name(), b->get_name()) < 0;
}

// Orders by the text the player reads, so the result depends on the language in use.
bool compare_factory_desc_trans(const factory_desc_t* a, const factory_desc_t* b) {
    return strcmp(translator::translate(a->get_name()), translator::translate(b->get_name())) < 0;
}

// One line per goods of a block: " - name (category)".
void goods_line(cbuffer_t& buf, const goods_desc_t* goods) {
    if (!goods) return;
    buf.append(" - ");
    buf.append(translator::translate(goods->get_name()));
    buf.append(" (");
    buf.append(translator::translate(goods->get_catg_name()));
    buf.append(")\n");
}

void take_factory_cursor(tool_t& tool) {
    // The count is tested before the entry is read, because the list may be shorter than this
    // index. Without a usable entry the tool keeps the cursor it has.
    if (tool_t::general_tool.get_count() > tool_t::TOOL_BUILD_FACTORY &&
        tool_t::general_tool[tool_t::TOOL_BUILD_FACTORY])
        tool.cursor = tool_t::general_tool[tool_t::TOOL_BUILD_FACTORY]->cursor;
}

} // namespace

// Created at the first call and never deleted, so the pointer given to the world stays valid after
// the dialog has closed. The two functions below work the same way.
tool_build_land_chain_t& factory_edit_frame_t::get_land_chain_tool() {
    static tool_build_land_chain_t* tool = new tool_build_land_chain_t();
    return *tool;
}

tool_city_chain_t& factory_edit_frame_t::get_city_chain_tool() {
    static tool_city_chain_t* tool = new tool_city_chain_t();
    return *tool;
}

tool_build_factory_t& factory_edit_frame_t::get_fab_tool() {
    static tool_build_factory_t* tool = new tool_build_factory_t();
    return *tool;
}

uint32 factory_edit_frame_t::propose_production(const factory_desc_t* desc, const karte_t* welt) {
    sint64 sum = desc->get_productivity();
    // With productivity 100 and range 50 the sum is 100 to 149 at this point. A range of zero
    // skips the draw.
    if (desc->get_range() > 0) sum += jor_async_rand(desc->get_range());
    const field_group_desc_t* group = desc->get_field_group();
    if (group && group->get_field_class_count() > 0) {
        const weighted_vector_tpl<uint16>& classes = group->get_field_class_indices();
        const uint32 total = classes.get_sum_weight();
        // Each turn draws a class by weight and puts it back, so with three minimum fields the
        // same class can count three times. The test of total avoids a draw from an empty range
        // when all weights are zero.
        for (uint16 i = 0; i < group->get_min_fields() && total > 0; i++) {
            const field_class_desc_t* fc = group->get_field_class(classes.at_weight(jor_async_rand(total)));
            if (fc) sum += fc->get_field_production();
        }
    }
    // Scaling follows the fields, so that the base and the field share are stretched by the same
    // month length.
    if (welt) sum = welt->scale_with_month_length(sum);
    if (sum < 0) return 0;
    return sum > INT_MAX ? (uint32)INT_MAX : (uint32)sum;
}

factory_edit_frame_t::factory_edit_frame_t(player_t* player)
    : extend_edit_gui_t(translator::translate("factorybuilder"), player) {
    take_factory_cursor(get_land_chain_tool());
    take_factory_cursor(get_city_chain_tool());
    take_factory_cursor(get_fab_tool());

    bt_city_chain.init(button_t::square_state, "Only city chains");
    bt_land_chain.init(button_t::square_state, "Only land chains");
    for (button_t* b : {&bt_city_chain, &bt_land_chain}) {
        b->add_listener(this);
        cont_right.add_component(b);
    }
    cont_right.add_table(2, 2);
    add_rotation_choice();
    // Selected, so that the drop-down answers random before any choice.
    cb_rotation.set_selection(0);
    cont_right.new_component<gui_label_t>("Produktion", gui_theme_t::gui_color_text, gui_label_t::left);
    inp_production.set_limits(0, 9999);
    inp_production.add_listener(this);
    cont_right.add_component(&inp_production);
    cont_right.end_table();

    // Comes after the controls are set up, since filling the list ends in change_item_info, which
    // reads them. No type is chosen yet, so this call arms no tool.
    fill_list(is_show_trans_name);
    reset_min_windowsize();
    set_windowsize(get_min_windowsize());
}

void factory_edit_frame_t::set_windowsize(scr_size size) {
    extend_edit_gui_t::set_windowsize(size);
    const scr_coord_val w = std::max(cb_rotation.get_size().w, inp_production.get_size().w);
    cb_rotation.set_size(scr_size(w, cb_rotation.get_size().h));
    inp_production.set_size(scr_size(w, inp_production.get_size().h));
}

bool factory_edit_frame_t::action_triggered(gui_action_creator_t* comp, value_t v) {
    if (comp == &bt_city_chain) {
        bt_city_chain.pressed = !bt_city_chain.pressed;
        // The two chain filters exclude each other, but both may be off; then types of either
        // placement are listed, producers included.
        if (bt_city_chain.pressed) bt_land_chain.pressed = false;
        fill_list(is_show_trans_name);
    } else if (comp == &bt_land_chain) {
        bt_land_chain.pressed = !bt_land_chain.pressed;
        if (bt_land_chain.pressed) bt_city_chain.pressed = false;
        fill_list(is_show_trans_name);
    } else if (comp == &cb_rotation) {
        change_item_info(scl.get_selection());
    } else if (fac_desc) {
        // Stored before change_item_info runs, so that the new tool parameter carries it. The type
        // is unchanged there, so the typed number is not replaced by a fresh proposal.
        if (comp == &inp_production) production = (uint32)inp_production.get_value();
        change_item_info(scl.get_selection());
    }
    return extend_edit_gui_t::action_triggered(comp, v);
}

void factory_edit_frame_t::fill_list(bool translate) {
    const bool allow_obsolete = bt_obsolete.pressed;
    // Zero means no date filter: the timeline button is off or there is no world.
    const uint16 time =
        bt_timeline.pressed && karte_t::world ? (uint16)karte_t::world->get_current_month() : 0;
    auto cmp = translate ? compare_factory_desc_trans : compare_fabrik_desc;

    factory_list.clear();
    for (const auto& entry : factory_builder_t::get_factory_table()) {
        const factory_desc_t* d = entry.value;
        const building_desc_t* b = d ? d->get_building() : nullptr;
        // A type needs a building, for its dates and preview, and a distribution weight above zero
        // to be offered.
        if (!b || d->get_distribution_weight() == 0) continue;
        // The obsolete button lifts only the retirement date, never the introduction. A type
        // introduced in month 100 and retired in month 200 is hidden at 90 in either case, and at
        // 250 appears only with the button pressed.
        if (time != 0 &&
            !(b->get_intro_year_month() <= time && (time < b->get_retire_year_month() || allow_obsolete)))
            continue;
        // A chain is built from its final consumer, so only types without products remain, in the
        // city or on land according to the button.
        if (bt_city_chain.pressed) {
            if (d->get_placement() != factory_desc_t::City || d->get_product_count() != 0) continue;
        } else if (bt_land_chain.pressed) {
            if (d->get_placement() != factory_desc_t::Land || d->get_product_count() != 0) continue;
        }
        factory_list.append(d);
    }

    // Stable: equal entries keep the registry's order.
    std::stable_sort(factory_list.begin(), factory_list.end(), cmp);
    scl.clear_elements();
    scl.set_selection(-1);
    for (const factory_desc_t* d : factory_list) {
        // The product test comes first: a type with neither products nor suppliers gets the
        // consumer colour 147, not the colour 136 of a raw producer.
        const PIXVAL colour = d->get_product_count() == 0    ? color_idx_to_rgb(147)
                              : d->get_supplier_count() == 0 ? color_idx_to_rgb(136)
                                                             : gui_theme_t::gui_color_text;
        scl.new_component<gui_scrolled_list_t::const_text_scrollitem_t>(
            translate ? translator::translate(d->get_name()) : d->get_name(), colour);
        // Keeps the earlier choice if it passed the filters. Otherwise the selection stays at -1
        // and change_item_info below drops the type.
        if (d == fac_desc) scl.set_selection(scl.get_count() - 1);
    }
    // The new rows get their places.
    scl.reset_container_size();
    change_item_info(scl.get_selection());
    reset_min_windowsize();
}

// A valid entry describes the type if it is new and arms a tool; an invalid one clears an earlier
// choice, or changes nothing if there was none.
void factory_edit_frame_t::change_item_info(sint32 entry) {
    if (entry >= 0 && (uint32)entry < factory_list.get_count()) {
        const factory_desc_t* chosen = factory_list[(uint32)entry];
        const building_desc_t* building = chosen->get_building();
        // Guards the random proposal and the text. Without it, turning the building or editing the
        // production would draw a new number over the player's own.
        if (chosen != fac_desc) {
            fac_desc = chosen;
            production = propose_production(fac_desc, karte_t::world);
            // The field shows no more than its limit, while production is not clamped here: a
            // proposal of 12000 is displayed as 9999.
            inp_production.set_value((sint32)std::min<uint32>(production, 9999));

            buf.clear();
            if (fac_desc->get_product_count() > 0) {
                buf.append(translator::translate("Produktion"));
                buf.append("\n");
                for (uint16 i = 0; i < fac_desc->get_product_count(); i++) {
                    const factory_product_desc_t* p = fac_desc->get_product(i);
                    if (p) goods_line(buf, p->get_output_type());
                }
                buf.append("\n");
            }
            if (fac_desc->get_supplier_count() > 0) {
                buf.append(translator::translate("Verbrauch"));
                buf.append("\n");
                for (uint16 i = 0; i < fac_desc->get_supplier_count(); i++) {
                    const factory_supplier_desc_t* s = fac_desc->get_supplier(i);
                    if (s) goods_line(buf, s->get_input_type());
                }
                buf.append("\n");
            }
            if (fac_desc->is_electricity_producer())
                buf.append(translator::translate("Electricity producer\n\n"));
            buf.append(translator::translate("allowed climates:\n"));
            const uint16 climates = building->get_allowed_climate_bits();
            // Bit i stands for climate i, so the bits 00000101 list climates 0 and 2.
            for (uint8 i = 0; i < 8; i++) {
                if (climates & (1u << i)) {
                    buf.append(" - ");
                    buf.append(translator::translate(ground_desc_t::get_climate_name_from_bit(i)));
                    buf.append("\n");
                }
            }
            if (climates == 0) {
                buf.append(translator::translate("none"));
                buf.append("\n");
            }
            buf.append("\n");
            // 65535 marks a demand that the type does not state; the passenger level then stands
            // in, and a quarter of it for mail. A level of 40 gives 40 passengers and 10 mail,
            // while a level of 3 rounds down to no mail.
            const int pax =
                fac_desc->get_pax_demand() == 65535 ? fac_desc->get_pax_level() : fac_desc->get_pax_demand();
            const int mail = fac_desc->get_mail_demand() == 65535 ? fac_desc->get_pax_level() / 4
                                                                  : fac_desc->get_mail_demand();
            buf.printf(translator::safe_format("Passenger Demand %d\n"), pax);
            buf.printf(translator::safe_format("Mail Demand %d\n"), mail);
            append_build_dates(building);
            const char* author = building->get_copyright();
            if (author && *author) {
                buf.append("\n");
                buf.printf(translator::safe_format("Constructed by %s"), author);
            }
            buf.append("\n");

            // The choices are renewed for the new building before get_rotation is read below, so
            // that the answer belongs to this type.
            offer_rotations(building, false);
        }
        const int rotation = get_rotation();
        // A random rotation has no picture of its own, so the preview shows rotation 0.
        building_image.init(building, rotation == gui_rotation_item_t::random ? 0 : rotation);
        param_str.clear();
        // The first two fields are one character each and need no separator. Climates ignored,
        // rotation 2, production 120 and a type called Mill give "12120,Mill"; with a random
        // rotation it is "1#120,Mill".
        param_str.printf("%i%c%u,%s", bt_climates.pressed ? 1 : 0,
                         rotation == gui_rotation_item_t::random ? '#' : (char)('0' + rotation),
                         (unsigned)production, fac_desc->get_name());
        // The tool follows the pressed filter button, so the same type is built alone when neither
        // is pressed. The parameter is set before the world receives the tool.
        tool_t* tool = bt_land_chain.pressed   ? (tool_t*)&get_land_chain_tool()
                       : bt_city_chain.pressed ? (tool_t*)&get_city_chain_tool()
                                               : (tool_t*)&get_fab_tool();
        tool->set_default_param(param_str);
        if (karte_t::world) karte_t::world->set_tool(tool, player);
    } else if (fac_desc) {
        // The choice is gone: the drop-down returns to its first entry, the preview is emptied and
        // fac_desc is cleared, so that choosing the same type later counts as new and draws
        // another production.
        offer_random_rotation();
        cb_rotation.set_selection(0);
        building_image.init(nullptr, 0);
        fac_desc = nullptr;
        disarm(nullptr, true);
    }
    info_text.recalc_size();
    reset_min_windowsize();
}
