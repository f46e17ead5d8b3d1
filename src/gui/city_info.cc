/*
 * Shows one town's figures and history and sends the player's changes to the world as tools. init
 * builds the layout once a town is known, either from the constructor or from rdwr when a saved
 * window is restored. Each draw rewrites the labels, while update_data takes over a changed name
 * or growth flag. The name lives in two buffers: the text being edited, and the town's name as
 * last seen, by which rename_city tells its own edit from a rename made elsewhere.
 */
#include "gui/city_info.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "boden/grund.h"
#include "dataobj/loadsave.h"
#include "dataobj/translator.h"
#include "display/colors.h"
#include "display/stretch.h"
#include "display/text.h"
#include "gui/components/gui_city_minimap.h"
#include "gui/components/gui_label.h"
#include "gui/gui_theme.h"
#include "gui/jorwin.h"
#include "gui/obj_info.h"
#include "gui/reliefkarte.h"
#include "jorcity.h"
#include "jorevent.h"
#include "jortool.h"
#include "jortool_change_city.h"
#include "jortool_rename.h"
#include "jorworld.h"
#include "utils/jorstring.h"

namespace {
constexpr int CURVES = 12;

struct curve_t {
    int row;
    const char* text;
    uint8 colour;
};
// A curve's place in this table is its bit in the town's stored options, and the curve ids that
// the destructor saves must match it. Reordering the rows would make stored options switch on
// other curves.
const curve_t curves[CURVES] = {
    {HIST_CITICENS, "citicens", 215},           {HIST_GROWTH, "Growth", 136},
    {HIST_BUILDING, "Buildings", 79},           {HIST_CITYCARS, "Verkehrsteilnehmer", 110},
    {HIST_PAS_TRANSPORTED, "Transported", 103}, {HIST_PAS_WALKED, "walking", 144},
    {HIST_PAS_GENERATED, "Passagiere", 100},    {HIST_MAIL_TRANSPORTED, "sended", 175},
    {HIST_MAIL_WALKED, "directmail", 168},      {HIST_MAIL_GENERATED, "Post", 171},
    {HIST_GOODS_RECEIVED, "Arrived", 191},      {HIST_GOODS_NEEDED, "Goods", 189},
};

// The growth switch's parameter: the shared tool may keep a pointer to it, so it outlives every
// window; "g-32768,-32768,1" needs 17 bytes.
char growth_param[17];

// Guards the uses that need the town's place in the world's list; false for a null town or when
// there is no world.
bool is_listed(const stadt_t* city) {
    const karte_t* welt = karte_t::world;
    return city && welt && welt->get_cities().is_contained(const_cast<stadt_t*>(city));
}

// Hands the tool of that simple-tool number to the world for the public player: the shared one
// when the menus made it, else a tool of its own deleted after the call.
void send_public(uint16 id, const char* param) {
    karte_t* welt = karte_t::world;
    if (!welt) return;
    // Without the flag bit the id is an index into the list of simple tools. The slot may be
    // beyond the list's end, empty or hold a tool with another id, and in each case a tool is
    // created instead.
    const uint32 number = id & ~(uint32)tool_t::SIMPLE_TOOL;
    tool_t* shared = number < tool_t::simple_tool.get_count() ? tool_t::simple_tool[number] : nullptr;
    if (shared && shared->get_id() == id) {
        shared->set_default_param(param);
        welt->set_tool(shared, welt->get_public_player());
        return;
    }
    std::unique_ptr<tool_t> own(create_tool(id));
    if (!own) return;
    own->set_default_param(param);
    welt->set_tool(own.get(), welt->get_public_player());
}
} // namespace

city_info_t::city_info_t(stadt_t* c) : gui_frame_t(nullptr, nullptr), city(c) {
    name[0] = 0;
    old_name[0] = 0;
    // The title gets the buffer itself, still empty here. No later call sets the title again;
    // reset_city_name just writes new text into the same buffer.
    set_name(name);
    if (city) init();
}

