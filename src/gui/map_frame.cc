/*
 * Surrounds the relief map with three parts that can be folded away: mode buttons with network
 * filters, a colour scale and an industry directory. Clicks become bits of env_t::default_mapmode
 * or fields of the shared reliefkarte_t, which the window then asks to draw accordingly. Before
 * painting, draw hands the scroll position to the map and uses zoomed and old_ij to decide whether
 * to follow the main view. Static members carry the window size and the open parts from one window
 * to the next, and rdwr stores and restores them.
 */
#include "gui/map_frame.h"

#include <algorithm>

#include "bauer/fabrikbauer.h"
#include "bauer/goods_manager.h"
#include "dataobj/environment.h"
#include "dataobj/loadsave.h"
#include "dataobj/translator.h"
#include "descriptor/factory_desc.h"
#include "descriptor/goods_desc.h"
#include "descriptor/skin_desc.h"
#include "descriptor/skinverwaltung.h"
#include "display/jorgraph.h"
#include "display/stretch.h"
#include "display/viewport.h"
#include "gui/components/gui_empty.h"
#include "gui/components/gui_label.h"
#include "gui/components/gui_scale.h"
#include "gui/components/gui_scrollpane_map.h"
#include "gui/gui_theme.h"
#include "gui/map_legend_entry.h"
#include "gui/reliefkarte.h"
#include "jordebug.h"
#include "jorevent.h"
#include "jorfab.h"
#include "jorline.h"
#include "jorsys_s2.h"
#include "jorworld.h"
#include "player/finance.h"
#include "player/jorplay.h"

namespace {

// Row i describes filter_buttons[i]: color is the palette index of the released button,
// select_color that of the pressed one.
struct map_button_t {
    uint8 color, select_color;
    const char* button_text;
    const char* tooltip_text;
    reliefkarte_t::MAP_MODES mode;
};

// One row too many does not compile, but a row left out is filled with zeros and gives its button
// null texts and mode 0, which never shows as pressed. Table and MAP_MAX_BUTTONS must therefore
// change together.
const map_button_t button_init[map_frame_t::MAP_MAX_BUTTONS] = {
    {143, 136, "Towns", "Overlay town names", reliefkarte_t::MAP_TOWN},
    {143, 136, "CityLimit", "Overlay city limits", reliefkarte_t::MAP_CITYLIMIT},
    {215, 213, "Buildings", "Show level of city buildings", reliefkarte_t::MAP_LEVEL},
    {143, 136, "PaxDest", "Overlay passenger destinations when a town window is open",
     reliefkarte_t::MAP_PAX_DEST},
    {143, 136, "Tourists", "Highlite tourist attraction", reliefkarte_t::MAP_TOURIST},
    {143, 136, "Factories", "Highlite factories", reliefkarte_t::MAP_FACTORIES},
    {175, 168, "Passagiere", "Show passenger coverage/passenger network", reliefkarte_t::MAP_PASSENGER},
    {175, 168, "Post", "Show mail service coverage/mail network", reliefkarte_t::MAP_MAIL},
    {175, 168, "Fracht", "Show transported freight/freight network", reliefkarte_t::MAP_FREIGHT},
    {79, 73, "Status", "Show capacity and if halt is overcrowded", reliefkarte_t::MAP_STATUS},
    {79, 73, "hl_btn_sort_waiting", "Show how many people/much is waiting at halts",
     reliefkarte_t::MAP_WAITING},
    {79, 73, "Queueing", "Show the change of waiting at halts", reliefkarte_t::MAP_WAITCHANGE},
    {79, 73, "Service", "Show how many convoi reach a station", reliefkarte_t::MAP_SERVICE},
    {79, 73, "Transfers", "Sum of departure/arrivals at halts", reliefkarte_t::MAP_TRANSFER},
    {79, 73, "Origin", "Show initial passenger departure", reliefkarte_t::MAP_ORIGIN},
    {215, 213, "Traffic", "Show usage of network", reliefkarte_t::MAP_TRAFFIC},
    {215, 213, "Speedlimit", "Show speedlimit of ways", reliefkarte_t::MAX_SPEEDLIMIT},
    {215, 213, "Tracks", "Highlight railroad tracks", reliefkarte_t::MAP_TRACKS},
    {143, 136, "Depots", "Highlite depots", reliefkarte_t::MAP_DEPOT},
    {215, 213, "Powerlines", "Highlite electrical transmission lines", reliefkarte_t::MAP_POWERLINES},
    {215, 213, "Forest", "Highlite forests", reliefkarte_t::MAP_FOREST},
    {215, 213, "Ownership", "Show the owenership of infrastructure", reliefkarte_t::MAP_OWNER},
};

// The main view's tile at the last drawing.
koord old_ij = koord::invalid;

void set_map_mode(uint32 m) {
    reliefkarte_t::set_mode((reliefkarte_t::MAP_MODES)m);
}

} // namespace

