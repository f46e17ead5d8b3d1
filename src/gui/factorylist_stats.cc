/*
 * Shows one factory as a list row and supplies the order of the rows. Each draw refreshes the
 * text, the boost symbols and the status light from the factory before the container paints them.
 * Validity rests on two caches, a set of factories common to all rows and an answer kept in each
 * row, both renewed when the world or its list version changes. The sort mode and direction are
 * static, so a change affects every row at the next sort.
 */
#include "gui/factorylist_stats.h"

#include <strings.h>
#include <unordered_set>

#include "descriptor/factory_desc.h"
#include "descriptor/skin_desc.h"
#include "descriptor/skinverwaltung.h"
#include "display/blend.h"
#include "display/colors.h"
#include "gui/components/gui_button.h"
#include "gui/components/gui_empty.h"
#include "gui/gui_theme.h"
#include "jorevent.h"
#include "jorfab.h"
#include "jorworld.h"

int factorylist_stats_t::sort_mode = factorylist::by_name;
bool factorylist_stats_t::reverse = false;

namespace {

uint64 list_version(const karte_t* welt) {
    return welt ? welt->get_fab_list_version() : 0;
}

// The world's factories, looked up by every row at every drawing and sort.
const std::unordered_set<const fabrik_t*>& world_factories() {
    static std::unordered_set<const fabrik_t*> set;
    static const karte_t* set_world = nullptr;
    static uint64 set_version = 0;
    static bool made = false;
    const karte_t* welt = karte_t::world;
    // The world pointer is compared too, since another world may carry the same version number.
    // The flag forces the first fill.
    if (!made || set_world != welt || set_version != list_version(welt)) {
        set.clear();
        if (welt)
            for (const fabrik_t* f : welt->get_fab_list()) set.insert(f);
        set_world = welt;
        set_version = list_version(welt);
        made = true;
    }
    return set;
}

// The compared value of a factory; 64 bits, as prodbase x factor may pass 32.
sint64 sort_value(const fabrik_t* f, int mode) {
    switch (mode) {
    case factorylist::by_available:
        // Goods on their way count as available: 30 in store and 20 in transit compare as 50. The
        // -1 puts factories without inputs below those whose stores are merely empty.
        return f->get_input().empty() ? -1 : (sint64)f->get_total_in() + f->get_total_transit();
    case factorylist::by_output:
        return f->get_output().empty() ? -1 : (sint64)f->get_total_out();
    case factorylist::by_maxprod:
        return (sint64)f->get_base_production() * f->get_prodfactor();
    case factorylist::by_status:
        return f->get_status();
    case factorylist::by_power:
        return f->get_prodfactor_electric();
    default:
        return 0;
    }
}

} // namespace

factorylist_stats_t::factorylist_stats_t(fabrik_t* f) : fab(f) {
    set_table_layout(6, 1);
    button_t* pos = new_component<button_t>();
    pos->init(button_t::posbutton_automatic, nullptr);
    pos->set_targetpos(fab->get_pos().get_2d());
    indicator.set_max_size(gui_theme_t::gui_indicator_size);
    add_component(&indicator);

    const factory_desc_t* desc = fab->get_desc();
    const struct {
        gui_image_t* image;
        const skin_desc_t* skin;
        bool taken;
    } symbols[3] = {
        {&boost_electric, skinverwaltung_t::electricity, desc && desc->get_electric_boost() != 0},
        {&boost_passenger, skinverwaltung_t::passengers, desc && desc->get_pax_boost() != 0},
        {&boost_mail, skinverwaltung_t::mail, desc && desc->get_mail_boost() != 0},
    };
    for (int i = 0; i < 3; i++) {
        if (symbols[i].taken) {
            symbols[i].image->set_image(symbols[i].skin ? symbols[i].skin->get_image_id(0) : IMG_EMPTY, true);
            add_component(symbols[i].image);
            boosts[i] = symbols[i].image;
        } else {
            // An empty cell stands in for a boost the type does not take, so that each row fills
            // six columns and the labels line up. Its pointer in boosts stays null, which draw
            // tests.
            new_component<gui_empty_t>();
        }
    }
    label.init(gui_theme_t::gui_color_text, gui_label_t::left);
    add_component(&label);
    update_label();
}