city_info_t::~city_info_t() {
    // Comes first, while the town, the edited text and the last seen name are all still at hand.
    rename_city();
    if (city) {
        uint32 options = 0;
        for (uint32 i = 0; i < button_to_chart.get_count(); i++) {
            const gui_button_to_chart_t* b = button_to_chart[i];
            // With curves 0 and 3 shown the options are 1 | 8 = 9. Each button is listed twice,
            // for the yearly and the monthly chart, and setting its bit again changes nothing.
            if (b->get_button()->pressed) options |= 1u << b->get_curve();
        }
        city->set_stadtinfo_options(options);
    }
    // Many of the children are members of this object, so they are taken out while they still
    // exist.
    remove_all();
}

void city_info_t::init() {
    reset_city_name();
    remove_all();
    set_table_layout(1, 0);

    // reset_city_name returns early for a town outside the world's list, so the field is tied to
    // its buffer here as well.
    name_input.set_text(name, sizeof(name));
    name_input.add_listener(this);
    add_component(&name_input);

    gui_aligned_container_t* top = add_table(2, 0);
    top->set_alignment(ALIGN_TOP);
    // Kept for draw, which compares the column's minimum size before and after the labels change.
    stats = add_table(1, 0);
    gui_label_buf_t* size_title = new_component<gui_label_buf_t>();
    size_title->buf().printf("%s:", translator::translate("City size"));
    size_title->update();
    add_component(&lb_size);
    add_component(&lb_buildings);
    add_component(&lb_border);
    add_component(&lb_unemployed);
    add_component(&lb_homeless);
    allow_growth.init(button_t::square_state, "Allow city growth");
    allow_growth.pressed = city->get_citygrowth();
    allow_growth.add_listener(this);
    add_component(&allow_growth);
    end_table();
    pax_map = new_component<gui_city_minimap_t>(city);
    end_table();

    year_month_tabs.clear();
    add_component(&year_month_tabs);
    year_month_tabs.add_tab(&container_year, translator::translate("Years"));
    year_month_tabs.add_tab(&container_month, translator::translate("Months"));

    const uint32 options = city->get_stadtinfo_options();
    const scr_size chart_size(0, 8 * large_font_total_height);
    // Holds the buttons made for the yearly page, so that the second loop can add the same objects
    // to the monthly page and one press counts for both charts.
    button_t* buttons[CURVES];

    container_year.remove_all();
    container_year.set_table_layout(1, 0);
    chart.remove_curves();
    chart.set_min_size(chart_size);
    chart.set_dimension(12, 10000);
    chart.set_seed(karte_t::world ? karte_t::world->get_last_year() : 0);
    chart.set_background(gui_theme_t::gui_color_chart_background);
    container_year.add_component(&chart);
    container_year.add_table(4, 3)->set_force_equal_columns(true);
    for (int i = 0; i < CURVES; i++) {
        const bool shown = (options >> i) & 1;
        const PIXVAL colour = color_idx_to_rgb(curves[i].colour);
        const int id = chart.add_curve(colour, city->get_city_history_year(), MAX_CITY_HISTORY, curves[i].row,
                                       MAX_CITY_HISTORY_YEARS, gui_chart_t::STANDARD, shown, true, 0);
        button_t* b = container_year.new_component<button_t>();
        b->init(button_t::type(button_t::box_state_automatic | button_t::flexible), curves[i].text);
        b->background_color = colour;
        b->pressed = shown;
        button_to_chart.append(new gui_button_to_chart_t(b, &chart, id));
        buttons[i] = b;
    }
    container_year.end_table();

    // The same buttons stand on the months page too; each also drives its monthly curve.
    container_month.remove_all();
    container_month.set_table_layout(1, 0);
    mchart.remove_curves();
    mchart.set_min_size(chart_size);
    mchart.set_dimension(12, 10000);
    mchart.set_seed(0);
    mchart.set_background(gui_theme_t::gui_color_chart_background);
    container_month.add_component(&mchart);
    container_month.add_table(4, 3)->set_force_equal_columns(true);
    for (int i = 0; i < CURVES; i++) {
        const bool shown = (options >> i) & 1;
        const int id = mchart.add_curve(color_idx_to_rgb(curves[i].colour), city->get_city_history_month(),
                                        MAX_CITY_HISTORY, curves[i].row, MAX_CITY_HISTORY_MONTHS,
                                        gui_chart_t::STANDARD, shown, true, 0);
        container_month.add_component(buttons[i]);
        button_to_chart.append(new gui_button_to_chart_t(buttons[i], &mchart, id));
    }
    container_month.end_table();

    update_labels();
    set_resizemode(diagonal_resize);
    reset_min_windowsize();
    set_windowsize(get_min_windowsize());
}

