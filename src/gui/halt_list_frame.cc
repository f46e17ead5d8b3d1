/*
 * Builds one company's window of stops and decides which stops pass the filter and in what order
 * they stand. The constructor lays out the four buttons and the scrolled list, then fill_list
 * makes one row per stop of the company and hands over to sort_list. The sort buttons and the
 * filter switch change the static settings and call sort_list again, while draw calls fill_list
 * when the world's number of stops has changed. passes_filter and compare_halts are static and
 * work from those settings, so they need no window. The goods setters write the two lists that
 * passes_goods searches.
 */
#include "gui/halt_list_frame.h"

#include <cstring>

#include "bauer/goods_manager.h"
#include "dataobj/translator.h"
#include "display/colors.h"
#include "gui/components/gui_label.h"
#include "gui/gui_scrolled_halt_list.h"
#include "gui/gui_theme.h"
#include "gui/halt_list_filter_frame.h"
#include "gui/halt_list_stats.h"
#include "gui/jorwin.h"
#include "jorevent.h"
#include "jorfab.h"
#include "jorhalt.h"

// Indexed by sortby, so the order must be that of sort_mode_t.
const char* halt_list_frame_t::sort_text[SORT_MODES] = {"hl_btn_sort_name", "hl_btn_sort_waiting",
                                                        "hl_btn_sort_type"};
halt_list_frame_t::sort_mode_t halt_list_frame_t::sortby = nach_name;
bool halt_list_frame_t::sortreverse = false;
int halt_list_frame_t::filter_flags = 0;
char halt_list_frame_t::name_filter_value[64] = "";
slist_tpl<const goods_desc_t*> halt_list_frame_t::waren_filter_ab;
slist_tpl<const goods_desc_t*> halt_list_frame_t::waren_filter_an;

namespace {

// The type switches of the filter and the station type each stands for.
struct type_bit_t {
    halt_list_frame_t::filter_flag_t flag;
    uint16 type;
};
// passes_type looks at these pairs alone, so a new type switch needs a row here as well as its
// flag.
const type_bit_t type_bits[] = {
    {halt_list_frame_t::frachthof_filter, haltestelle_t::loadingbay},
    {halt_list_frame_t::bahnhof_filter, haltestelle_t::railstation},
    {halt_list_frame_t::bushalt_filter, haltestelle_t::busstop},
    {halt_list_frame_t::dock_filter, haltestelle_t::dock},
    {halt_list_frame_t::airport_filter, haltestelle_t::airstop},
    {halt_list_frame_t::monorailstop_filter, haltestelle_t::monorailstop},
    {halt_list_frame_t::maglevstop_filter, haltestelle_t::maglevstop},
    {halt_list_frame_t::narrowgaugestop_filter, haltestelle_t::narrowgaugestop},
    {halt_list_frame_t::tramstop_filter, haltestelle_t::tramstop},
};

// A stop with several types passes when one of them is switched on: a rail station that is also a
// bus stop passes with bushalt_filter alone. With no type switched on, no stop passes.
bool passes_type(halthandle_t halt) {
    for (const type_bit_t& t : type_bits)
        if (halt_list_frame_t::get_filter(t.flag) && (halt->get_station_type() & t.type)) return true;
    return false;
}

bool has_no_connection(halthandle_t halt) {
    for (uint8 c = 0; c < goods_manager_t::get_max_catg_index(); c++)
        if (!halt->get_connections(c).empty()) return false;
    return true;
}

// The two switches are alternatives, so meeting one that is on is enough; with both off no stop
// passes.
bool passes_special(halthandle_t halt) {
    if (halt_list_frame_t::get_filter(halt_list_frame_t::ueberfuellt_filter)) {
        // The state is read from the status colour, so these two palette entries must match
        // colours that get_status_farbe returns.
        const PIXVAL c = halt->get_status_farbe();
        if (c == color_idx_to_rgb(131) || c == color_idx_to_rgb(155)) return true;
    }
    return halt_list_frame_t::get_filter(halt_list_frame_t::ohneverb_filter) && has_no_connection(halt);
}

// Whether some goods type of the list lets the stop pass: passengers and mail by the stop's
// services, other goods by the outputs (hands out) or inputs (accepts) of its factories.
bool passes_goods(halthandle_t halt, bool (*listed)(const goods_desc_t*), bool outputs) {
    const uint8 count = goods_manager_t::get_count();
    for (uint8 i = 0; i < count; i++) {
        const goods_desc_t* ware = goods_manager_t::get_info(i);
        // With an empty goods list every round ends here, so the result is false and the goods
        // switch hides all stops.
        if (!ware || !listed(ware)) continue;
        if (ware == goods_manager_t::passengers) {
            if (halt->get_enables() & haltestelle_t::PAX) return true;
        } else if (ware == goods_manager_t::mail) {
            if (halt->get_enables() & haltestelle_t::POST) return true;
        } else if (ware != goods_manager_t::none) {
            for (const fabrik_t* fab : halt->get_fab_list()) {
                const auto& wares = outputs ? fab->get_output() : fab->get_input();
                for (uint32 j = 0; j < wares.get_count(); j++)
                    if (wares[j].get_typ() == ware) return true;
            }
        }
    }
    return false;
}

// Keeps a goods at most once in the list, since it appends only when absent. With mode 2 a listed
// goods takes the first branch and is removed, an unlisted one takes the second and is appended.
// Null is ignored.
void set_ware(slist_tpl<const goods_desc_t*>& list, const goods_desc_t* ware, int mode) {
    if (!ware || ware == goods_manager_t::none) return;
    const bool in = list.is_contained(ware);
    if (mode == 0 || (mode != 1 && in)) {
        list.remove(ware);
    } else if (!in) {
        list.append(ware);
    }
}

void set_all_wares(slist_tpl<const goods_desc_t*>& list, int mode) {
    if (mode == 0) {
        list.clear();
        return;
    }
    const uint8 count = goods_manager_t::get_count();
    // A toggling mode inverts the whole list: of coal, mail and steel with only mail listed, coal
    // and steel remain.
    for (uint8 i = 0; i < count; i++) set_ware(list, goods_manager_t::get_info(i), mode);
}

} // namespace

