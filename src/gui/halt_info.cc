/*
 * Builds and refreshes the window of one stop and saves and restores its state. Binding to a stop
 * happens in init, called from the constructor or, for a window made without a stop, from rdwr
 * once the saved position has been resolved. After that each draw refreshes titles, labels, icons
 * and the waiting goods, while departures and connections are refreshed only when their page is in
 * front. The sort mode is shared through env_t::default_sortmode, so a choice made in one window
 * is the starting mode of the next. The stop handle is tested before use, because the stop can be
 * removed while its window is open.
 */
#include "gui/halt_info.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "boden/grund.h"
#include "dataobj/environment.h"
#include "dataobj/loadsave.h"
#include "dataobj/settings.h"
#include "dataobj/translator.h"
#include "descriptor/skin_desc.h"
#include "descriptor/skinverwaltung.h"
#include "display/colors.h"
#include "display/stretch.h"
#include "display/text.h"
#include "display/viewport.h"
#include "gui/components/gui_halt_type_images.h"
#include "gui/components/gui_label.h"
#include "gui/departure_board.h"
#include "gui/gui_theme.h"
#include "gui/halt_detail.h"
#include "gui/jorwin.h"
#include "jorhalt.h"
#include "jortool.h"
#include "jortool_rename.h"
#include "jorworld.h"
#include "utils/jorstring.h"

namespace {
// Indexed by sort mode, so an index must pass through sort_mode first. The position of each text
// is its mode number.
const char* const sort_text[4] = {"Zielort", "via", "via Menge", "Menge"};

// One history curve: the button's text, the row of the stop's statistics it plots and a colour
// index that color_idx_to_rgb turns into a pixel value.
struct curve_t {
    const char* text;
    int row;
    uint8 colour;
};
// The eight entries fill the chart page's table of four columns and two rows in this order.
const curve_t curves[8] = {
    {"Happy", haltestelle_t::HALT_STAT_HAPPY, 215},
    {"Unhappy", haltestelle_t::HALT_STAT_UNHAPPY, 131},
    {"No Route", haltestelle_t::HALT_STAT_NO_ROUTE, 147},
    {"hl_btn_sort_waiting", haltestelle_t::HALT_STAT_WAITING, 171},
    {"Arrived", haltestelle_t::HALT_STAT_ARRIVED, 153},
    {"Departed", haltestelle_t::HALT_STAT_DEPARTED, 168},
    {"Convoys", haltestelle_t::HALT_STAT_CONVOYS, 55},
    {"Walked", haltestelle_t::HALT_STAT_WALKED, 221},
};

// Maps everything outside 0 to 3 to mode 0: 3 stays 3, while 4 or 200 becomes 0. This keeps
// lookups in sort_text within its four entries.
uint8 sort_mode(uint8 m) {
    return m < 4 ? m : 0;
}

// Scales the view with the tile raster but never below 64 by 56. A raster of 128 gives 128 by 112,
// while one of 32 would give 32 by 28 and is raised to the minimum.
scr_size view_size() {
    const sint16 w = get_tile_raster_width();
    return scr_size(std::max<sint16>(64, w), std::max<sint16>(56, (sint16)((w * 7) / 8)));
}
} // namespace

// The scroll panes and the text area are given the board, the detail page and the freight buffer
// here, which works because those members are declared earlier in the class and so are initialised
// first. With an unbound handle no layout is built.
halt_info_t::halt_info_t(halthandle_t h)
    : gui_frame_t("", nullptr), departure_board(new gui_departure_board_t()),
      halt_detail(new gui_halt_detail_t()), text_freight(&freight_info),
      scrolly_freight(&container_freight, true, true), scrolly_departure(departure_board, true, true),
      scrolly_details(halt_detail, true, true), view(koord3d::invalid, view_size()) {
    edit_name[0] = 0;
    title[0] = 0;
    halt_detail->update_connections(h);
    if (h.is_bound()) init(h);
}

// A name typed but not yet confirmed is still sent when the window closes. An empty field sends
// nothing, nor does a window whose stop was forgotten. The components are detached before the two
// pages made with new are deleted.
halt_info_t::~halt_info_t() {
    if (halt.is_bound() && edit_name[0] && std::strcmp(edit_name, halt->get_name()) != 0) rename_halt();
    remove_all();
    delete departure_board;
    delete halt_detail;
}