const gui_label_buf_t& city_info_t::get_label(int i) const {
    const gui_label_buf_t* labels[5] = {&lb_size, &lb_buildings, &lb_border, &lb_unemployed, &lb_homeless};
    // An index outside 0 to 4 gives the size label instead of reading past the array.
    return *labels[i < 0 || i > 4 ? 0 : i];
}

void city_info_t::update_labels() {
    if (!city) return;
    // Growth is counted in tenths: 1200 citizens and a growth of 25 read "1200 (2.5)".
    lb_size.buf().printf("%d (%.1f)", (int)city->get_einwohner(), city->get_wachstum() / 10.0);
    lb_size.update();
    lb_buildings.buf().printf(translator::safe_format("%d buildings\n"),
                              (int)city->get_buildings().get_count());
    lb_buildings.update();
    const koord lo = city->get_linksoben(), ur = city->get_rechtsunten();
    lb_border.buf().printf("%d,%d - %d,%d", lo.x, lo.y, ur.x, ur.y);
    lb_border.update();
    lb_unemployed.buf().printf("%s: %d", translator::translate("Unemployed"), (int)city->get_unemployed());
    lb_unemployed.update();
    lb_homeless.buf().printf("%s: %d", translator::translate("Homeless"), (int)city->get_homeless());
    lb_homeless.update();
}

void city_info_t::draw(scr_coord pos, scr_size size) {
    // The yearly chart's seed is its latest year, which moves on while the window stays open.
    if (karte_t::world) chart.set_seed(karte_t::world->get_last_year());
    const scr_size before = stats ? stats->get_min_size() : scr_size(0, 0);
    update_labels();
    // A longer label widens the window's minimum; the layout follows it.
    if (stats && stats->get_min_size() != before) {
        reset_min_windowsize();
        set_windowsize(get_windowsize());
        // The caller's size dates from before the window was resized, so the current one is drawn.
        size = get_windowsize();
    }
    gui_frame_t::draw(pos, size);
}

void city_info_t::update_data() {
    if (!city) return;
    allow_growth.pressed = city->get_citygrowth();
    // Compared with the last seen name and not with the field, so text still being typed survives
    // as long as the town's own name stays the same. A rename from elsewhere replaces it.
    if (std::strcmp(city->get_name(), old_name) != 0) reset_city_name();
    set_dirty();
}

void city_info_t::reset_city_name() {
    if (!is_listed(city)) return;
    tstrncpy(old_name, city->get_name(), sizeof(old_name));
    tstrncpy(name, city->get_name(), sizeof(name));
    name_input.set_text(name, sizeof(name));
}

void city_info_t::rename_city() {
    karte_t* welt = karte_t::world;
    // A world being torn down takes no commands.
    if (!is_listed(city) || name[0] == 0 || welt->is_destroying()) return;
    // Nothing is sent if the text is already the town's name, or if the town's name is no longer
    // the one last seen, since a rename made elsewhere wins over the pending text.
    if (std::strcmp(name, city->get_name()) == 0 || std::strcmp(city->get_name(), old_name) != 0) return;
    // Appended piece by piece: g++ 12 warns falsely on the chained operator+ here.
    std::string param = "t";
    // The town is named by its index: the fourth town renamed to Newton gives "t3,Newton".
    param += std::to_string(welt->get_cities().index_of(city));
    param += ',';
    param += name;
    std::unique_ptr<tool_t> tool(create_tool(tool_rename_t::ID));
    if (tool) {
        tool->set_default_param(param.c_str());
        welt->set_tool(tool.get(), welt->get_public_player());
    }
    // Recorded at once, so update_data finds no difference after the town has taken the name. It
    // also stops a second send: if the window closes while the town still has its former name,
    // that name differs from old_name and rename_city returns.
    tstrncpy(old_name, name, sizeof(old_name));
}