void halt_list_frame_t::set_ware_filter_ab(const goods_desc_t* ware, int mode) {
    set_ware(waren_filter_ab, ware, mode);
}
void halt_list_frame_t::set_ware_filter_an(const goods_desc_t* ware, int mode) {
    set_ware(waren_filter_an, ware, mode);
}
void halt_list_frame_t::set_alle_ware_filter_ab(int mode) {
    set_all_wares(waren_filter_ab, mode);
}
void halt_list_frame_t::set_alle_ware_filter_an(int mode) {
    set_all_wares(waren_filter_an, mode);
}

// The groups are joined by "and", the switches inside a group by "or". With any_filter off the
// other flags keep their values but are not looked at. The bound check comes first because the
// later tests dereference the handle.
bool halt_list_frame_t::passes_filter(halthandle_t halt) {
    if (!halt.is_bound()) return false;
    if (!get_filter(any_filter)) return true;
    // The text may stand anywhere in the name, but case counts: "port" finds "Airport" and not
    // "Port North".
    if (get_filter(name_filter) && !strstr(halt->get_name(), name_filter_value)) return false;
    if (get_filter(typ_filter) && !passes_type(halt)) return false;
    if (get_filter(spezial_filter) && !passes_special(halt)) return false;
    if (get_filter(ware_ab_filter) && !passes_goods(halt, get_ware_filter_ab, true)) return false;
    if (get_filter(ware_an_filter) && !passes_goods(halt, get_ware_filter_an, false)) return false;
    return true;
}

// Gives the strict order a sort needs: for equal names order is 0 and the result is false in both
// directions. The name breaks ties of amount or type, and sortreverse turns this tie-break round
// as well. Both handles must be bound.
bool halt_list_frame_t::compare_halts(halthandle_t a, halthandle_t b) {
    sint64 order = 0;
    switch (sortby) {
    case nach_wartend: {
        // The low 32 bits, compared without the overflow of a subtraction.
        const sint32 wa = (sint32)a->get_finance_history(0, haltestelle_t::HALT_STAT_WAITING);
        const sint32 wb = (sint32)b->get_finance_history(0, haltestelle_t::HALT_STAT_WAITING);
        // With wa at 2000000000 and wb at -2000000000 the difference is 4000000000, too large for
        // sint32 but exact in sint64.
        order = (sint64)wa - (sint64)wb;
        break;
    }
    case nach_typ:
        // The type bits are compared as one number, so stops with the same combination of types
        // stand together.
        order = (sint64)a->get_station_type() - (sint64)b->get_station_type();
        break;
    default:
        break;
    }
    if (order == 0) order = strcmp(a->get_name(), b->get_name());
    return sortreverse ? order > 0 : order < 0;
}