void factorylist_stats_t::update_label() {
    const shown_t now{fab->get_name() ? fab->get_name() : "",
                      !fab->get_input().empty(),
                      !fab->get_output().empty(),
                      fab->get_total_in(),
                      fab->get_total_transit(),
                      fab->get_total_out(),
                      fab->get_current_production()};
    // The test for an existing text makes the first call write the label even if the factory's
    // values equal the defaults in shown.
    if (label.get_text_pointer() && now == shown) return;
    shown = now;
    cbuffer_t& b = label.buf();
    b.append(fab->get_name());
    b.append(" (");
    // A factory called Mill with 30 in store, 20 in transit, 15 in output and production 120 reads
    // "Mill (30+20, 15, 120) "; without inputs the first part is a dash.
    if (!fab->get_input().empty()) {
        b.printf("%i+%i", (int)fab->get_total_in(), (int)fab->get_total_transit());
    } else {
        b.append("-");
    }
    b.append(", ");
    if (!fab->get_output().empty()) {
        b.append((double)fab->get_total_out(), 0);
    } else {
        b.append("-");
    }
    b.append(", ");
    b.append((double)fab->get_current_production(), 0);
    b.append(") ");
    label.update();
}

void factorylist_stats_t::draw(scr_coord offset) {
    update_label();
    // Same order as boosts: electricity, passengers, mail. A factor above zero shows the symbol in
    // full, otherwise it becomes a half-transparent outline.
    const sint32 factors[3] = {fab->get_prodfactor_electric(), fab->get_prodfactor_pax(),
                               fab->get_prodfactor_mail()};
    for (int i = 0; i < 3; i++)
        if (boosts[i])
            boosts[i]->set_transparent(
                factors[i] > 0 ? 0 : TRANSPARENT50 | BLEND_OUTLINE | color_idx_to_rgb(240));
    // Status values from 5 upwards use the colour of entry 4, which keeps the index inside the
    // range 0 to 4.
    indicator.set_color(
        color_idx_to_rgb(fabrik_t::status_to_color[fab->get_status() < 5 ? fab->get_status() : 4]));
    gui_aligned_container_t::draw(offset);
}

void factorylist_stats_t::set_size(scr_size size) {
    // The base call places the label first; its position is needed for the remaining width. A row
    // 400 wide with the label at 90 leaves it 310.
    gui_aligned_container_t::set_size(size);
    label.set_size(scr_size(get_size().w - label.get_pos().x, label.get_size().h));
}

bool factorylist_stats_t::infowin_event(const event_t* ev) {
    const bool taken = gui_aligned_container_t::infowin_event(ev);
    // The children get the event first, so a click taken by the position button does not open the
    // window as well. The validity test must precede the use of fab, because a row can outlast its
    // factory.
    if (!taken && ev->ev_class == EV_RELEASE && ev->ev_code == BUTTON_LEFT && is_valid()) {
        fab->open_info_window();
        return true;
    }
    return taken;
}

const char* factorylist_stats_t::get_text() const {
    return fab->get_name();
}

bool factorylist_stats_t::is_valid() const {
    const karte_t* welt = karte_t::world;
    if (checked_world != welt || checked_version != list_version(welt)) {
        // Only the pointer's value is looked up and fab is not followed, so the question may be
        // asked after the factory is gone.
        valid = world_factories().count(fab) != 0;
        checked_world = welt;
        checked_version = list_version(welt);
    }
    return valid;
}

bool factorylist_stats_t::compare(const gui_component_t* aa, const gui_component_t* bb) {
    const auto* a = dynamic_cast<const factorylist_stats_t*>(aa);
    const auto* b = dynamic_cast<const factorylist_stats_t*>(bb);
    if (!a || !b) return false;
    if (sort_mode != factorylist::by_name) {
        const sint64 va = sort_value(a->fab, sort_mode), vb = sort_value(b->fab, sort_mode);
        // Equal values fall through to the name. Descending order swaps the comparison instead of
        // negating it, so that equal rows answer false both ways, as sorting requires.
        if (va != vb) return reverse ? va > vb : va < vb;
    }
    const int c = strcasecmp(a->fab->get_name(), b->fab->get_name());
    return reverse ? c > 0 : c < 0;
}