// Expects a bound handle, as it reads the stop at once without a test. The order of add_table and
// end_table calls forms the nesting, so each end_table must stay matched to its table.
void halt_info_t::init(halthandle_t h) {
    halt = h;
    update_title();
    set_owner(halt->get_owner());
    // Brought into range before it is handed to the stop and before it indexes sort_text for the
    // button below.
    env_t::default_sortmode = sort_mode(env_t::default_sortmode);
    halt->set_sortby(env_t::default_sortmode);

    remove_all();
    set_table_layout(1, 0);
    gui_aligned_container_t* top_row = add_table(2, 1);
    top_row->set_alignment(ALIGN_CENTER_H);
    container_top = add_table(1, 0);
    // The input field edits this buffer. It starts equal to the stop's name, so a later difference
    // between the two means the user typed a new one.
    tstrncpy(edit_name, halt->get_name(), sizeof(edit_name));
    input.set_text(edit_name, sizeof(edit_name));
    input.add_listener(this);
    add_component(&input);

    gui_aligned_container_t* icons = add_table(5, 1);
    icons->set_alignment(ALIGN_CENTER_V);
    add_component(&indicator_color);
    // Passengers, mail, goods: the same order is used for img_enable, for the capacity labels and
    // for the flags in update_components.
    const skin_desc_t* kinds[3] = {skinverwaltung_t::passengers, skinverwaltung_t::mail,
                                   skinverwaltung_t::goods};
    for (int i = 0; i < 3; i++) {
        img_enable[i].set_image(kinds[i] ? kinds[i]->get_image_id(0) : IMG_EMPTY, true);
        add_component(&img_enable[i]);
    }
    img_types = new_component<gui_halt_type_images_t>(halt);
    end_table();

    add_table(6, 1);
    add_component(&lb_capacity[0]);
    const karte_t* welt = karte_t::world;
    // With a shared capacity only the first label is in the layout. The other two are still given
    // texts by update_components but are not shown.
    if (welt && welt->get_settings().is_separate_halt_capacities()) {
        for (int i = 0; i < 3; i++) {
            if (i > 0) add_component(&lb_capacity[i]);
            new_component<gui_image_t>()->set_image(kinds[i] ? kinds[i]->get_image_id(0) : IMG_EMPTY, true);
        }
    }
    end_table();
    add_component(&lb_happy);
    end_table(); // container_top

    view.set_location(halt->get_basis_pos3d());
    add_component(&view);
    end_table(); // top_row

    // The tabs are added in the order freight, departures, connections, chart, giving indices 0 to
    // 3. rdwr stores that index, so a new order would make saved windows open on another page.
    switch_mode.clear();
    add_component(&switch_mode);
    switch_mode.add_listener(this);

    container_freight.remove_all();
    container_freight.set_table_layout(1, 0);
    container_freight.add_table(2, 1);
    container_freight.new_component<gui_label_t>("Sort waiting list by");
    sort_button.init(button_t::roundbox, sort_text[env_t::default_sortmode]);
    sort_button.set_tooltip("Sort waiting list by");
    sort_button.add_listener(this);
    container_freight.add_component(&sort_button);
    container_freight.end_table();
    container_freight.add_component(&text_freight);
    switch_mode.add_tab(&scrolly_freight, translator::translate("Hier warten/lagern:"));

    departure_board->reset_refresh();
    departure_board->update_departures(halt);
    departure_board->set_size(departure_board->get_min_size());
    switch_mode.add_tab(&scrolly_departure, translator::translate("Departure board"));
    halt_detail->update_connections(halt);
    halt_detail->set_size(halt_detail->get_min_size());
    switch_mode.add_tab(&scrolly_details, translator::translate("Connections"));

    container_chart.remove_all();
    container_chart.set_table_layout(1, 0);
    chart.set_min_size(scr_size(0, 100));
    chart.set_dimension(12, 10000);
    chart.set_background(gui_theme_t::gui_color_chart_background);
    container_chart.add_component(&chart);
    container_chart.add_table(4, 2);
    if (button_to_chart.get_count() == 0) {
        for (int i = 0; i < 8; i++) {
            const PIXVAL colour = color_idx_to_rgb(curves[i].colour);
            // The id returned for the curve goes into the pair made below, which is how a button
            // finds its own curve.
            const int id =
                chart.add_curve(colour, halt->get_finance_history_data(), haltestelle_t::MAX_HALT_COST,
                                curves[i].row, haltestelle_t::MAX_MONTHS, 0, false, true, 0);
            button_t* b = container_chart.new_component<button_t>();
            b->init(button_t::type(button_t::box_state_automatic | button_t::flexible), curves[i].text);
            b->background_color = colour;
            b->pressed = false;
            button_to_chart.append(new gui_button_to_chart_t(b, &chart, id));
        }
    }
    container_chart.end_table();
    switch_mode.add_tab(&container_chart, translator::translate("Chart"));

    // The labels need their texts before the minimum size is taken, or the window would be
    // measured with empty ones.
    update_components();
    set_resizemode(diagonal_resize);
    reset_min_windowsize();
    set_windowsize(get_min_windowsize());
}