// These statics outlive the window, so a later one opens with the same size and parts. A size of 0
// x 0 means that no window has been sized yet, which the constructor takes for the first opening.
scr_size map_frame_t::window_size(0, 0);
scr_coord map_frame_t::screenpos(0, 0);
bool map_frame_t::legend_visible = false;
bool map_frame_t::scale_visible = false;
bool map_frame_t::directory_visible = false;
bool map_frame_t::filter_factory_list = true;
bool map_frame_t::is_cursor_hidden = false;

// Builds the window from top to bottom, with the map pane last. The map object is shared and not
// created here, so its filter fields are reset along with the choosers; otherwise it could go on
// filtering by a choice the new window does not show.
map_frame_t::map_frame_t() : gui_frame_t(translator::translate("Reliefkarte")) {
    // Growing to the minimum below goes through set_windowsize, which keeps its size.
    const scr_size last_size = window_size;
    set_table_layout(1, 0);
    // Left over from an earlier window, the old tile could make the first drawing take the main
    // view for unmoved.
    old_ij = koord::invalid;
    reliefkarte_t* karte = reliefkarte_t::get_karte();
    karte->init();
    set_map_mode(env_t::default_mapmode);
    karte->player_showed_on_map = -1;

    p_scrolly = new gui_scrollpane_map_t(karte, true, true);
    p_scrolly->set_focusable(true);
    p_scrolly->set_scrollbar_mode(scrollbar_t::show_always);

    add_table(3, 1);
    {
        b_show_legend.init(button_t::roundbox_state, "Show legend");
        b_show_legend.set_tooltip("Shows buttons on special topics.");
        b_show_directory.init(button_t::roundbox_state, "Show industry");
        b_show_directory.set_tooltip("Shows a listing with all industries on the map.");
        b_show_scale.init(button_t::roundbox_state, "Show map scale");
        b_show_scale.set_tooltip("Shows the color code for several selections.");
        for (button_t* b : {&b_show_legend, &b_show_directory, &b_show_scale}) {
            b->add_listener(this);
            add_component(b);
        }
    }
    end_table();

    zoom_row = add_table(6, 0);
    {
        new_component<gui_label_t>("map zoom");
        zoom_buttons[0].init(button_t::repeatarrowleft, nullptr);
        zoom_buttons[0].add_listener(this);
        add_component(&zoom_buttons[0]);
        add_component(&zoom_value_label);
        zoom_buttons[1].init(button_t::repeatarrowright, nullptr);
        zoom_buttons[1].add_listener(this);
        add_component(&zoom_buttons[1]);
        b_rotate45.init(button_t::square_state, "isometric map");
        b_rotate45.set_tooltip("Similar view as the main window");
        b_rotate45.add_listener(this);
        b_rotate45.pressed = karte->is_isometric();
        add_component(&b_rotate45);
        new_component<gui_empty_t>();
    }
    end_table();
    show_zoom_factors();

    filter_container.set_table_layout(1, 0);
    filter_container.set_visible(false);
    add_component(&filter_container);
    {
        gui_aligned_container_t* row = filter_container.add_table(5, 0);
        b_overlay_networks.init(button_t::square_state, "Networks");
        b_overlay_networks.set_tooltip("Overlay schedules/network");
        b_overlay_networks.add_listener(this);
        b_overlay_networks.pressed = (env_t::default_mapmode & reliefkarte_t::MAP_LINES) != 0;
        row->add_component(&b_overlay_networks);

        viewed_player_c.new_component<gui_scrolled_list_t::const_text_scrollitem_t>(
            translator::translate("All"), gui_theme_t::gui_color_text);
        // Position in this array and entry number in the chooser must stay in step. Players
        // without finances or without a positive convoy figure are skipped: if only players 0 and
        // 3 pass, the array reads -1, 0, 3 and entry 2 selects player 3.
        viewable_players[0] = -1;
        int n = 1;
        const karte_t* welt = karte_t::world;
        for (uint8 i = 0; welt && i < 16; i++) {
            const player_t* p = welt->get_player(i);
            if (!p || !p->get_finance() || p->get_finance()->get_history_com_year(0, ATC_ALL_CONVOIS) <= 0)
                continue;
            viewed_player_c.new_component<gui_scrolled_list_t::const_text_scrollitem_t>(
                p->get_name(), color_idx_to_rgb((PIXVAL)(p->get_player_color1() + 4)));
            viewable_players[n++] = i;
        }
        viewed_player_c.set_selection(0);
        viewed_player_c.add_listener(this);
        row->add_component(&viewed_player_c);

        // Adds a chooser entry and its goods in one step, so that a selection can serve directly
        // as index into viewable_freight_types. Null in the first place means no filter.
        auto freight = [&](const char* text, const goods_desc_t* g) {
            freight_type_c.new_component<gui_scrolled_list_t::const_text_scrollitem_t>(
                text, gui_theme_t::gui_color_text);
            viewable_freight_types.append(g);
        };
        freight(translator::translate("All"), nullptr);
        freight(translator::translate("Passagiere"), goods_manager_t::passengers);
        freight(translator::translate("Post"), goods_manager_t::mail);
        freight(translator::translate("Fracht"), goods_manager_t::none);
        for (uint8 i = 0; i < goods_manager_t::get_max_catg_index(); i++) {
            const goods_desc_t* g = goods_manager_t::get_info_catg_index(i);
            if (!g || g->get_catg_index() == 2 || g->get_catg() == 0) continue;
            freight(translator::translate(g->get_catg_name()), g);
        }
        // Goods of category 0 share no common entry. The loop above skips them, and those with an
        // index above 2 are listed here under their own names.
        for (uint8 i = 0; i < goods_manager_t::get_count(); i++) {
            const goods_desc_t* g = goods_manager_t::get_info((uint16)i);
            if (g && g->get_catg() == 0 && g->get_index() > 2)
                freight(translator::translate(g->get_name()), g);
        }
        freight_type_c.set_selection(0);
        freight_type_c.set_max_size(scr_size(116, 5 * gui_theme_t::gui_button_size.h));
        freight_type_c.add_listener(this);
        karte->freight_type_group_index_showed_on_map = nullptr;
        row->add_component(&freight_type_c);

        // Entry number and line type number are the same, so the selection goes to the map without
        // a lookup. The types must be added in order and without gaps.
        for (int lt = 0; lt < jorline_t::MAX_LINE_TYPE; lt++) {
            transport_type_c.new_component<gui_scrolled_list_t::const_text_scrollitem_t>(
                translator::translate(jorline_t::get_linetype_name((jorline_t::linetype)lt)),
                gui_theme_t::gui_color_text);
        }
        transport_type_c.set_selection(0);
        transport_type_c.add_listener(this);
        karte->transport_type_showed_on_map = 0;
        row->add_component(&transport_type_c);

        b_overlay_networks_load_factor.init(button_t::square_state, "Free Capacity");
        b_overlay_networks_load_factor.set_tooltip("Color according to transport capacity left");
        b_overlay_networks_load_factor.add_listener(this);
        b_overlay_networks_load_factor.pressed = false;
        karte->show_network_load_factor = false;
        row->add_component(&b_overlay_networks_load_factor);
        filter_container.end_table();

        gui_aligned_container_t* grid = filter_container.add_table(5, 0);
        grid->set_force_equal_columns(true);
        for (int i = 0; i < MAP_MAX_BUTTONS; i++) {
            filter_buttons[i].init((button_t::type)(button_t::box_state | button_t::flexible),
                                   button_init[i].button_text);
            filter_buttons[i].text_color = gui_theme_t::gui_color_text;
            filter_buttons[i].set_tooltip(button_init[i].tooltip_text);
            filter_buttons[i].add_listener(this);
            grid->add_component(&filter_buttons[i]);
        }
        filter_container.end_table();
        update_buttons();
    }

    directory_container.set_table_layout(4, 0);
    directory_container.set_visible(false);
    // Only set up here; update_factory_legend adds it to the directory, because it empties that
    // container on each run.
    b_filter_factory_list.init(button_t::square_state, "Show only used");
    b_filter_factory_list.set_tooltip("In the industry legend show only currently existing factories");
    b_filter_factory_list.add_listener(this);
    add_component(&directory_container);
    update_factory_legend();

    scale_container.set_table_layout(3, 0);
    scale_container.set_visible(false);
    scale_container.new_component<gui_label_t>("min");
    scale_container.new_component<gui_scale_t>();
    scale_container.new_component<gui_label_t>("max");
    add_component(&scale_container);

    p_scrolly->set_scroll_discrete_y(false);
    take_component(p_scrolly);

    // The containers are filled by now, so the minimum size worked out from here on counts their
    // contents. The window size is set after that.
    show_hide_legend(legend_visible);
    show_hide_scale(scale_visible);
    show_hide_directory(directory_visible);
    reset_min_windowsize();
    // The first opening shows the whole map, as far as the screen allows.
    if (last_size == scr_size(0, 0)) {
        set_windowsize_showing(*p_scrolly);
    } else {
        set_windowsize(last_size);
    }
    set_resizemode(diagonal_resize);

    // Before the first drawing: centred on the main view's tile.
    const karte_t* welt = karte_t::world;
    if (welt && welt->get_viewport()) {
        centre_on(karte->karte_to_screen(welt->get_viewport()->get_world_position()));
    }
}

