/*
 * Fills and refreshes the row of one stop and answers clicks on it. The constructor builds the
 * fixed layout and ends with update, which copies the stop's current state into the components;
 * draw repeats update before painting. get_text, update and infowin_event check the handle first,
 * because the stop can disappear while its row still exists.
 */
#include "gui/halt_list_stats.h"

#include "descriptor/skin_desc.h"
#include "descriptor/skinverwaltung.h"
#include "display/viewport.h"
#include "gui/components/gui_halt_type_images.h"
#include "gui/gui_theme.h"
#include "jorevent.h"
#include "jorhalt.h"
#include "jorworld.h"

halt_list_stats_t::halt_list_stats_t(halthandle_t h) : halt(h), indicator(0) {
    set_table_layout(2, 2);
    indicator.set_max_size(gui_theme_t::gui_indicator_size);
    add_component(&indicator);

    add_table(2, 1);
    add_component(&label_name);
    img_types = new_component<gui_halt_type_images_t>(halt);
    end_table();

    gui_aligned_container_t* symbols = add_table(3, 1);
    const skin_desc_t* const skins[3] = {skinverwaltung_t::passengers, skinverwaltung_t::mail,
                                         skinverwaltung_t::goods};
    for (int i = 0; i < 3; i++) {
        // A missing skin gives an empty image, so the table still gets its three cells.
        img_enabled[i].set_image(skins[i] ? skins[i]->get_image_id(0) : IMG_EMPTY, true);
        img_enabled[i].set_rigid(true);
        add_component(&img_enabled[i]);
    }
    end_table();
    // The colour bar is exactly as wide as the three symbols below it.
    indicator.set_max_size(scr_size(symbols->get_min_size().w, gui_theme_t::gui_indicator_size.h));

    add_component(&label_cargo);
    update();
}

halt_list_stats_t::~halt_list_stats_t() = default;

const char* halt_list_stats_t::get_text() const {
    return halt.is_bound() ? halt->get_name() : "";
}

void halt_list_stats_t::update() {
    // Once the stop is gone the components keep their last values.
    if (!halt.is_bound()) return;
    indicator.set_color(halt->get_status_farbe());
    const uint8 enables = halt->get_enables();
    img_enabled[0].set_visible((enables & haltestelle_t::PAX) != 0);
    img_enabled[1].set_visible((enables & haltestelle_t::POST) != 0);
    img_enabled[2].set_visible((enables & haltestelle_t::WARE) != 0);
    label_name.buf().append(halt->get_name());
    label_name.update();
    halt->get_short_freight_info(label_cargo.buf());
    label_cargo.update();
}

bool halt_list_stats_t::infowin_event(const event_t* ev) {
    // Only releases count; other events return false and stay unhandled, as do those for a gone
    // stop.
    if (!halt.is_bound() || ev->ev_class != EV_RELEASE) return false;
    if (ev->ev_code == BUTTON_LEFT) {
        // Ctrl alone keeps the window closed; Ctrl with Shift opens it.
        if (event_get_last_control_shift() != 2) halt->open_info_window();
        return true;
    }
    if (ev->ev_code == BUTTON_RIGHT) {
        if (karte_t* welt = karte_t::world)
            welt->get_viewport()->change_world_position(halt->get_basis_pos3d());
        return true;
    }
    return false;
}

void halt_list_stats_t::draw(scr_coord offset) {
    update();
    // The new texts may need other widths, so the unchanged size is set again to lay out the
    // components.
    set_size(get_size());
    gui_aligned_container_t::draw(offset);
}
