/*
 * Runs the information window of one factory, from binding it to saving and restoring it. init
 * lays out the components and zeroes the remembered list counts, so that update_info fills the
 * lists through update_components; draw calls update_components again and a list is rebuilt only
 * when its count differs from the remembered one. The name field and the rename code share the
 * buffer fabname, and an edit is sent when the field reports an action or when the window is
 * destroyed. A window made without a factory draws nothing until rdwr has read a position and
 * called init.
 */
#include "gui/fabrik_info.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "boden/grund.h"
#include "dataobj/loadsave.h"
#include "dataobj/translator.h"
#include "descriptor/factory_desc.h"
#include "descriptor/skin_desc.h"
#include "descriptor/skinverwaltung.h"
#include "display/blend.h"
#include "display/colors.h"
#include "display/viewport.h"
#include "gui/components/gui_button.h"
#include "gui/components/gui_label.h"
#include "gui/components/gui_label_buf.h"
#include "gui/factory_connection.h"
#include "gui/gui_theme.h"
#include "gui/jorwin.h"
#include "jorcity.h"
#include "jorfab.h"
#include "jortool.h"
#include "jortool_rename.h"
#include "jorworld.h"
#include "obj/gebaeude.h"
#include "player/jorplay.h"
#include "utils/jorstring.h"

namespace {

// Takes the free width of its row and draws nothing.
class filler_t : public gui_component_t {
public:
    void draw(scr_coord) override {}
    scr_size get_min_size() const override { return scr_size(0, 0); }
    // Unlimited width with a zero minimum lets this cell absorb the spare space, which pushes the
    // boost symbols and the view to the right.
    scr_size get_max_size() const override { return scr_size(scr_size::inf.w, 0); }
};

// As wide as a map tile and seven eighths as high, but not below 64 by 56. A raster width of 128
// gives 128 by 112; a width of 32 would give 32 by 28 and is raised to 64 by 56.
scr_size view_size() {
    const sint16 w = get_tile_raster_width();
    return scr_size(std::max<sint16>(64, w), std::max<sint16>(56, (sint16)((w * 7) / 8)));
}

image_id skin_image(const skin_desc_t* skin) {
    return skin ? skin->get_image_id(0) : IMG_EMPTY;
}

// A list emptied and headed anew.
void restart_list(gui_aligned_container_t& list, uint16 columns) {
    list.remove_all();
    list.set_table_layout(columns, 0);
    list.set_margin(scr_size(0, 0), scr_size(0, gui_theme_t::gui_vspace));
}

} // namespace

fabrik_info_t::fabrik_info_t(fabrik_t* f, const gebaeude_t* gb)
    : gui_frame_t("", nullptr), view(nullptr, view_size()), prod(&prod_buf), txt(&info_buf),
      scroll_info(&container_info, false, true) {
    fabname[0] = 0;
    if (f) init(f, gb);
}

fabrik_info_t::~fabrik_info_t() {
    // A typed name that was not confirmed is still sent on closing. This comes before the
    // teardown, while fabname is intact; after forget_fabrik fab is null and nothing is sent.
    rename_factory();
    fabname[0] = 0;
    // The tabs hold pages of the chart: the chart must not outlive the links to them.
    switch_mode.clear();
    remove_all();
}

fabrik_t* fabrik_info_t::live_fab() const {
    const karte_t* welt = karte_t::world;
    // Compared by address first: a factory no longer listed is never read.
    if (!fab || !welt || !welt->get_fab_list().is_contained(fab)) return nullptr;
    // Only after the list check may fab be dereferenced. The position must lead back to the same
    // object, because the rename tool addresses the factory by its position and would otherwise
    // reach another one.
    return fabrik_t::get_fab(fab->get_pos().get_2d()) == fab ? fab : nullptr;
}