halt_list_frame_t::halt_list_frame_t(player_t* player)
    : gui_frame_t(translator::translate("hl_title"), player), m_player(player) {
    set_table_layout(1, 0);
    set_margin_from_theme();
    set_spacing_from_theme();

    add_table(4, 2);
    new_component_span<gui_label_t>(2, "hl_txt_sort", gui_theme_t::gui_color_text, gui_label_t::left);
    new_component_span<gui_label_t>(2, "hl_txt_filter", gui_theme_t::gui_color_text, gui_label_t::left);
    sortedby.init(button_t::roundbox, sort_text[sortby]);
    sorteddir.init(button_t::roundbox, sortreverse ? "hl_btn_sort_desc" : "hl_btn_sort_asc");
    filter_on.init(button_t::roundbox,
                   get_filter(any_filter) ? "hl_btn_filter_enable" : "hl_btn_filter_disable");
    filter_details.init(button_t::roundbox, "hl_btn_filter_settings");
    for (button_t* b : {&sortedby, &sorteddir, &filter_on, &filter_details}) {
        b->add_listener(this);
        add_component(b);
    }
    end_table();

    // The list must exist before fill_list, which clears and fills it through scrolly.
    scrolly = new_component<gui_scrolled_halt_list_t>();
    fill_list();

    set_resizemode(diagonal_resize);
    reset_min_windowsize();
    set_windowsize(get_min_windowsize());
}

halt_list_frame_t::~halt_list_frame_t() {
    // The filter window was given a pointer to this window, so it must not outlive it.
    if (filter_frame) destroy_win(filter_frame);
}

void halt_list_frame_t::fill_list() {
    // This is the total of all companies, the same number draw compares with, so another company's
    // new stop also causes a rebuild.
    last_world_stops = haltestelle_t::alle_haltestellen.get_count();
    scrolly->clear_elements();
    for (halthandle_t halt : haltestelle_t::alle_haltestellen) {
        if (halt.is_bound() && halt->get_owner() == m_player) scrolly->new_component<halt_list_stats_t>(halt);
    }
    sort_list();
}

void halt_list_frame_t::sort_list() {
    scrolly->sort();
    scrolly->reset_container_size();
    // The settings are static, so another stop list may have changed them since these texts were
    // last set.
    sortedby.set_text(sort_text[sortby]);
    sorteddir.set_text(sortreverse ? "hl_btn_sort_desc" : "hl_btn_sort_asc");
}

bool halt_list_frame_t::action_triggered(gui_action_creator_t* comp, value_t) {
    if (comp == &filter_on) {
        set_filter(any_filter, !get_filter(any_filter));
        filter_on.set_text(get_filter(any_filter) ? "hl_btn_filter_enable" : "hl_btn_filter_disable");
        sort_list();
    } else if (comp == &sortedby) {
        // Wraps after the last mode: nach_typ is 2, and (2 + 1) % 3 gives 0, nach_name.
        sortby = (sort_mode_t)((sortby + 1) % SORT_MODES);
        sort_list();
    } else if (comp == &sorteddir) {
        sortreverse = !sortreverse;
        sort_list();
    } else if (comp == &filter_details) {
        if (filter_frame) {
            destroy_win(filter_frame);
        } else {
            filter_frame = new halt_list_filter_frame_t(m_player, this);
            // The list's own address serves as the window number, which keeps the filter windows
            // of different stop lists apart.
            create_win(filter_frame, w_info, (ptrdiff_t)this);
        }
    }
    return true;
}

bool halt_list_frame_t::infowin_event(const event_t* ev) {
    // The filter window gets the close event first, before the base class handles it for this
    // window.
    if (ev->ev_class == EV_WINDOW && ev->ev_code == WINCODE_CLOSE && filter_frame)
        filter_frame->infowin_event(ev);
    return gui_frame_t::infowin_event(ev);
}

void halt_list_frame_t::draw(scr_coord pos, scr_size size) {
    filter_details.pressed = filter_frame != nullptr;
    // The rebuild comes before the base draw, so this drawing already shows the new rows.
    if (haltestelle_t::alle_haltestellen.get_count() != last_world_stops) fill_list();
    gui_frame_t::draw(pos, size);
}