void map_frame_t::show_zoom_factors() {
    sint16 out, in;
    reliefkarte_t::get_karte()->get_zoom_factors(out, in);
    zoom_value_label.buf().printf("%i:%i", in, out);
    zoom_value_label.update();
}

// Brings map position p to the middle of the pane. With a pane 200 wide, p.x 500 scrolls to 400,
// while p.x 60 would give -40 and is held at 0.
void map_frame_t::centre_on(scr_coord p) {
    const scr_size s = p_scrolly->get_size();
    p_scrolly->set_scroll_position(std::max(0, p.x - s.w / 2), std::max(0, p.y - s.h / 2));
}

// Returns the mask that follows mask d after a click on mode m. A mode that is on goes off. One
// outside MAP_MODE_FLAGS replaces whatever else is outside and keeps the flags inside. A halt mode
// replaces the halt modes that were on and keeps the rest. Any other flag is simply added. A
// second click on a button therefore does not bring back what its first click replaced.
uint32 map_frame_t::mode_after_click(uint32 d, uint32 m) {
    if (d & m) return d & ~m;
    if (!(m & reliefkarte_t::MAP_MODE_FLAGS)) return m | (d & reliefkarte_t::MAP_MODE_FLAGS);
    if (m & reliefkarte_t::MAP_MODE_HALT_FLAGS) return m | (d & ~(uint32)reliefkarte_t::MAP_MODE_HALT_FLAGS);
    return d | m;
}