void fabrik_info_t::init(fabrik_t* f, const gebaeude_t* gb) {
    fab = f;
    building = gb;
    tstrncpy(fabname, fab->get_name(), sizeof(fabname));
    set_name(fabname);
    const karte_t* welt = karte_t::world;
    const grund_t* gr = welt ? welt->lookup(fab->get_pos()) : nullptr;
    const obj_t* first = gr ? gr->first_obj() : nullptr;
    set_owner(first ? first->get_owner() : nullptr);

    remove_all();
    set_table_layout(1, 0);
    // The field gets the address and capacity of fabname, so typed text lands there and
    // rename_factory can read it without asking the field.
    input.set_text(fabname, sizeof(fabname));
    input.add_listener(this);
    add_component(&input);

    const factory_desc_t* desc = fab->get_desc();
    add_table(6, 1)->set_alignment(ALIGN_TOP | ALIGN_LEFT);
    fab->info_prod(prod_buf);
    prod.recalc_size();
    add_component(&prod);
    new_component<filler_t>();
    if (desc && desc->get_electric_boost()) {
        boost_electric.set_image(skin_image(skinverwaltung_t::electricity), true);
        add_component(&boost_electric);
    }
    if (desc && desc->get_pax_boost()) {
        boost_passenger.set_image(skin_image(skinverwaltung_t::passengers), true);
        add_component(&boost_passenger);
    }
    if (desc && desc->get_mail_boost()) {
        boost_mail.set_image(skin_image(skinverwaltung_t::mail), true);
        add_component(&boost_mail);
    }
    gui_aligned_container_t* view_col = add_table(1, 0);
    view_col->set_spacing(scr_size(0, 0));
    view.set_obj(gb);
    view.set_size(view_size());
    add_component(&view);
    indicator_color.set_max_size(view.get_min_size());
    add_component(&indicator_color);
    end_table();
    end_table();

    switch_mode.clear();
    add_component(&switch_mode);
    switch_mode.add_tab(&scroll_info, translator::translate("Connections"));
    container_info.remove_all();
    container_info.set_table_layout(1, 0);
    container_info.add_component(&all_suppliers);
    container_info.add_component(&all_consumers);
    container_info.add_component(&all_cities);
    container_info.add_component(&txt);

    // With the counts at 0, the update that follows builds each list that has entries; a list
    // without entries gets no heading.
    old_suppliers_count = old_consumers_count = old_cities_count = 0;
    update_info();

    // set_factory fills the chart's own tab panel, so it has to run before take_tabs adds those
    // pages after the Connections tab.
    chart.set_factory(fab);
    switch_mode.take_tabs(chart.get_tab_panel());

    // An untranslated key comes back as itself, and it begins with f.
    details_buf.clear();
    char key[256];
    snprintf(key, sizeof(key), "factory_%s_details", desc && desc->get_building() ? desc->get_name() : "");
    const char* translated = translator::translate(key);
    bool any = false;
    if (translated && *translated && *translated != 'f') {
        details_buf.append(translated);
        any = true;
    }
    const char* author = desc ? desc->get_copyright() : nullptr;
    if (author && *author) {
        details_buf.append("<p>");
        details_buf.printf(translator::safe_format("Constructed by %s"), author);
        any = true;
    }
    if (any) {
        details.set_text(details_buf.get_str());
        switch_mode.add_tab(&details, translator::translate("Details"));
    }

    reset_min_windowsize();
    set_windowsize(get_min_windowsize());
    set_resizemode(diagonal_resize);
}

void fabrik_info_t::update_info() {
    update_count++;
    if (!fab) return;
    // Copies the factory's name over the shared buffer, so text typed but not yet sent is
    // replaced.
    tstrncpy(fabname, fab->get_name(), sizeof(fabname));
    set_name(fabname);
    input.set_text(fabname, sizeof(fabname));
    update_components();
}

