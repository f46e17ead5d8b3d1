/*
 * Keeps the rows of a company's convoys in step with the world, filters them and sorts them. Each
 * draw compares the world's convoy count with the last one seen and calls fill_list when it
 * differs; fill_list carries over usable rows, adds new ones and ends in sort_list, which sets
 * visibility and order. The filter dialog delivers its criteria through the three-argument
 * sort_list, and they are kept even while filtering is off. That dialog holds a pointer back to
 * this window, so it is closed along with it.
 */
#include "gui/convoi_frame.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "bauer/goods_manager.h"
#include "dataobj/ribi.h"
#include "dataobj/translator.h"
#include "descriptor/goods_desc.h"
#include "descriptor/vehicle_desc.h"
#include "gui/components/gui_convoiinfo.h"
#include "gui/components/gui_label.h"
#include "gui/convoi_filter_frame.h"
#include "gui/gui_scrolled_convoy_list.h"
#include "gui/gui_theme.h"
#include "gui/jorwin.h"
#include "jorconvoi.h"
#include "jorevent.h"
#include "jorworld.h"
#include "player/jorplay.h"
#include "vehicle/vehicle.h"

convoi_frame_t::sort_mode_t convoi_frame_t::sortby = nach_name;
bool convoi_frame_t::sortreverse = false;
const char* convoi_frame_t::sort_text[SORT_MODES] = {"cl_btn_sort_name", "cl_btn_sort_income",
                                                     "cl_btn_sort_type", "cl_btn_sort_id"};

namespace {

using filter_t = convoi_filter_frame_t;

// Each company's dialog has its own number, from which this window finds, toggles and closes it.
// No player counts as number 0.
ptrdiff_t filter_magic(const player_t* p) {
    return magic_convoi_list_filter + (p ? p->get_player_nr() : 0);
}

// The kind bit a front vehicle needs; 0 for kinds outside the table.
uint32 kind_bit(const vehicle_t* v) {
    switch (v->get_typ()) {
    case obj_t::road_vehicle:
        return filter_t::lkws_filter;
    case obj_t::rail_vehicle:
        // Trams are rail vehicles too and differ only by the way type of their descriptor. A rail
        // vehicle without a descriptor counts as a train.
        return v->get_desc() && v->get_desc()->get_waytype() == tram_wt ? filter_t::tram_filter
                                                                        : filter_t::zuege_filter;
    case obj_t::monorail_vehicle:
        return filter_t::monorail_filter;
    case obj_t::maglev_vehicle:
        return filter_t::maglev_filter;
    case obj_t::narrowgauge_vehicle:
        return filter_t::narrowgauge_filter;
    case obj_t::water_vehicle:
        return filter_t::schiffe_filter;
    case obj_t::air_vehicle:
        return filter_t::aircraft_filter;
    default:
        // With 0 passes_filter skips the kind test, so a kind that has no button is shown whatever
        // kinds are chosen.
        return 0;
    }
}

// The states are alternatives: one chosen state that applies is enough. With none chosen no convoy
// passes. For the income state a profit of 99 hundredths still counts as nothing, 100 does not.
bool passes_special(const convoi_t& c, uint32 f) {
    const convoi_t::states s = c.get_state();
    return ((f & filter_t::noroute_filter) && s == convoi_t::NO_ROUTE) ||
           ((f & filter_t::stucked_filter) &&
            (s == convoi_t::WAITING_FOR_CLEARANCE_TWO_MONTHS || s == convoi_t::CAN_START_TWO_MONTHS)) ||
           ((f & filter_t::indepot_filter) && s == convoi_t::INITIAL) ||
           ((f & filter_t::noline_filter) && !c.get_line().is_bound()) ||
           ((f & filter_t::noschedule_filter) && !c.get_schedule()) ||
           ((f & filter_t::noincome_filter) && convoi_frame_t::earns_nothing(c.get_jahresgewinn())) ||
           ((f & filter_t::obsolete_filter) && c.has_obsolete_vehicles());
}

// Judges by the goods the vehicles are built for, not by their present load. One vehicle with a
// listed type is enough; a convoy whose vehicles have no freight type fails.
bool carries_listed_goods(const convoi_t& c, const slist_tpl<const goods_desc_t*>* wares) {
    for (uint8 i = 0; i < c.get_vehicle_count(); i++) {
        const vehicle_t* v = c.get_vehikel(i);
        const goods_desc_t* g = v && v->get_desc() ? v->get_desc()->get_freight_type() : nullptr;
        if (!g) continue;
        // Goods of a category travel under its representative, so one button stands for all.
        if (g->get_catg() != 0) g = goods_manager_t::get_info_catg(g->get_catg());
        if (wares && wares->is_contained(g)) return true;
    }
    return false;
}

// The sign of a - b, without the overflow of a subtraction.
template <class T>
int sign_of(T a, T b) {
    return a < b ? -1 : a > b ? 1 : 0;
}

// Compares the front vehicles in steps, each deciding only when the one before ties: vehicle type,
// then goods category index (0 without goods), then the number of the south-facing image, which
// brings the same models together.
int compare_kind(const convoi_t& a, const convoi_t& b) {
    const vehicle_t* fa = a.front();
    const vehicle_t* fb = b.front();
    if (!fa || !fb) return 0;
    if (int r = sign_of((int)fa->get_typ(), (int)fb->get_typ())) return r;
    const vehicle_desc_t* da = fa->get_desc();
    const vehicle_desc_t* db = fb->get_desc();
    if (!da || !db) return 0;
    const goods_desc_t* ga = da->get_freight_type();
    const goods_desc_t* gb = db->get_freight_type();
    if (int r = sign_of(ga ? (int)ga->get_catg_index() : 0, gb ? (int)gb->get_catg_index() : 0)) return r;
    return sign_of((sint32)da->get_image_id(ribi_t::dir_south, ga),
                   (sint32)db->get_image_id(ribi_t::dir_south, gb));
}

} // namespace