// Copies the name into the window's own buffer, so that set_name is never given the stop's text.
// Names of 256 bytes or more are cut to fit.
void halt_info_t::update_title() {
    tstrncpy(title, halt.is_bound() ? halt->get_name() : "", sizeof(title));
    set_name(title);
}

void halt_info_t::update_components() {
    if (!halt.is_bound()) return;
    // A rename frees the stop's old name text: the title is taken again each time.
    update_title();
    indicator_color.set_color(halt->get_status_farbe());

    lb_capacity[0].buf().printf("%s: %u", translator::translate("Storage capacity"), halt->get_capacity(0));
    lb_capacity[0].update();
    for (int i = 1; i < 3; i++) {
        lb_capacity[i].buf().printf("  %u", halt->get_capacity(i));
        lb_capacity[i].update();
    }

    const long happy = (long)halt->get_finance_history(0, haltestelle_t::HALT_STAT_HAPPY);
    const long unhappy = (long)halt->get_finance_history(0, haltestelle_t::HALT_STAT_UNHAPPY);
    const long no_route = (long)halt->get_finance_history(0, haltestelle_t::HALT_STAT_NO_ROUTE);
    // The marks are strings in one branch and the single characters 30 and 31 in the other. Hence
    // the two translation keys, one with %s and one with %c; key and arguments must be changed
    // together.
    if (has_character(0x263A)) {
        lb_happy.buf().printf(translator::safe_format("Passengers %d %s, %d %s, %d no route"), (int)happy,
                              "\xe2\x98\xba", (int)unhappy, "\xe2\x98\xb9", (int)no_route);
    } else {
        lb_happy.buf().printf(translator::safe_format("Passengers %d %c, %d %c, %d no route"), (int)happy, 30,
                              (int)unhappy, 31, (int)no_route);
    }
    lb_happy.update();

    const uint8 enables = halt->get_enables();
    img_enable[0].set_visible((enables & haltestelle_t::PAX) != 0);
    img_enable[1].set_visible((enables & haltestelle_t::POST) != 0);
    img_enable[2].set_visible((enables & haltestelle_t::WARE) != 0);

    if (container_top) container_top->set_size(container_top->get_size());

    // The length is taken before the refill and compared after it, so frames in which the text
    // stays the same do not measure the area and container again.
    const size_t old_len = freight_info.len();
    halt->get_freight_info(freight_info);
    if (freight_info.len() != old_len) {
        text_freight.recalc_size();
        container_freight.set_size(container_freight.get_min_size());
    }

    if (switch_mode.get_aktives_tab() == &scrolly_departure) departure_board->update_departures(halt);
    if (switch_mode.get_aktives_tab() == &scrolly_details) halt_detail->update_connections(halt);
    set_dirty();
}

// Once forget_halt has run, nothing more is drawn, the frame included.
void halt_info_t::draw(scr_coord pos, scr_size size) {
    if (!halt.is_bound()) return;
    update_components();
    gui_frame_t::draw(pos, size);
}

// Packs the letter h, the stop's id and the edited name into the tool's parameter and runs it on
// behalf of the stop's owner. The tool is created here and deleted here after the world has been
// given it. The title follows through update_title on a later refresh.
void halt_info_t::rename_halt() {
    karte_t* welt = karte_t::world;
    if (!welt || !halt.is_bound()) return;
    tool_t* tool = create_tool(tool_rename_t::ID);
    if (!tool) return;
    tool->set_default_param(tool_rename_t::command_text('h', halt.get_id(), edit_name).c_str());
    welt->set_tool(tool, halt->get_owner());
    delete tool;
}