// Sets all buttons from the mask and not just the one clicked, since a click can switch other
// modes off.
void map_frame_t::update_buttons() {
    for (int i = 0; i < MAP_MAX_BUTTONS; i++) {
        filter_buttons[i].pressed = (env_t::default_mapmode & button_init[i].mode) != 0;
        filter_buttons[i].background_color =
            color_idx_to_rgb(filter_buttons[i].pressed ? button_init[i].select_color : button_init[i].color);
    }
}

void map_frame_t::show_hide_legend(bool show) {
    b_show_legend.pressed = show;
    legend_visible = show;
    filter_container.set_visible(show);
    reset_min_windowsize();
}

void map_frame_t::show_hide_scale(bool show) {
    b_show_scale.pressed = show;
    scale_visible = show;
    scale_container.set_visible(show);
    reset_min_windowsize();
}

// directory_visible must be set before update_factory_legend, which lists nothing while it is
// false, and the minimum size comes last so that it counts the new entries. Called with the
// present state, this just rebuilds the list, as the filter box needs.
void map_frame_t::show_hide_directory(bool show) {
    b_show_directory.pressed = show;
    b_filter_factory_list.pressed = filter_factory_list;
    directory_visible = show;
    directory_container.set_visible(show);
    update_factory_legend();
    reset_min_windowsize();
}