void fabrik_info_t::update_components() {
    if (!fab) return;
    fab->info_prod(prod_buf);
    fab->info_conn(info_buf);
    prod.recalc_size();
    txt.recalc_size();

    const vector_tpl<koord>& consumers = fab->get_lieferziele();
    if (consumers.get_count() != old_consumers_count) {
        restart_list(all_consumers, 1);
        all_consumers.new_component<gui_label_t>("Abnehmer");
        for (const koord& k : consumers) all_consumers.new_component<gui_factory_connection_t>(fab, k, false);
        old_consumers_count = consumers.get_count();
    }

    const vector_tpl<koord>& suppliers = fab->get_suppliers();
    if (suppliers.get_count() != old_suppliers_count) {
        restart_list(all_suppliers, 1);
        all_suppliers.new_component<gui_label_t>("Suppliers");
        for (const koord& k : suppliers) {
            // A position without a factory gets no row, yet the count remembered below is that of
            // the position list. With 3 positions and 2 rows, remembering 2 would differ from 3 on
            // every draw and rebuild the list each time.
            if (const fabrik_t* src = fabrik_t::get_fab(k)) {
                all_suppliers.new_component<gui_factory_connection_t>(fab, src->get_pos().get_2d(), true);
            }
        }
        old_suppliers_count = suppliers.get_count();
    }

    const vector_tpl<stadt_t*>& cities = fab->get_target_cities();
    if (cities.get_count() != old_cities_count) {
        restart_list(all_cities, 6);
        const factory_desc_t* desc = fab->get_desc();
        // Without outputs, and unless it produces electricity, the factory is treated as a place
        // that sells to people, so its cities are headed as homes of customers; otherwise they are
        // headed as homes of workers.
        const bool shoppers =
            fab->get_output().get_count() == 0 && !(desc && desc->is_electricity_producer());
        all_cities.new_component_span<gui_label_t>(6, shoppers ? "Customers live in:" : "Arbeiter aus:");
        // Each city fills one row of six cells, and the order of the calls below is the order of
        // the columns. A city without an entry for this factory shows 0.
        for (const stadt_t* city : cities) {
            button_t* b = all_cities.new_component<button_t>();
            b->init(button_t::posbutton_automatic, nullptr);
            b->set_targetpos(city->get_pos());
            gui_label_buf_t* name = all_cities.new_component<gui_label_buf_t>();
            name->buf().printf("%s", city->get_name());
            name->update();
            const stadt_t::factory_entry_t* pax = city->get_target_factories_for_pax().get_entry(fab);
            const stadt_t::factory_entry_t* mail = city->get_target_factories_for_mail().get_entry(fab);
            gui_label_buf_t* lp =
                all_cities.new_component<gui_label_buf_t>(gui_label_t::default_color(), gui_label_t::right);
            lp->buf().printf("%i", pax ? (int)pax->supply : 0);
            lp->update();
            all_cities.new_component<gui_image_t>()->set_image(skin_image(skinverwaltung_t::passengers),
                                                               true);
            gui_label_buf_t* lm =
                all_cities.new_component<gui_label_buf_t>(gui_label_t::default_color(), gui_label_t::right);
            lm->buf().printf("%i", mail ? (int)mail->supply : 0);
            lm->update();
            all_cities.new_component<gui_image_t>()->set_image(skin_image(skinverwaltung_t::mail), true);
        }
        old_cities_count = cities.get_count();
    }

    container_info.set_size(container_info.get_min_size());
    set_dirty();
}

void fabrik_info_t::draw(scr_coord pos, scr_size size) {
    if (!fab) return;
    update_components();
    boost_electric.set_transparent(boost_blend(fab->get_prodfactor_electric()));
    boost_passenger.set_transparent(boost_blend(fab->get_prodfactor_pax()));
    boost_mail.set_transparent(boost_blend(fab->get_prodfactor_mail()));
    const uint8 status = fab->get_status();
    // The index into the colour table is held at 4 or below: a status of 2 uses entry 2, a status
    // of 7 uses entry 4.
    indicator_color.set_color(color_idx_to_rgb(fabrik_t::status_to_color[status < 5 ? status : 4]));
    chart.update();
    gui_frame_t::draw(pos, size);
}