// The stages are joined by "and", while the choices inside the kind, special and goods stages are
// alternatives. With filtering off everything passes. The handle is tested before get_rep is
// followed.
bool convoi_frame_t::passes_filter(convoihandle_t cnv) const {
    if (!filter_is_on) return true;
    if (!cnv.is_bound()) return false;
    const convoi_t& c = *cnv.get_rep();
    // A case-sensitive search anywhere in the name: "ice" finds "Office", "Ice" does not. An empty
    // text is found in every name.
    if (name_filter && !strstr(c.get_name(), name_filter)) return false;
    if ((filter_flags & filter_t::typ_filter) && c.front()) {
        // A convoy without vehicles has no kind: it passes this stage.
        const uint32 bit = kind_bit(c.front());
        if (bit && !(filter_flags & bit)) return false;
    }
    if ((filter_flags & filter_t::spezial_filter) && !passes_special(c, filter_flags)) return false;
    if ((filter_flags & filter_t::ware_filter) && !carries_listed_goods(c, waren_filter)) return false;
    return true;
}

// Both handles must be bound, as the comparisons follow them. Rows that compare equal give false
// in both directions, which std::sort requires. The reverse order therefore tests r > 0; negating
// the ascending result would put equal rows before each other.
bool convoi_frame_t::compare_convois(convoihandle_t a, convoihandle_t b) {
    int r = 0;
    switch (sortby) {
    case nach_gewinn:
        r = sign_of(a->get_jahresgewinn(), b->get_jahresgewinn());
        break;
    case nach_typ:
        r = compare_kind(*a.get_rep(), *b.get_rep());
        break;
    case nach_id:
        r = sign_of(a.get_id(), b.get_id());
        break;
    default:
        // Names compare byte by byte, so "Convoy 10" comes before "Convoy 2".
        r = strcmp(a->get_internal_name(), b->get_internal_name());
        break;
    }
    return sortreverse ? r > 0 : r < 0;
}

convoi_frame_t::convoi_frame_t(player_t* player)
    : gui_frame_t(translator::translate("cl_title"), player), owner(player) {
    set_table_layout(1, 0);
    set_margin_from_theme();
    set_spacing_from_theme();

    add_table(4, 2);
    new_component_span<gui_label_t>(2, "cl_txt_sort", gui_theme_t::gui_color_text, gui_label_t::left);
    new_component_span<gui_label_t>(2, "Filter:", gui_theme_t::gui_color_text, gui_label_t::left);
    sortedby.init(button_t::roundbox, sort_text[sortby]);
    sorteddir.init(button_t::roundbox, sortreverse ? "cl_btn_sort_desc" : "cl_btn_sort_asc");
    // Filtering belongs to the single window and starts off, unlike the static order. The text key
    // ends in "disable" while it is off and in "enable" while it is on.
    filter_on.init(button_t::roundbox, "cl_btn_filter_disable");
    filter_details.init(button_t::roundbox, "cl_btn_filter_settings");
    for (button_t* b : {&sortedby, &sorteddir, &filter_on, &filter_details}) {
        b->add_listener(this);
        add_component(b);
    }
    end_table();

    // The list must exist before fill_list, which reads the old rows from it even on the first
    // call.
    scrolly = new_component<gui_scrolled_convoy_list_t>(this);
    fill_list();

    set_resizemode(diagonal_resize);
    reset_min_windowsize();
    set_windowsize(get_min_windowsize());
}

convoi_frame_t::~convoi_frame_t() {
    // The dialog would otherwise keep a pointer to a window that is gone and push its next change
    // into it.
    destroy_win(filter_magic(owner));
}

