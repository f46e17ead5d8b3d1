/*
 * The row is filled once by the constructor; afterwards only the transparency of the goods symbol
 * changes, which draw derives anew from is_active.
 */
#include "gui/factory_connection.h"

#include "descriptor/skin_desc.h"
#include "descriptor/skinverwaltung.h"
#include "display/blend.h"
#include "gui/components/gui_button.h"
#include "gui/components/gui_image.h"
#include "gui/components/gui_label_buf.h"
#include "jorfab.h"

gui_factory_connection_t::gui_factory_connection_t(const fabrik_t* f, koord t, bool s)
    : fab(f), target(t), supplier(s) {
    set_table_layout(3, 1);
    button_t* b = new_component<button_t>();
    b->init(button_t::posbutton_automatic, nullptr);
    b->set_targetpos(target);
    const skin_desc_t* goods = skinverwaltung_t::goods;
    image = new_component<gui_image_t>();
    image->set_image(goods ? goods->get_image_id(0) : IMG_EMPTY, true);
    gui_label_buf_t* lb = new_component<gui_label_buf_t>();
    // With no factory at the target the label stays empty.
    if (const fabrik_t* other = fabrik_t::get_fab(target)) {
        lb->buf().printf("%s (%d,%d)", other->get_name(), target.x, target.y);
    }
    lb->update();
}

gui_factory_connection_t::~gui_factory_connection_t() = default;

bool gui_factory_connection_t::is_active() const {
    // The delivering factory is the one asked about a link. For a supplier row that is the other
    // factory, queried with this factory's position; if none stands there, the link counts as
    // inactive.
    if (!supplier) return fab->is_active_lieferziel(target);
    const fabrik_t* other = fabrik_t::get_fab(target);
    return other && other->is_active_lieferziel(fab->get_pos().get_2d());
}

void gui_factory_connection_t::draw(scr_coord offset) {
    image->set_transparent(is_active() ? 0 : TRANSPARENT50);
    gui_aligned_container_t::draw(offset);
}