void map_frame_t::update_factory_legend() {
    directory_container.remove_all();
    // The filter box went out with the other components and returns first, across all four
    // columns. While the directory is hidden it stays the only one.
    directory_container.add_component(&b_filter_factory_list, 4);
    if (!directory_visible) return;
    vector_tpl<const factory_desc_t*> descs;
    if (filter_factory_list) {
        if (const karte_t* welt = karte_t::world) {
            // Lists kinds, not single factories: three with the same descriptor give one entry.
            // Descriptors of distribution weight 0 are left out here and in the full table below.
            for (const fabrik_t* f : welt->get_fab_list()) {
                const factory_desc_t* d = f ? f->get_desc() : nullptr;
                if (d && d->get_distribution_weight() != 0) descs.append_unique(d);
            }
        }
    } else {
        for (auto const& e : factory_builder_t::get_factory_table()) {
            const factory_desc_t* d = e.value;
            if (d && d->get_distribution_weight() != 0) descs.append_unique(d);
        }
    }
    for (const factory_desc_t* d : descs) {
        directory_container.new_component<legend_entry_t>(d->get_name(), color_idx_to_rgb(d->get_color()));
    }
}

void map_frame_t::zoom(bool magnify) {
    // When the map refuses the step, the view stays where it is. Otherwise zoomed makes the next
    // draw centre on the main view's tile.
    if (!reliefkarte_t::get_karte()->change_zoom_factor(magnify)) return;
    zoomed = true;
    show_zoom_factors();
    zoom_row->set_size(zoom_row->get_size());
}

// Finds the component by its address. The pressed state of the toggles is set here by hand,
// together with the value it shows. A change of a network filter also discards the cached lines,
// which belong to the old filter.
bool map_frame_t::action_triggered(gui_action_creator_t* comp, value_t) {
    reliefkarte_t* karte = reliefkarte_t::get_karte();
    if (comp == &b_show_legend) {
        show_hide_legend(!b_show_legend.pressed);
    } else if (comp == &b_show_scale) {
        show_hide_scale(!b_show_scale.pressed);
    } else if (comp == &b_show_directory) {
        show_hide_directory(!b_show_directory.pressed);
    } else if (comp == &b_filter_factory_list) {
        filter_factory_list = !filter_factory_list;
        show_hide_directory(b_show_directory.pressed);
    } else if (comp == &zoom_buttons[1]) {
        zoom(true);
    } else if (comp == &zoom_buttons[0]) {
        zoom(false);
    } else if (comp == &b_rotate45) {
        // The projection affects how much room the map takes, so its size is worked out anew
        // before the pane is given its own size again.
        karte->set_isometric(!karte->is_isometric());
        b_rotate45.pressed = karte->is_isometric();
        karte->calc_map_size();
        p_scrolly->set_size(p_scrolly->get_size());
    } else if (comp == &b_overlay_networks) {
        b_overlay_networks.pressed = !b_overlay_networks.pressed;
        if (b_overlay_networks.pressed) {
            env_t::default_mapmode |= reliefkarte_t::MAP_LINES;
        } else {
            env_t::default_mapmode &= ~(uint32)reliefkarte_t::MAP_LINES;
        }
        set_map_mode(env_t::default_mapmode);
    } else if (comp == &viewed_player_c) {
        const int s = viewed_player_c.get_selection();
        karte->player_showed_on_map =
            s >= 0 && s < viewed_player_c.count_elements() ? viewable_players[s] : -1;
        karte->invalidate_map_lines_cache();
    } else if (comp == &transport_type_c) {
        karte->transport_type_showed_on_map = std::max(0, transport_type_c.get_selection());
        karte->invalidate_map_lines_cache();
    } else if (comp == &freight_type_c) {
        const int s = freight_type_c.get_selection();
        karte->freight_type_group_index_showed_on_map =
            s >= 0 && (uint32)s < viewable_freight_types.get_count() ? viewable_freight_types[(uint32)s]
                                                                     : nullptr;
        karte->invalidate_map_lines_cache();
    } else if (comp == &b_overlay_networks_load_factor) {
        karte->show_network_load_factor = !karte->show_network_load_factor;
        b_overlay_networks_load_factor.pressed = !b_overlay_networks_load_factor.pressed;
        karte->invalidate_map_lines_cache();
    } else {
        for (int i = 0; i < MAP_MAX_BUTTONS; i++) {
            if (comp != &filter_buttons[i]) continue;
            // The mask is stored before update_buttons runs, because that reads the mask.
            env_t::default_mapmode = mode_after_click(env_t::default_mapmode, button_init[i].mode);
            filter_buttons[i].pressed = !filter_buttons[i].pressed;
            set_map_mode(env_t::default_mapmode);
            update_buttons();
            break;
        }
    }
    return true;
}

