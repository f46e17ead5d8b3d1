/*
 * Pairs station type bits with skin symbols in a fixed table and builds one row of images from it.
 * The constructor fills the row once; update() then only switches visibility by the stop's type
 * mask. As draw() calls update() first, a stop that changes its type shows this at the next
 * drawing.
 */
#include "gui/components/gui_halt_type_images.h"

#include "descriptor/skin_desc.h"
#include "descriptor/skinverwaltung.h"
#include "jorhalt.h"

namespace {
struct type_symbol_t {
    uint16 type;
    // Address of the skin pointer, so the constructor reads the skin set at that time, not the
    // value from table set-up.
    const skin_desc_t* const* skin;
};
const type_symbol_t symbols[gui_halt_type_images_t::TYPES] = {
    {haltestelle_t::railstation, &skinverwaltung_t::zughaltsymbol},
    {haltestelle_t::loadingbay, &skinverwaltung_t::autohaltsymbol},
    {haltestelle_t::busstop, &skinverwaltung_t::bushaltsymbol},
    {haltestelle_t::dock, &skinverwaltung_t::schiffshaltsymbol},
    {haltestelle_t::airstop, &skinverwaltung_t::airhaltsymbol},
    {haltestelle_t::monorailstop, &skinverwaltung_t::monorailhaltsymbol},
    {haltestelle_t::tramstop, &skinverwaltung_t::tramhaltsymbol},
    {haltestelle_t::maglevstop, &skinverwaltung_t::maglevhaltsymbol},
    {haltestelle_t::narrowgaugestop, &skinverwaltung_t::narrowgaugehaltsymbol},
};
} // namespace

gui_halt_type_images_t::gui_halt_type_images_t(halthandle_t halt)
    : gui_aligned_container_t(TYPES, 1), halt(halt) {
    for (int i = 0; i < TYPES; i++) {
        // A skin set without the symbol leaves no gap in the row.
        const skin_desc_t* skin = *symbols[i].skin;
        // The skipped image never becomes a child, so update() can still toggle it without effect
        // on the row.
        if (!skin) continue;
        images[i].set_image(skin->get_image_id(0), true);
        add_component(&images[i]);
    }
    update();
}

void gui_halt_type_images_t::update() {
    // An unbound handle gives mask 0, which hides all symbols.
    const uint16 types = halt.is_bound() ? halt->get_station_type() : 0;
    for (int i = 0; i < TYPES; i++) images[i].set_visible((types & symbols[i].type) != 0);
}

void gui_halt_type_images_t::draw(scr_coord offset) {
    update();
    gui_aligned_container_t::draw(offset);
}
