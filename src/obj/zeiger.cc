/*
 * Moves and redraws a marker on the map by taking back what the old state marked before showing
 * the new one. change_pos, set_area and the image setters share this order, because unmarking
 * reads the position, offset and images that are about to be overwritten. Without a world, or at
 * koord3d::invalid, the fields still change but no tiles are marked. Deletion takes the marker off
 * its ground's object list unless not_on_map is set.
 */
#include "obj/zeiger.h"

#include "boden/grund.h"
#include "dataobj/objlist.h"
#include "dataobj/environment.h"
#include "display/image_store.h"
#include "display/viewport.h"
#include "jorhalt.h"
#include "jorworld.h"
#include "jorteardown.h"

namespace {

obj_t* load_zeiger(loadsave_t* file) {
    return new zeiger_t(file);
}

} // namespace

void zeiger_t::register_loader() {
    objlist_t::register_loader(obj_t::zeiger, load_zeiger);
}

zeiger_t::zeiger_t(koord3d pos, player_t* owner) : obj_no_info_t(pos) {
    set_owner(owner);
}

zeiger_t::zeiger_t(loadsave_t* file) : obj_no_info_t(), ground_owned(true) {
    rdwr(file);
}

zeiger_t::~zeiger_t() {
    // While the world itself is being torn down no ground is looked up any more; the marker just
    // goes.
    if (world_teardown_t::active()) return;
    // A cursor usually stands on no object list; a marker that does leaves it here, so the
    // base class need not search the map for it.
    if (welt && !get_flag(not_on_map)) {
        if (grund_t* gr = welt->lookup(get_pos())) gr->obj_remove(this);
    }
    set_flag(not_on_map);
}

grund_t* zeiger_t::ground_at(koord3d k) {
    const karte_t* w = karte_t::world;
    if (!w) return nullptr;
    grund_t* gr = w->lookup(k);
    return gr ? gr : w->lookup_kartenboden(k.get_2d());
}

void zeiger_t::mark_image_areas_dirty() const {
    const karte_t* w = karte_t::world;
    if (!w || !w->get_viewport() || get_pos() == koord3d::invalid) return;
    const scr_coord sc = w->get_viewport()->get_screen_coord(get_pos(), koord(get_xoff(), get_yoff()));
    display_mark_img_dirty(image, sc.x, sc.y);
    display_mark_img_dirty(foreground_image, sc.x, sc.y);
}

void zeiger_t::change_pos(koord3d k) {
    if (k == get_pos()) return;
    karte_t* w = welt;
    const koord3d old = get_pos();
    if (w && old != koord3d::invalid) {
        if (const grund_t* gr = ground_at(old)) {
            if (halthandle_t halt = gr->get_halt(); halt.is_bound()) halt->mark_unmark_coverage(false);
            w->mark_area(koord3d(old.x - offset.x, old.y - offset.y, old.z), area, false);
        }
        // A cursor leaving the last column or row also has the background redrawn; on a map 64
        // tiles wide this starts at x = 63.
        if (old.x >= w->get_size().x - 1 || old.y >= w->get_size().y - 1) w->set_background_dirty();
    }
    // Has to run before set_pos, since the dirty area is computed from get_pos().
    mark_image_areas_dirty();
    set_flag(dirty);
    set_pos(k);
    if (w && get_yoff() == TILE_MODE_YOFF && k != koord3d::invalid) {
        if (const grund_t* gr = ground_at(k)) {
            if (halthandle_t halt = gr->get_halt(); halt.is_bound() && env_t::station_coverage_show) {
                halt->mark_unmark_coverage(true);
            }
            w->mark_area(koord3d(k.x - offset.x, k.y - offset.y, k.z), area, true);
        }
    }
}

void zeiger_t::set_image(image_id img) {
    mark_image_areas_dirty();
    image = img;
    mark_image_areas_dirty();
}

void zeiger_t::set_foreground_image(image_id img) {
    mark_image_areas_dirty();
    foreground_image = img;
    mark_image_areas_dirty();
}

void zeiger_t::set_area(koord new_area, bool center, koord new_offset) {
    // The offset counts from the rectangle's corner to the cursor: a centred 3x3 area gives 3 / 2
    // = 1, so a cursor at (10,10) marks from (9,9).
    const koord o = center ? koord((sint16)(new_area.x / 2), (sint16)(new_area.y / 2)) : new_offset;
    if (new_area == area && o == offset) return;
    const koord3d p = get_pos();
    // A cursor off the map marks nothing: its rectangle would reach into the corner tiles.
    const bool on_map = welt && p != koord3d::invalid;
    if (on_map) welt->mark_area(koord3d(p.x - offset.x, p.y - offset.y, p.z), area, false);
    area = new_area;
    offset = o;
    if (on_map) welt->mark_area(koord3d(p.x - offset.x, p.y - offset.y, p.z), area, true);
}