// Takes a position in the window, title bar included, hence the subtraction. A point in the pane
// can still miss a smaller map: at scroll 50, a point 30 into the pane is map column 80, which
// exists only if the map is wider than 80.
bool map_frame_t::over_map(sint32 x, sint32 y) const {
    const scr_coord sp = p_scrolly->get_pos();
    const sint32 rx = x - sp.x, ry = y - sp.y - gui_theme_t::gui_titlebar_height;
    const scr_rect client = p_scrolly->get_client();
    if (rx < 0 || ry < 0 || rx >= client.w || ry >= client.h) return false;
    const scr_size m = reliefkarte_t::get_karte()->get_size();
    const sint32 kx = rx + p_scrolly->get_scroll_x(), ky = ry + p_scrolly->get_scroll_y();
    return kx < m.w && ky < m.h;
}

// Deals with the wheel, right button and double clicks itself and passes the rest on. Opening and
// closing are noted first but still reach the base class.
bool map_frame_t::infowin_event(const event_t* ev) {
    reliefkarte_t* karte = reliefkarte_t::get_karte();
    if (ev->ev_class == EV_WINDOW && ev->ev_code == WINCODE_OPEN) {
        karte->set_xy_offset_size(scr_coord(0, 0), scr_size(0, 0));
    } else if (ev->ev_class == EV_WINDOW && ev->ev_code == WINCODE_CLOSE) {
        reliefkarte_t::is_visible = false;
    }
    const bool on_map = over_map(ev->mx, ev->my);
    if (on_map) set_focus(p_scrolly);

    if (ev->ev_class == EV_PRESS && (ev->ev_code == BUTTON_WHEEL_UP || ev->ev_code == BUTTON_WHEEL_DOWN) &&
        on_map) {
        zoom(ev->ev_code == BUTTON_WHEEL_UP);
        return true;
    }
    // The pointer is hidden during a right drag because it is put back after each move. The flag
    // lets a later event show it again if no release arrives here.
    if (ev->ev_class == EV_PRESS && ev->ev_code == BUTTON_RIGHT) {
        is_dragging = false;
        display_show_pointer(false);
        is_cursor_hidden = true;
        return true;
    }
    if (ev->ev_class == EV_RELEASE && ev->ev_code == BUTTON_RIGHT) {
        is_dragging = false;
        display_show_pointer(true);
        is_cursor_hidden = false;
        return true;
    }
    // The point of the press counts too, so a drag begun on the map goes on after the pointer has
    // left it.
    if (ev->ev_class == EV_DRAG && ev->ev_code == BUTTON_RIGHT && (on_map || over_map(ev->cx, ev->cy))) {
        // A scroll_multi of 0 or less reverses the direction. The map moves two pixels for each
        // pointer pixel: from scroll 50, a move by 10 leads to 70, or to 30 when reversed.
        const int k = env_t::scroll_multi > 0 ? 1 : -1;
        const int x = std::max(0, p_scrolly->get_scroll_x() + 2 * k * (ev->mx - ev->cx));
        const int y = std::max(0, p_scrolly->get_scroll_y() + 2 * k * (ev->my - ev->cy));
        p_scrolly->set_scroll_position(x, y);
        is_dragging = true;
        // Back at the point of the press, the next move is measured from there again and the
        // screen edge does not end the drag. Event positions are relative to the window, so the
        // place noted by draw is added.
        if (ev->mx != ev->cx || ev->my != ev->cy) move_pointer(screenpos.x + ev->cx, screenpos.y + ev->cy);
        return true;
    }
    const karte_t* welt = karte_t::world;
    if (ev->ev_class == EV_DOUBLE_PRESS && ev->ev_code == BUTTON_LEFT && on_map) {
        if (welt && welt->get_viewport()) {
            const koord ij = welt->get_viewport()->get_world_position();
            centre_on(karte->karte_to_screen(ij));
            // Together with old_ij this tells draw that the tile has been dealt with, so it does
            // not centre again.
            zoomed = false;
            old_ij = ij;
        }
        return true;
    }
    if (ev->ev_class == EV_DOUBLE_PRESS && ev->ev_code == BUTTON_RIGHT) {
        // Zooms in as far as possible and then out step by step, so the result does not depend on
        // the factor at the start.
        while (karte->change_zoom_factor(true)) {}
        zoomed = true;
        show_zoom_factors();
        const scr_size s = p_scrolly->get_size();
        const sint32 aw = s.w - gui_theme_t::gui_scrollbar_size.w,
                     ah = s.h - gui_theme_t::gui_scrollbar_size.h;
        // A direction without view area does not ask for fitting.
        auto too_large = [&]() {
            // This is whole-number division: in an area 400 high, a map of 800 gives 2, one of 400
            // still gives 1, and 399 gives 0 and fits. The map must thus be smaller than the area,
            // not equal to it.
            const scr_size m = karte->get_max_size();
            return (ah > 0 && m.h / ah >= 1) || (aw > 0 && m.w / aw >= 1);
        };
        while (too_large() && karte->change_zoom_factor(false)) {}
        show_zoom_factors();
        return true;
    }
    // Reached by events not handled above, which means that no right drag is going on here.
    if (is_cursor_hidden) {
        display_show_pointer(true);
        is_cursor_hidden = false;
    }
    return gui_frame_t::infowin_event(ev);
}