void convoi_frame_t::fill_list() {
    karte_t* welt = karte_t::world;
    last_world_convois = welt ? welt->convoys().get_count() : 0;
    // Rows of convoys still listed are kept in their order, so a refill builds rows only for new
    // convoys and sorts only when the order no longer holds. The rows are refreshed in the
    // world's order, which is mostly their order in memory.
    std::vector<gui_convoiinfo_t*> had(65536, nullptr); // by handle number
    // Marks convoys that have a row and still belong to the company. The handle number is 16 bits
    // wide, so 65536 entries cover every value.
    std::vector<bool> present(65536, false);
    std::vector<std::pair<convoihandle_t, gui_convoiinfo_t*>> entries;
    if (welt) {
        for (int i = 0; i < scrolly->get_count(); i++) {
            auto* row = dynamic_cast<gui_convoiinfo_t*>(scrolly->get_element(i));
            if (row && row->is_valid()) had[row->get_cnv().get_id()] = row;
        }
        std::vector<convoihandle_t> fresh;
        for (convoihandle_t cnv : welt->convoys()) {
            if (!cnv.is_bound() || cnv->get_owner() != owner) continue;
            if (gui_convoiinfo_t* row = had[cnv.get_id()]) {
                row->update_label();
                present[cnv.get_id()] = true;
            } else {
                fresh.push_back(cnv);
            }
        }
        // This second pass goes through the rows in list order, not world order, so the entries
        // start out in the order of the last sort.
        for (int i = 0; i < scrolly->get_count(); i++) {
            auto* row = dynamic_cast<gui_convoiinfo_t*>(scrolly->get_element(i));
            if (!row || !row->is_valid() || !present[row->get_cnv().get_id()]) continue;
            // Cleared once its row is taken, so a convoy gets one entry at most.
            present[row->get_cnv().get_id()] = false;
            entries.emplace_back(row->get_cnv(), row);
        }
        for (convoihandle_t cnv : fresh) entries.emplace_back(cnv, new gui_convoiinfo_t(cnv));
    }
    // Ordered here on the handles, so the list's own sort finds its rows in order instead of
    // asking the rows at every comparison.
    const auto before = [](const auto& a, const auto& b) { return compare_convois(a.first, b.first); };
    // New convoys stand at the end here. When sorting upwards by number, a new convoy with the
    // highest number is already in place and the sort is skipped.
    if (!std::is_sorted(entries.begin(), entries.end(), before))
        std::sort(entries.begin(), entries.end(), before);
    vector_tpl<gui_scrolled_list_t::scrollitem_t*> rows((uint32)entries.size());
    for (const auto& entry : entries) rows.append(entry.second);
    scrolly->replace_elements(rows);
    sort_list();
}

void convoi_frame_t::sort_list() {
    // Hidden rows stay in the list and are sorted with the others, so a change of criteria only
    // flips visibility and needs no rebuild.
    for (int i = 0; i < scrolly->get_count(); i++)
        if (auto* row = dynamic_cast<gui_convoiinfo_t*>(scrolly->get_element(i)))
            row->set_visible(passes_filter(row->get_cnv()));
    // One variable serves all convoy lists, so it is pointed at this window right before its own
    // sort.
    gui_scrolled_convoy_list_t::main_static = this;
    scrolly->sort(0);
    // A sort of two or more rows has laid them out already.
    if (scrolly->get_count() < 2) scrolly->reset_container_size();
    sortedby.set_text(sort_text[sortby]);
    sorteddir.set_text(sortreverse ? "cl_btn_sort_desc" : "cl_btn_sort_asc");
}

// Keeps the pointers, not copies, so the next filter run sees what the dialog has since written
// behind them. While filtering is off the criteria just wait; the filter button applies them when
// it is switched on.
void convoi_frame_t::sort_list(char* name, uint32 filter, const slist_tpl<const goods_desc_t*>* wares) {
    name_filter = name;
    filter_flags = filter;
    waren_filter = wares;
    if (filter_is_on) sort_list();
}

bool convoi_frame_t::action_triggered(gui_action_creator_t* comp, value_t) {
    if (comp == &sortedby) {
        // Runs through name, profit, kind and number and back to name: (3 + 1) % 4 = 0. Other open
        // convoy lists take up the new order at their next sort.
        sortby = (sort_mode_t)((sortby + 1) % SORT_MODES);
        sort_list();
    } else if (comp == &sorteddir) {
        sortreverse = !sortreverse;
        sort_list();
    } else if (comp == &filter_on) {
        filter_is_on = !filter_is_on;
        filter_on.set_text(filter_is_on ? "cl_btn_filter_enable" : "cl_btn_filter_disable");
        sort_list();
    } else if (comp == &filter_details) {
        // The button works as a switch: a second press closes the open dialog.
        if (win_get_magic(filter_magic(owner))) {
            destroy_win(filter_magic(owner));
        } else {
            create_win(new convoi_filter_frame_t(owner, this), w_info, filter_magic(owner));
        }
    }
    return true;
}

bool convoi_frame_t::infowin_event(const event_t* ev) {
    if (ev->ev_class == EV_WINDOW && ev->ev_code == WINCODE_CLOSE) destroy_win(filter_magic(owner));
    return gui_frame_t::infowin_event(ev);
}

void convoi_frame_t::draw(scr_coord pos, scr_size size) {
    // Looked up on every draw, because the dialog can also be closed from its own window.
    filter_details.pressed = win_get_magic(filter_magic(owner)) != nullptr;
    karte_t* welt = karte_t::world;
    // Refilled before the base class draws, so this frame already shows the new rows.
    if (welt && welt->convoys().get_count() != last_world_convois) fill_list();
    gui_frame_t::draw(pos, size);
}