bool halt_info_t::action_triggered(gui_action_creator_t* comp, value_t) {
    if (!halt.is_bound()) return true;
    if (comp == &sort_button) {
        // Steps through the four modes in a circle: 1 becomes 2 and 3 becomes 0. The stop's own
        // value is cleaned first, so a stray 9 counts as 0 and becomes 1.
        const uint8 mode = (uint8)((sort_mode(halt->get_sortby()) + 1) % 4);
        halt->set_sortby(mode);
        env_t::default_sortmode = mode;
        sort_button.set_text(sort_text[mode]);
    } else if (comp == &input) {
        // Confirming an unchanged name sends no tool.
        if (std::strcmp(edit_name, halt->get_name()) != 0) rename_halt();
    } else if (comp == &switch_mode) {
        departure_board->reset_refresh();
    }
    return true;
}

koord3d halt_info_t::get_weltpos(bool) {
    return halt.is_bound() ? halt->get_basis_pos3d() : koord3d::invalid;
}

// True when the viewport is centred on the stop's base position, compared in two dimensions.
bool halt_info_t::is_weltpos() {
    const karte_t* welt = karte_t::world;
    viewport_t* vp = welt ? welt->get_viewport() : nullptr;
    return halt.is_bound() && vp && vp->get_world_position() == halt->get_basis_pos();
}

// Only the view keeps a coordinate of its own; the other positions are asked from the stop when
// needed.
void halt_info_t::map_rotate90(sint16 new_ysize) {
    koord3d l = view.get_location();
    l.rotate90(new_ysize);
    view.set_location(l);
}

uint32 halt_info_t::get_rdwr_id() {
    return magic_halt_info;
}

// The same calls read and write, so their order is the file format. When loading, the size is read
// first but applied after init, which sets the window to its minimum size.
void halt_info_t::rdwr(loadsave_t* file) {
    sint32 w = get_windowsize().w, hgt = get_windowsize().h;
    file->start_tag("koord");
    file->rdwr_long(w);
    file->rdwr_long(hgt);
    file->end_tag("koord");

    // The stop is saved as a position and found again through the ground there. If none is found
    // the remaining fields are still read, so that whatever follows in the file starts at the
    // right place.
    koord3d pos = halt.is_bound() ? halt->get_basis_pos3d() : koord3d::invalid;
    pos.rdwr(file);
    if (file->is_loading() && !file->is_error()) {
        const karte_t* welt = karte_t::world;
        const grund_t* gr = welt ? welt->lookup(pos) : nullptr;
        const halthandle_t h = gr ? gr->get_halt() : halthandle_t();
        if (h.is_bound()) {
            init(h);
            reset_min_windowsize();
            set_windowsize(scr_size((scr_coord_val)w, (scr_coord_val)hgt));
        }
    }

    uint8 mode = env_t::default_sortmode;
    file->rdwr_byte(mode);
    // A byte from an unknown source: anything but the four modes sorts by name.
    if (file->is_loading()) {
        env_t::default_sortmode = sort_mode(mode);
        if (halt.is_bound()) {
            halt->set_sortby(env_t::default_sortmode);
            sort_button.set_text(sort_text[env_t::default_sortmode]);
        }
    }

    scrolly_freight.rdwr(file);
    scrolly_departure.rdwr(file);
    sint32 tab = switch_mode.get_active_tab_index();
    file->rdwr_long(tab);
    // A stored index outside the four pages is moved to the nearest one: -1 gives 0 and 9 gives 3.
    if (file->is_loading()) switch_mode.set_active_tab_index(std::clamp<sint32>(tab, 0, 3));
    button_to_chart.rdwr(file);

    if (file->is_loading()) {
        if (!halt.is_bound()) {
            // The window may be gone after this call, so no member may be touched before
            // returning.
            destroy_win(this);
            return;
        }
        // The stop's id makes the number differ from stop to stop, and it is known only now that
        // the stop has been found.
        win_set_magic(this, magic_halt_info + halt.get_id());
    }
}