void map_frame_t::draw(scr_coord pos, scr_size size) {
    screenpos = pos;
    reliefkarte_t* karte = reliefkarte_t::get_karte();
    const scr_rect client = p_scrolly->get_client();
    // Has to come before gui_frame_t::draw, so that the map knows its visible part when it is
    // painted.
    karte->set_xy_offset_size(
        scr_coord((scr_coord_val)p_scrolly->get_scroll_x(), (scr_coord_val)p_scrolly->get_scroll_y()),
        scr_size(client.w, client.h));
    const karte_t* welt = karte_t::world;
    if (welt && welt->get_viewport()) {
        const koord ij = welt->get_viewport()->get_world_position();
        if (welt->is_within_limits(ij)) {
            const scr_coord p = karte->karte_to_screen(ij);
            const scr_size s = p_scrolly->get_size();
            const sint32 sx = p_scrolly->get_scroll_x(), sy = p_scrolly->get_scroll_y();
            const bool outside = p.x < sx || p.x >= sx + s.w || p.y < sy || p.y >= sy + s.h;
            // After zooming the map is centred in any case. Otherwise it follows only when the
            // main view has moved and its tile is outside the pane, so scrolling by hand is not
            // undone while the main view rests.
            if (zoomed || (ij != old_ij && outside)) {
                centre_on(p);
                zoomed = false;
            }
            old_ij = ij;
        }
    }
    gui_frame_t::draw(pos, size);

    const skin_desc_t* compass = skinverwaltung_t::compass_map;
    if (compass && env_t::compass_map_position != 0 && welt) {
        // The isometric images follow four places later: rotation 1 takes image 1, or image 5 when
        // isometric.
        const uint32 n = welt->get_settings().get_rotation() + (karte->is_isometric() ? 4 : 0);
        const scr_rect r((scr_coord_val)(pos.x + client.x + 4),
                         (scr_coord_val)(pos.y + client.y + gui_theme_t::gui_titlebar_height + 4),
                         (scr_coord_val)(client.w - 8), (scr_coord_val)(client.h - 8));
        display_img_aligned(compass->get_image_id(n), r, env_t::compass_map_position, false);
    }
}

