// The station type row adds an image only for the symbols the skin set has.
#include <gtest/gtest.h>

#include "descriptor/skin_desc.h"
#include "descriptor/skinverwaltung.h"
#include "gui/components/gui_halt_type_images.h"

namespace {

// Holds the addresses of the skin set's pointers, so the test can swap what each one points to.
// The position is the bit number below and the index for get_image(), so the order must match the
// row's.
const skin_desc_t** const symbols[gui_halt_type_images_t::TYPES] = {
    &skinverwaltung_t::zughaltsymbol,         &skinverwaltung_t::autohaltsymbol,
    &skinverwaltung_t::bushaltsymbol,         &skinverwaltung_t::schiffshaltsymbol,
    &skinverwaltung_t::airhaltsymbol,         &skinverwaltung_t::monorailhaltsymbol,
    &skinverwaltung_t::tramhaltsymbol,        &skinverwaltung_t::maglevhaltsymbol,
    &skinverwaltung_t::narrowgaugehaltsymbol,
};

TEST(gui_halt_type_images_test, missing_symbols_add_no_image) {
    // Put back at the end; the checks between are all EXPECT, so a failure still reaches that
    // loop.
    const skin_desc_t* saved[gui_halt_type_images_t::TYPES];
    for (int i = 0; i < gui_halt_type_images_t::TYPES; i++) saved[i] = *symbols[i];
    skin_desc_t skin;
    // Bit i: symbol i is in the skin set.
    for (unsigned present : {0x000u, 0x005u, 0x1FFu, 0x100u}) {
        SCOPED_TRACE(present);
        for (int i = 0; i < gui_halt_type_images_t::TYPES; i++)
            *symbols[i] = present & (1u << i) ? &skin : nullptr;
        // Built after the pointers are set, anew for each mask. The braces keep this from being
        // read as a function declaration.
        gui_halt_type_images_t row{halthandle_t()};
        const auto& added = row.get_components();
        uint32 expected = 0;
        for (int i = 0; i < gui_halt_type_images_t::TYPES; i++) {
            const bool has = present & (1u << i);
            expected += has;
            // Compares addresses: the row's own image must be the added component.
            EXPECT_EQ(added.is_contained(const_cast<gui_image_t*>(&row.get_image(i))), has) << i;
        }
        EXPECT_EQ(added.get_count(), expected);
    }
    for (int i = 0; i < gui_halt_type_images_t::TYPES; i++) *symbols[i] = saved[i];
}

} // namespace