bool city_info_t::action_triggered(gui_action_creator_t* comp, value_t) {
    if (comp == &allow_growth) {
        if (city) {
            // The last number is the wanted state, the opposite of the present one: a growing town
            // at 12,34 gives "g12,34,0". The button is not touched here; update_data sets it from
            // the town's flag.
            snprintf(growth_param, sizeof(growth_param), "g%hi,%hi,%hi", (short)city->get_pos().x,
                     (short)city->get_pos().y, (short)!city->get_citygrowth());
            send_public(tool_change_city_t::ID, growth_param);
        }
        return true;
    }
    if (comp == &name_input) rename_city();
    return false;
}

bool city_info_t::infowin_event(const event_t* ev) {
    // Text events are left out because their code is a typed character, which could happen to
    // equal WINCODE_TOP.
    if (city && (ev->ev_class == EV_WINDOW || (ev->ev_class != EV_TEXT && ev->ev_code == WINCODE_TOP)))
        reliefkarte_t::get_karte()->set_city(city);
    return gui_frame_t::infowin_event(ev);
}

koord3d city_info_t::get_weltpos(bool) {
    const karte_t* welt = karte_t::world;
    // Looks up the ground at the town's centre; without a town, a world or ground there the
    // position is invalid, and is_weltpos asks about that same position.
    const grund_t* gr = city && welt ? welt->lookup_kartenboden(city->get_center()) : nullptr;
    return gr ? gr->get_pos() : koord3d::invalid;
}

bool city_info_t::is_weltpos() {
    return obj_infowin_t::is_view_on(get_weltpos(false));
}

void city_info_t::map_rotate90(sint16) {
    // The map is null until init has run, which in a window made without a town happens only in
    // rdwr.
    if (pax_map) pax_map->set_size(pax_map->get_size());
}

uint32 city_info_t::get_rdwr_id() {
    return magic_city_info_t;
}

// Reads and writes in one fixed order: width, height, town index, chart buttons, page. A town that
// can't be found must not end the reading early, as the rest of the record would be left in the
// file for whatever is read next.
void city_info_t::rdwr(loadsave_t* file) {
    const karte_t* welt = karte_t::world;
    sint32 w = get_windowsize().w, h = get_windowsize().h;
    file->start_tag("koord");
    file->rdwr_long(w);
    file->rdwr_long(h);
    file->end_tag("koord");

    // A town outside the list is written as -1, which the range check below turns down on loading.
    sint32 index = is_listed(city) ? (sint32)welt->get_cities().index_of(city) : -1;
    file->rdwr_long(index);
    if (file->is_loading() && !city && !file->is_error() && welt && index >= 0 &&
        (uint32)index < welt->get_city_count()) {
        city = welt->get_cities()[(uint32)index];
        init();
        // Opened under the restore kind; the town finds its window under its own address.
        win_set_magic(this, (ptrdiff_t)city);
        reset_min_windowsize();
        // init has just shrunk the window to its minimum, so the size read at the start is applied
        // only now.
        set_windowsize(scr_size((scr_coord_val)w, (scr_coord_val)h));
        // The record holds the shown curves: only those it presses stay on.
        for (uint32 i = 0; i < button_to_chart.get_count(); i++) {
            gui_button_to_chart_t* b = button_to_chart[i];
            b->get_button()->pressed = false;
            b->get_chart()->hide_curve((unsigned)b->get_curve());
        }
    }
    // Has to follow init, which fills the array with this window's buttons.
    button_to_chart.rdwr(file);
    // The page as the tab panel keeps it, kept to the two pages when read.
    sint32 page = year_month_tabs.get_active_tab_index();
    file->rdwr_long(page);
    if (file->is_loading()) {
        if (!city) {
            // The window may be gone after this call, so no member is touched any more.
            destroy_win(this);
            return;
        }
        year_month_tabs.set_active_tab_index(page < 0 ? 0 : page);
    }
}