// Stores the entry number, not what the entry stands for. The list can be shorter on loading, as
// players and goods depend on the game, so a number outside it, such as 5 among 3 entries, is
// reported and becomes 0.
void map_frame_t::rdwr_chooser(loadsave_t* file, gui_combobox_t& c, const char* name) {
    sint32 s = c.get_selection();
    file->rdwr_long(s);
    if (!file->is_loading()) return;
    if (s < 0 || s >= c.count_elements()) {
        dbg->warning("map_frame_t::rdwr()", "%s entry %i is not in the list, entry 0 taken", name, (int)s);
        s = 0;
    }
    c.set_selection(s);
}

// The same calls write and read, so their order is the stored format: a field added, dropped or
// moved shifts all that follow. What comes after the loading check brings the buttons, the
// containers and the map into line with the loaded values.
void map_frame_t::rdwr(loadsave_t* file) {
    reliefkarte_t* karte = reliefkarte_t::get_karte();
    bool load_factor = b_overlay_networks_load_factor.pressed;
    file->rdwr_bool(legend_visible);
    file->rdwr_bool(scale_visible);
    file->rdwr_bool(directory_visible);
    file->rdwr_long(env_t::default_mapmode);
    file->rdwr_bool(load_factor);
    karte->rdwr(file);
    file->start_tag("koord");
    sint32 w = window_size.w, h = window_size.h;
    file->rdwr_long(w);
    file->rdwr_long(h);
    file->end_tag("koord");
    p_scrolly->rdwr(file);
    rdwr_chooser(file, viewed_player_c, "company");
    rdwr_chooser(file, transport_type_c, "transport type");
    rdwr_chooser(file, freight_type_c, "freight");
    if (!file->is_loading()) return;

    // A broken size keeps the window at its minimum.
    window_size = scr_size(std::clamp<sint32>(w, 0, 32767), std::clamp<sint32>(h, 0, 32767));
    set_windowsize(window_size);
    // Map settings were loaded above, so the map's size is worked out again before the pane relies
    // on it.
    karte->calc_map_size();
    p_scrolly->set_size(p_scrolly->get_size());
    set_map_mode(env_t::default_mapmode);
    update_buttons();
    show_hide_directory(directory_visible);
    show_hide_legend(legend_visible);
    show_hide_scale(scale_visible);
    b_filter_factory_list.pressed = filter_factory_list;
    b_overlay_networks.pressed = (env_t::default_mapmode & reliefkarte_t::MAP_LINES) != 0;
    b_rotate45.pressed = karte->is_isometric();
    show_zoom_factors();
    const int ps = viewed_player_c.get_selection();
    // The loaded selections are handed to the map here, as action_triggered does after a click.
    // Entry 0 and no selection both give -1, which stands for all players.
    karte->player_showed_on_map = ps > 0 && ps < viewed_player_c.count_elements() ? viewable_players[ps] : -1;
    karte->transport_type_showed_on_map = std::max(0, transport_type_c.get_selection());
    const int fs = freight_type_c.get_selection();
    karte->freight_type_group_index_showed_on_map = fs > 0 && (uint32)fs < viewable_freight_types.get_count()
                                                        ? viewable_freight_types[(uint32)fs]
                                                        : nullptr;
    karte->show_network_load_factor = load_factor;
    b_overlay_networks_load_factor.pressed = load_factor;
    karte->invalidate_map_lines_cache();
}

// Notes the size the base class arrived at and not the one asked for, since the two can differ.
// The next window opens with it.
void map_frame_t::set_windowsize(scr_size size) {
    gui_frame_t::set_windowsize(size);
    window_size = get_windowsize();
}
