/*
 * Builds a two-column table, the picture on the left and a nested one-column table of labels on
 * the right, then calls update_labels to fill in the texts that change. Rows for power,
 * maintenance and freight are created only when the descriptor gives a nonzero value at
 * construction; they are not added later. draw runs update_labels before the container paints, so
 * v is read on each drawing. A vehicle without a descriptor gets an empty name and skips those
 * rows.
 */
#include "gui/components/gui_vehicleinfo.h"

#include "dataobj/translator.h"
#include "descriptor/goods_desc.h"
#include "descriptor/vehicle_desc.h"
#include "display/stretch.h"
#include "gui/components/gui_image.h"
#include "gui/components/gui_label.h"
#include "gui/gui_theme.h"
#include "jorware.h"
#include "jorworld.h"
#include "vehicle/vehicle.h"

// Works in sint64 so that capacity times revenue cannot overflow 32 bits. With running cost 50,
// capacity 100 and a revenue of 600, the result is 100 * 600 / 3000 - 50 = -30. Without capacity
// or freight type only the negative running cost remains.
sint64 gui_vehicleinfo_t::max_income(const vehicle_t* v, int speed) {
    const vehicle_desc_t* d = v->get_desc();
    if (!d) return 0;
    sint64 income = -(sint64)d->get_running_cost();
    if (d->get_capacity() > 0 && d->get_freight_type())
        income += (sint64)d->get_capacity() *
                  ware_t::calc_revenue(d->get_freight_type(), v->get_waytype(), speed) / 3000;
    return income;
}

gui_vehicleinfo_t::gui_vehicleinfo_t(vehicle_t* veh, int speed, karte_t* world)
    : v(veh), speed(speed), freight(&freight_info) {
    set_table_layout(2, 0);
    set_alignment(ALIGN_TOP | ALIGN_LEFT);
    const vehicle_desc_t* d = v->get_desc();

    new_component<gui_image_t>()->set_image(v->get_loaded_image(), true);

    add_table(1, 0);
    new_component<gui_label_t>(d ? d->get_name() : "");

    gui_label_buf_t* made = new_component<gui_label_buf_t>();
    const sint32 month = v->get_purchase_time();
    // Purchase time counts months, so 23164 splits into year 1930 and month index 4. Adding 12
    // before the second modulo keeps the index within 0 to 11 even for a negative count.
    made->buf().printf("%s %s %i", translator::translate("Manufactured:"),
                       translator::get_month_name((uint16)(((month % 12) + 12) % 12)), (int)(month / 12));
    made->update();

    add_component(&label_resale);
    if (d && d->get_power() != 0) {
        gui_label_buf_t* power = new_component<gui_label_buf_t>();
        power->buf().printf("%s %i kW, %s %.2f", translator::translate("Power:"), (int)d->get_power(),
                            translator::translate("Gear:"), d->get_gear() / 64.0);
        power->update();
    }
    add_component(&label_friction);

    add_table(2, 1);
    new_component<gui_label_t>("Max income:");
    gui_label_buf_t* income = new_component<gui_label_buf_t>();
    income->buf().append_money((double)max_income(v, speed) / 100.0);
    income->update();
    end_table();

    const uint16 fixed = d ? (uint16)d->get_fixed_cost() : 0;
    if (fixed != 0) {
        // Without a world the unscaled cost is shown.
        const sint64 amount = world ? world->scale_with_month_length(fixed) : fixed;
        add_table(2, 1);
        new_component<gui_label_t>("Maintenance");
        gui_label_buf_t* cost = new_component<gui_label_buf_t>(gui_theme_t::gui_color_text_minus);
        cost->buf().append_money((double)amount / 100.0);
        cost->update();
        end_table();
    }

    if (d && d->get_capacity() > 0) {
        const goods_desc_t* g = d->get_freight_type();
        // Goods of category 0 appear under their own name, others under the name of their
        // category.
        const char* kind = !g ? "" : g->get_catg() == 0 ? g->get_name() : g->get_catg_name();
        gui_label_buf_t* load = new_component<gui_label_buf_t>();
        load->buf().printf("%u/%u%s %s", (unsigned)v->total_freight, (unsigned)d->get_capacity(),
                           translator::translate(v->get_cargo_mass()), translator::translate(kind));
        load->update();
        add_component(&freight);
    }
    end_table();
    update_labels();
}

// Members are destroyed before the base class, so the container must let go of the labels and the
// freight text here, while they still exist.
gui_vehicleinfo_t::~gui_vehicleinfo_t() {
    remove_all();
}

void gui_vehicleinfo_t::update_labels() {
    label_resale.buf().printf("%s ", translator::translate("Restwert:"));
    label_resale.buf().append_money((double)v->calc_sale_value() / 100.0);
    label_resale.update();
    label_friction.buf().printf("%s %i", translator::translate("Friction:"), (int)v->current_friction);
    label_friction.update();
    const vehicle_desc_t* d = v->get_desc();
    // Same condition as in the constructor: the freight text is part of the table only for a
    // vehicle with capacity.
    if (d && d->get_capacity() > 0) {
        const size_t old_len = freight_info.len();
        freight_info.clear();
        v->get_cargo_info(freight_info);
        if (freight_info.len() != old_len) freight.recalc_size();
    }
}

void gui_vehicleinfo_t::draw(scr_coord offset) {
    update_labels();
    gui_aligned_container_t::draw(offset);
}