uint32 fabrik_info_t::boost_blend(sint32 prodfactor) {
    return prodfactor > 0 ? 0 : (color_idx_to_rgb(240) | TRANSPARENT50 | BLEND_OUTLINE);
}

void fabrik_info_t::rename_factory() {
    karte_t* welt = karte_t::world;
    fabrik_t* f = live_fab();
    // An unchanged name sends no tool, so closing a window that was not edited leaves the world
    // alone.
    if (!welt || !f || !fabname[0] || std::strcmp(fabname, f->get_name()) == 0) return;
    tool_t* tool = create_tool(tool_rename_t::ID);
    if (!tool) return;
    // Appended piece by piece: g++ 12 warns falsely on the chained operator+ here.
    std::string param = "f";
    param += f->get_pos().get_str();
    param += ',';
    param += fabname;
    // param lives until after set_tool has returned, so the pointer given to the tool stays valid
    // during that call.
    tool->set_default_param(param.c_str());
    welt->set_tool(tool, welt->get_public_player());
    delete tool;
}

bool fabrik_info_t::action_triggered(gui_action_creator_t* comp, value_t) {
    if (comp == &input) rename_factory();
    return true;
}

koord3d fabrik_info_t::get_weltpos(bool) {
    return fab ? fab->get_pos() : koord3d::invalid;
}

bool fabrik_info_t::is_weltpos() {
    const karte_t* welt = karte_t::world;
    viewport_t* vp = welt ? welt->get_viewport() : nullptr;
    return fab && vp && vp->get_world_position() == fab->get_pos().get_2d();
}

// Rotation changes the positions stored in the rows but not the number of entries. Raising the
// remembered counts forces a mismatch: with 3 suppliers the count becomes 4, differs from 3, and
// the list is rebuilt with the new positions and its count set back to 3.
void fabrik_info_t::map_rotate90(sint16) {
    old_suppliers_count++;
    old_consumers_count++;
    old_cities_count++;
    update_components();
}

uint32 fabrik_info_t::get_rdwr_id() {
    return magic_factory_info;
}

// Writing and reading make the same calls in the same order. When the factory is gone the
// remaining fields are still read, so that whatever follows this window in the file stays aligned.
void fabrik_info_t::rdwr(loadsave_t* file) {
    koord pos = fab ? fab->get_pos().get_2d() : koord::invalid;
    pos.rdwr(file);
    sint32 w = get_windowsize().w, h = get_windowsize().h;
    file->start_tag("koord");
    file->rdwr_long(w);
    file->rdwr_long(h);
    file->end_tag("koord");

    // init runs before the chart state is read, because it creates the buttons that this state
    // applies to. Both a factory and a building object on the ground at the stored position are
    // needed; otherwise fab stays null and the window closes below.
    if (file->is_loading() && !fab && !file->is_error()) {
        const karte_t* welt = karte_t::world;
        fabrik_t* f = welt && welt->is_within_limits(pos) ? fabrik_t::get_fab(pos) : nullptr;
        const grund_t* gr = f ? welt->lookup_kartenboden(pos) : nullptr;
        const gebaeude_t* gb = gr ? static_cast<const gebaeude_t*>(gr->suche_obj(obj_t::gebaeude)) : nullptr;
        if (f && gb) init(f, gb);
    }

    chart.rdwr(file);
    scroll_info.rdwr(file);
    sint32 tab = switch_mode.get_active_tab_index();
    file->rdwr_long(tab);
    // A tab outside the panel shows the first one.
    if (file->is_loading())
        switch_mode.set_active_tab_index(tab >= 0 && tab < switch_mode.get_count() ? tab : 0);

    if (file->is_loading()) {
        if (!fab) {
            // The window may no longer exist after this call, so the function returns without
            // touching a member.
            destroy_win(this);
            return;
        }
        reset_min_windowsize();
        set_windowsize(scr_size((scr_coord_val)w, (scr_coord_val)h));
        // Opened under the restore kind; the factory finds its window under its own address.
        win_set_magic(this, (ptrdiff_t)fab);
    }
}
