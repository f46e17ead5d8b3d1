/*
 * Shows a convoy's totals and two action buttons above a scrolling list with one block per
 * vehicle. init builds the fixed layout once per convoy, build_vehicle_blocks fills the list, and
 * update_labels rewrites the totals. draw ties them together: it first compares the vehicles in
 * shown with the convoy's and rebuilds the list if they differ, then sets the button states and
 * labels, and only then paints. Without a bound convoy handle, drawing and button actions do
 * nothing.
 */
#include "gui/convoi_detail.h"

#include "dataobj/loadsave.h"
#include "dataobj/translator.h"
#include "gui/components/gui_divider.h"
#include "gui/components/gui_empty.h"
#include "gui/components/gui_vehicleinfo.h"
#include "jorconvoi.h"
#include "jorworld.h"
#include "player/jorplay.h"
#include "utils/jorstring.h"
#include "vehicle/vehicle.h"

convoi_detail_t::convoi_detail_t(convoihandle_t c) : scrolly(&container, false, true) {
    if (c.is_bound()) init(c);
}

convoi_detail_t::~convoi_detail_t() {
    remove_all();
}

void convoi_detail_t::init(convoihandle_t c) {
    cnv = c;
    // Empties the table first, so init can be called again for another convoy without adding the
    // member components twice.
    remove_all();
    set_table_layout(1, 0);

    add_table(3, 1);
    add_component(&label_power);
    // Takes the free width so that the buttons keep to the right.
    new_component<gui_empty_t>();
    add_table(2, 1)->set_force_equal_columns(true);
    const button_t::type round = button_t::type(button_t::roundbox | button_t::flexible);
    sale_button.init(round, "Verkauf");
    sale_button.set_tooltip("Remove vehicle from map. Use with care!");
    withdraw_button.init(round, "withdraw");
    withdraw_button.set_tooltip("Convoi is sold when all wagons are empty.");
    for (button_t* b : {&sale_button, &withdraw_button}) {
        b->add_listener(this);
        add_component(b);
    }
    // Closes the inner table of the buttons, then the outer row.
    end_table();
    end_table();

    add_component(&label_odometer);
    add_component(&label_length);
    add_component(&label_resale);
    add_component(&label_speed);
    add_component(&scrolly);

    build_vehicle_blocks();
    update_labels();
}

// Old blocks may still point at vehicles that are gone. Removing them is harmless to those
// pointers, since the block's destructor does not read its vehicle.
void convoi_detail_t::build_vehicle_blocks() {
    container.remove_all();
    container.set_table_layout(1, 0);
    shown.clear();
    if (!cnv.is_bound()) return;
    const vehicle_t* front = cnv->front();
    // Aircraft are estimated at their lowest top speed, converted by 5/64 and rounded to the
    // nearest with halves going down: 1024 gives (5120 + 31) >> 6 = 80. Other convoys use their
    // bonus speed.
    const int speed = front && front->get_waytype() == air_wt
                          ? (int)(((sint64)cnv->get_min_top_speed() * 5 + 31) >> 6)
                          : (int)cnv->get_speedbonus_kmh();
    for (uint8 i = 0; i < cnv->get_vehicle_count(); i++) {
        vehicle_t* v = cnv->get_vehikel(i);
        container.new_component<gui_vehicleinfo_t>(v, speed, karte_t::world);
        container.new_component<gui_divider_t>();
        shown.append(v);
    }
    container.set_size(container.get_min_size());
}

// Needs a bound convoy, which draw checks beforehand. The counts are compared first so that
// shown[i] stays in range; the stored pointers are only compared, never followed, and a changed
// order also counts as a difference.
bool convoi_detail_t::blocks_current() const {
    if (shown.get_count() != cnv->get_vehicle_count()) return false;
    for (uint8 i = 0; i < cnv->get_vehicle_count(); i++)
        if (shown[i] != cnv->get_vehikel(i)) return false;
    return true;
}

void convoi_detail_t::update_labels() {
    if (!cnv.is_bound()) return;
    char number[64];
    number_to_string(number, (double)cnv->get_total_distance_traveled(), 0);
    // Here the translation itself serves as the printf format, so it goes through safe_format;
    // elsewhere translations are passed as %s arguments.
    label_odometer.buf().printf(translator::safe_format("Odometer: %s km"), number);
    label_odometer.update();
    label_power.buf().printf(translator::safe_format("Leistung: %d kW"), (int)cnv->get_sum_power());
    label_power.update();
    label_length.buf().printf("%s %i %s %i", translator::translate("Vehicle count:"),
                              (int)cnv->get_vehicle_count(), translator::translate("Station tiles:"),
                              (int)cnv->get_tile_length(false));
    label_length.update();
    label_resale.buf().printf("%s ", translator::translate("Restwert:"));
    label_resale.buf().append_money((double)cnv->calc_restwert() / 100.0);
    label_resale.update();
    label_speed.buf().printf(translator::safe_format("Bonusspeed: %i km/h"), (int)cnv->get_speedbonus_kmh());
    label_speed.update();
}

void convoi_detail_t::draw(scr_coord offset) {
    if (!cnv.is_bound()) return;
    // Blocks point at vehicles: a sold, bought or moved vehicle makes them anew.
    if (!blocks_current()) build_vehicle_blocks();
    const karte_t* welt = karte_t::world;
    player_t* owner = cnv->get_owner();
    // The buttons work only for the active player's own, unlocked company, and not while the
    // convoy is coupled to another in either direction.
    const bool may = welt && owner && owner == welt->get_active_player() && !owner->is_locked() &&
                     !cnv->is_coupled() && !cnv->get_coupling_convoi().is_bound();
    sale_button.enable(may);
    withdraw_button.enable(may);
    withdraw_button.pressed = cnv->get_withdraw();
    update_labels();
    scrolly.set_size(scrolly.get_size());
    gui_aligned_container_t::draw(offset);
}

// Changes nothing in the window itself: the request goes to the convoy, and draw later takes the
// pressed state of the withdraw button from get_withdraw.
bool convoi_detail_t::action_triggered(gui_action_creator_t* comp, value_t) {
    if (!cnv.is_bound()) return true;
    if (comp == &sale_button) {
        cnv->call_convoi_tool('x');
    } else if (comp == &withdraw_button) {
        cnv->call_convoi_tool('w');
    }
    return true;
}

// Only the state of the scroll pane is read or written here, not the convoy.
void convoi_detail_t::rdwr(loadsave_t* file) {
    scrolly.rdwr(file);
}
