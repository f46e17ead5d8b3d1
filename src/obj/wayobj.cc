/*
 * Keeps the way-object types by name with their build tools, and places, draws, loads and removes
 * the objects laid along ways. extend_wayobj adds a new object to its ground, finish_rd
 * electrifies the way and books maintenance, and calc_image fits directions, slope and diagonal
 * form; the destructor undoes finish_rd and detaches the neighbours. Adjoining objects point at
 * each other by direction bits, so a change on one tile recomputes others under one recursive
 * mutex. An object that finds no way meanwhile waits in a queue. Take an object off its ground
 * before deleting it, or the destructor leaves way and neighbours unchanged.
 */
#include "obj/wayobj.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "boden/grund.h"
#include "bauer/builder_tool_menu.h"
#include "boden/wege/weg.h"
#include "dataobj/loadsave.h"
#include "dataobj/objlist.h"
#include "dataobj/translator.h"
#include "descriptor/bridge_desc.h"
#include "descriptor/skin_desc.h"
#include "descriptor/tunnel_desc.h"
#include "descriptor/way_desc.h"
#include "descriptor/way_obj_desc.h"
#include "gui/tool_selector.h"
#include "jordebug.h"
#include "jortool.h"
#include "jortool_build_wayobj.h"
#include "jorworld.h"
#include "obj/bruecke.h"
#include "obj/tunnel.h"
#include "player/jorplay.h"
#include "tpl/stringhashtable_tpl.h"
#include "utils/jorrandom.h"
#include "jorteardown.h"

const way_obj_desc_t* wayobj_t::default_oberleitung = nullptr;

namespace {
// A function-local static is built on first use, so types can be registered without regard to the
// order in which globals are initialised.
stringhashtable_tpl<const way_obj_desc_t*>& table() {
    static stringhashtable_tpl<const way_obj_desc_t*> t;
    return t;
}

// Recursive: an image calculation recomputes the neighbours' objects while holding it.
std::recursive_mutex wayobj_calc_image_mutex;
// Set while the neighbours of a diagonal object are recomputed.
int rekursion = 0;
// Depth of image calculations and neighbour updates in progress; objects that lose their way
// inside are queued instead of deleted, since a caller further out may still hold them.
int nesting = 0;
// Holds plain pointers. The destructor takes its object out again, so an entry does not outlive
// its object while the world is running.
vector_tpl<wayobj_t*> orphans;

// Counts one level of calculation while alive; the outermost one clears the queue.
struct nesting_scope_t {
    // As a member the lock is taken before the constructor body and released after the destructor
    // body, so both changes of nesting and the clearing of the queue happen under it.
    std::lock_guard<std::recursive_mutex> lock{wayobj_calc_image_mutex};
    nesting_scope_t() { nesting++; }
    ~nesting_scope_t() {
        // In interactive random mode the queue is left as it is and waits for a later outermost
        // calculation or a direct call of remove_orphans.
        if (--nesting == 0 && !orphans.empty() && !(get_random_mode() & INTERACTIVE_RANDOM))
            wayobj_t::remove_orphans();
    }
};

// Whether the type has diagonal images; the pak format tells by its first slope images.
bool has_diagonal_image(const way_obj_desc_t* d) {
    return d->get_front_slope_image_id(0) != IMG_EMPTY || d->get_back_slope_image_id(0) != IMG_EMPTY;
}

// Tram objects follow ways that are looked up as track; other types name their way directly. The
// object itself is still searched under its own type.
waytype_t search_type(waytype_t wt) {
    return wt == tram_wt ? track_wt : wt;
}

wayobj_t* wayobj_on(const grund_t* gr, waytype_t wt) {
    return gr ? static_cast<wayobj_t*>(gr->get_wayobj(wt)) : nullptr;
}

// The way object of type wt on the neighbour of gr in direction d, connected by that way.
wayobj_t* neighbour_wayobj(const grund_t* gr, ribi_t::ribi d, waytype_t wt) {
    grund_t* to = nullptr;
    if (!gr || !gr->get_neighbour(to, search_type(wt), d)) return nullptr;
    return wayobj_on(to, wt);
}

// The speed a way has without an overhead line: a city road 50, inside a tunnel or on a
// bridge that structure's, else its own type's.
sint32 speed_without_line(const grund_t* gr, const weg_t* weg) {
    // The order decides: a road with a sidewalk gets 50 even inside a tunnel or on a bridge.
    if (weg->hat_gehweg()) return 50;
    if (gr->ist_tunnel()) {
        if (const tunnel_t* t = static_cast<const tunnel_t*>(gr->suche_obj(obj_t::tunnel));
            t && t->get_desc())
            return t->get_desc()->get_topspeed();
    }
    if (gr->ist_bruecke()) {
        if (const bruecke_t* b = static_cast<const bruecke_t*>(gr->suche_obj(obj_t::bruecke));
            b && b->get_desc())
            return b->get_desc()->get_topspeed();
    }
    // A way without a type offers no other figure, so its present limit stays, even if a line had
    // lowered it.
    return weg->get_desc() ? weg->get_desc()->get_topspeed() : weg->get_max_speed();
}

// Returning null drops the record. With no desc the destructor stops early, so neither maintenance
// nor a way is touched for an object that was never placed.
obj_t* load_wayobj(loadsave_t* file) {
    wayobj_t* w = new wayobj_t(file);
    if (!w->get_desc()) {
        w->set_flag(obj_t::not_on_map);
        delete w;
        return nullptr;
    }
    return w;
}
} // namespace

// ---------------------------------------------------------------- registry

bool wayobj_t::register_desc(way_obj_desc_t* desc) {
    // The replaced type stays allocated: objects on the map may still point at it.
    if (const way_obj_desc_t* old = table().remove(desc->get_name())) {
        dbg->doubled("wayobj", desc->get_name());
        // The old tool must leave the general tool list before it is deleted, or the list would
        // keep a dangling pointer.
        if (tool_t* tool = old->get_builder()) {
            tool_t::general_tool.remove(tool);
            const_cast<way_obj_desc_t*>(old)->set_builder(nullptr);
            delete tool;
        }
    }
    desc->set_builder(nullptr);
    const skin_desc_t* cursor = desc->get_cursor();
    // A type lacking a second cursor image stays usable for savegames and lookups, but gets no
    // tool and so does not appear in fill_menu. Image 1 becomes the icon, image 0 the cursor.
    if (cursor && cursor->get_count() >= 2 && cursor->get_image_id(1) != IMG_EMPTY) {
        tool_build_wayobj_t* tool = new tool_build_wayobj_t();
        tool->icon = cursor->get_image_id(1);
        tool->cursor = cursor->get_image_id(0);
        tool->set_default_param(desc->get_name());
        tool_t::general_tool.append(tool);
        desc->set_builder(tool);
    }
    if (table().get(desc->get_name())) dbg->error("hashtable_tpl::put", "Duplicate hash!");
    table().put(desc->get_name(), desc);
    dbg->message("wayobj_t::register_desc()", "%s", desc->get_name());
    return true;
}

bool wayobj_t::successfully_loaded() {
    if (table().empty()) {
        dbg->warning("wayobj_t::successfully_loaded()", "No obj found - may crash when loading catenary.");
    }
    default_oberleitung = nullptr;
    for (const auto& entry : table()) {
        const way_obj_desc_t* desc = entry.value;
        if (desc->get_own_wtyp() != overheadlines_wt || desc->get_waytype() != track_wt) continue;
        // The strict comparison keeps the first of several equally fast lines, so the choice then
        // depends on the order of the registry.
        if (!default_oberleitung || desc->get_topspeed() > default_oberleitung->get_topspeed()) {
            default_oberleitung = desc;
        }
    }
    return true;
}

const way_obj_desc_t* wayobj_t::find_desc(const char* name) {
    return name ? table().get(name) : nullptr;
}

const way_obj_desc_t* wayobj_t::get_overhead_line(waytype_t wt, uint16 time) {
    for (const auto& entry : table()) {
        const way_obj_desc_t* desc = entry.value;
        if (desc->get_waytype() != wt || desc->get_own_wtyp() != overheadlines_wt) continue;
        // The introduction month counts as available, the retirement month no longer does.
        if (time == 0 || (desc->get_intro_year_month() <= time && time < desc->get_retire_year_month()))
            return desc;
    }
    return nullptr;
}

// The descriptors themselves are not freed here, only the tools made by register_desc.
void wayobj_t::clear_descs() {
    for (const auto& entry : table()) {
        if (tool_t* tool = entry.value->get_builder()) {
            tool_t::general_tool.remove(tool);
            const_cast<way_obj_desc_t*>(entry.value)->set_builder(nullptr);
            delete tool;
        }
    }
    table().clear();
    default_oberleitung = nullptr;
}

// The name settles ties, which makes the order independent of how the hash table happens to be
// laid out.
bool wayobj_t::compare_wayobj_desc(const way_obj_desc_t* a, const way_obj_desc_t* b) {
    if (a->get_wtyp() != b->get_wtyp()) return a->get_wtyp() < b->get_wtyp();
    if (a->get_topspeed() != b->get_topspeed()) return a->get_topspeed() < b->get_topspeed();
    return strcmp(a->get_name(), b->get_name()) < 0;
}

void wayobj_t::fill_menu(tool_selector_t* selector, waytype_t wtyp, sint16) {
    if (!builder_tool_menu::tool_allowed(uint16(int(tool_t::TOOL_BUILD_WAYOBJ) | tool_t::GENERAL_TOOL), wtyp))
        return;
    // Without a world the month is 0.
    const uint16 time = welt ? welt->get_timeline_year_month() : 0;
    vector_tpl<const way_obj_desc_t*> matching;
    for (const auto& entry : table()) {
        const way_obj_desc_t* desc = entry.value;
        if (!desc->is_available(time)) continue;
        dbg->message("wayobj_t::fill_menu()", "try to add %s(%p)", desc->get_name(), (const void*)desc);
        // The builder is tested here because the second loop hands it to the selector unchecked.
        if (desc->get_builder() && desc->get_waytype() == wtyp) matching.append(desc);
    }
    std::stable_sort(matching.begin(), matching.end(), compare_wayobj_desc);
    for (const way_obj_desc_t* desc : matching) selector->add_tool_selector(desc->get_builder());
}

void wayobj_t::register_loader() {
    objlist_t::register_loader(obj_t::wayobj, load_wayobj);
}

// ---------------------------------------------------------------- the object

wayobj_t::wayobj_t(koord3d pos, player_t* owner, ribi_t::ribi d, const way_obj_desc_t* desc)
    : obj_no_info_t(pos), desc(desc), diagonal(0), hang(0), nw(0), dir(d & 127) {
    set_owner(owner);
}

// dir starts as unknown and is replaced when the record carries directions; otherwise finish_rd
// takes them from the way.
wayobj_t::wayobj_t(loadsave_t* file) : obj_no_info_t(), diagonal(0), hang(0), nw(0), dir(dir_unknown) {
    rdwr(file);
}

waytype_t wayobj_t::get_waytype() const {
    return desc ? desc->get_waytype() : invalid_wt;
}

// The result is null for a missing ground, a missing type or a ground without the matching way, so
// callers need a single test.
weg_t* wayobj_t::followed_way(const grund_t* gr) const {
    if (!gr || !desc) return nullptr;
    return gr->get_weg(search_type(desc->get_waytype()));
}

// Undoes what finish_rd did, but charges no price: that is the job of cleanup, which must be
// called separately and beforehand.
wayobj_t::~wayobj_t() {
    // While the whole world is torn down, neighbours, ways and the queue may already be gone, so
    // nothing is touched.
    if (world_teardown_t::active()) return;
    std::lock_guard<std::recursive_mutex> lock(wayobj_calc_image_mutex);
    orphans.remove(this);
    // An object dropped before it was placed (a refused savegame record) changed nothing.
    if (!desc || !placed) return;
    // Comes before the ground test, so the maintenance is returned even when the ground is going
    // too.
    player_t::add_maintenance(get_owner(), -desc->get_maintenance(), desc->get_waytype());
    grund_t* gr = welt && !welt->is_destroying() ? welt->lookup(get_pos()) : nullptr;
    // A ground that still lists this object is being destroyed with its ways: leave it alone.
    if (!gr || gr->obj_ist_da(this)) return;
    if (desc->get_own_wtyp() == overheadlines_wt) {
        weg_t* weg = followed_way(gr);
        if (weg) {
            auto restore = [gr](weg_t* w) {
                w->set_electrify(false);
                w->set_max_speed(speed_without_line(gr, w));
            };
            restore(weg);
            // An object for any way type electrified both ways of a crossing in finish_rd, so both
            // are restored.
            if (desc->get_waytype() == any_wt && gr->has_two_ways()) {
                if (weg_t* second = gr->get_weg_nr(1); second && second != weg) restore(second);
            }
        } else {
            dbg->warning("wayobj_t::~wayobj_t()", "ground was not a way!");
        }
    }
    mark_image_dirty(get_front_image(), 0);
    mark_image_dirty(get_image(), 0);
    // Neighbours that lose their way meanwhile are queued, not deleted under our feet.
    nesting++;
    for (ribi_t::ribi d : ribi_t::nsew) {
        if (!(dir & d)) continue;
        wayobj_t* next = neighbour_wayobj(gr, d, desc->get_waytype());
        if (!next) continue;
        // The area is marked before and after the recalculation, since the old and the new image
        // may cover different pixels.
        next->mark_image_dirty(next->get_image(), 0);
        next->mark_image_dirty(next->get_front_image(), 0);
        // The link back to this tile has to go before calc_image, which reads dir to decide on the
        // diagonal form.
        next->dir = next->dir & ~ribi_t::backward(d);
        next->calc_image();
        if (orphans.is_contained(next)) continue;
        next->mark_image_dirty(next->get_image(), 0);
        next->mark_image_dirty(next->get_front_image(), 0);
        next->set_flag(dirty);
    }
    // Lowers the depth without clearing the queue, so orphans found here wait for the next
    // outermost calculation or for a loop in remove_orphans that is already running.
    nesting--;
}

// extend_wayobj deletes a replaced object without calling this, so a replacement costs the new
// price but no removal.
void wayobj_t::cleanup(player_t* player) {
    if (desc)
        player_t::book_construction_costs(player, -desc->get_price(), get_pos().get_2d(),
                                          desc->get_waytype());
}

const char* wayobj_t::is_deletable(const player_t* p) {
    if (get_player_nr() == 1) return nullptr;
    return obj_t::is_deletable(p);
}

void wayobj_t::rotate90() {
    obj_t::rotate90();
    hang = slope_t::rotate90((slope_t::type)hang) & 127;
    // The unknown marker has all seven bits set and is no direction set, so it must survive the
    // turn unchanged for finish_rd to recognise it.
    if (dir != dir_unknown) dir = ribi_t::rotate90(dir) & 127;
}

// The object may be queued for removal afterwards if its way is gone; extend_wayobj therefore
// checks orphans after calling this.
void wayobj_t::set_dir(ribi_t::ribi d) {
    dir = d & 127;
    calc_image();
}

// Slope goes before diagonal, and diagonal before the plain directions. A case without an image
// yields IMG_EMPTY instead of falling through to the next one.
image_id wayobj_t::layer_image(bool front) const {
    if (!desc) return IMG_EMPTY;
    if (hang != 0) {
        const int i = way_desc_t::slope_list_index((slope_t::type)hang);
        if (i < 0) return IMG_EMPTY;
        auto slope_image = [&](int k) {
            return front ? desc->get_front_slope_image_id((uint16)k)
                         : desc->get_back_slope_image_id((uint16)k);
        };
        image_id img = slope_image(i);
        // Indices from 4 upwards fall back to the image four places lower when their own is empty:
        // index 5 tries 5, then 1.
        if (img == IMG_EMPTY && i >= 4) img = slope_image(i - 4);
        return img;
    }
    if (diagonal) {
        // These four bends are the ones with a diagonal image. The division below maps 3, 6, 9 and
        // 12 to the indices 0, 1, 2 and 3.
        if (dir != 3 && dir != 6 && dir != 9 && dir != 12) return IMG_EMPTY;
        const uint16 k = (uint16)(dir / 3 - 1);
        return front ? desc->get_front_diagonal_image_id(k) : desc->get_back_diagonal_image_id(k);
    }
    // Plain images exist for the 16 direction sets 0 to 15; this also catches dir_unknown (127).
    if (dir > 15) return IMG_EMPTY;
    return front ? desc->get_front_image_id(dir) : desc->get_back_image_id(dir);
}

image_id wayobj_t::get_image() const {
    return layer_image(false);
}

image_id wayobj_t::get_front_image() const {
    return layer_image(true);
}

ribi_t::ribi wayobj_t::find_next_ribi(const grund_t* start, ribi_t::ribi d, waytype_t wt) {
    const wayobj_t* w = neighbour_wayobj(start, d, wt);
    return w ? w->get_dir() : (ribi_t::ribi)ribi_t::none;
}

// Trims the directions to those of the way, takes over its slope, then compares the neighbours to
// choose the diagonal form. The scope keeps this object alive to the end of the body, but it may
// be deleted as the scope closes.
void wayobj_t::calc_image() {
    nesting_scope_t scope;
    grund_t* gr = welt ? welt->lookup(get_pos()) : nullptr;
    // Reset before the early returns, so that an object without ground or type does not keep an
    // outdated diagonal form.
    diagonal = 0;
    if (!gr || !desc) return;
    weg_t* weg = followed_way(gr);
    if (!weg) {
        // One entry per object is enough, however often a calculation comes past it.
        if (!orphans.is_contained(this)) {
            dbg->error("wayobj_t::calc_image()", "without way at (%s)", get_pos().get_str());
            orphans.append(this);
        }
        return; // the scope's end removes this object when nothing further out holds it
    }
    const waytype_t wt = desc->get_waytype();
    ribi_t::ribi second = 0;
    // On a crossing an object for any way type may run along both ways, so the directions of the
    // second one are allowed as well.
    if (wt == any_wt && gr->has_two_ways()) {
        if (const weg_t* w1 = gr->get_weg_nr(1)) second = w1->get_ribi_unmasked();
    }
    set_yoff((sint8)-gr->get_weg_yoff());
    // The object can't point where no way leads: directions 7 on a way with 5 become 5. Callers
    // may therefore add directions freely and let this line trim them.
    if (dir != dir_unknown) dir = dir & (weg->get_ribi_unmasked() | second);
    hang = gr->get_weg_hang() & 127;

    const ribi_t::ribi d = dir;
    if (hang == 0 && d < 16 && ribi_t::is_bend(d) && has_diagonal_image(desc)) {
        // Intersecting the bend with itself turned right and turned left leaves its two single
        // arms, one in a and one in b.
        const ribi_t::ribi a = d & ribi_t::rotate90(d);
        const ribi_t::ribi b = d & ribi_t::rotate90l(d);
        const ribi_t::ribi p = find_next_ribi(gr, a, wt);
        const ribi_t::ribi q = find_next_ribi(gr, b, wt);
        const ribi_t::ribi back = ribi_t::backward(d);
        // One arm must lead to exactly the opposite bend, as in a staircase of bends, and neither
        // neighbour may have the shape that rules it out. A missing neighbour counts as 0 and
        // matches none of these, so one fitting neighbour is enough.
        diagonal = (p == back || q == back) && p != ribi_t::rotate90l(d) && q != ribi_t::rotate90(d);
    }
    if (diagonal) {
        // The neighbours' form depends on this bend too. The flag stops them from recomputing
        // their own neighbours in turn, which would otherwise run back and forth along the line.
        if (rekursion == 0) {
            rekursion = 1;
            for (ribi_t::ribi n : ribi_t::nsew) {
                if (wayobj_t* w = neighbour_wayobj(gr, n, wt)) w->calc_image();
            }
            rekursion = 0;
        }
        const uint16 k = (uint16)(d / 3 - 1);
        // has_diagonal_image looked at the slope images alone, so the image for this particular
        // bend can still be missing; the plain image is used then.
        if (desc->get_front_diagonal_image_id(k) == IMG_EMPTY &&
            desc->get_back_diagonal_image_id(k) == IMG_EMPTY)
            diagonal = 0;
    }
}

void wayobj_t::forget_orphans() {
    std::lock_guard<std::recursive_mutex> lock(wayobj_calc_image_mutex);
    orphans.clear();
}

void wayobj_t::remove_orphans() {
    std::lock_guard<std::recursive_mutex> lock(wayobj_calc_image_mutex);
    // Deleting an object recalculates its neighbours. The raised depth keeps those calculations
    // from starting a second clearing inside this loop, which picks up whatever they append.
    nesting++;
    while (!orphans.empty()) {
        wayobj_t* o = orphans.back();
        // Popped before the deletion, because that may append further orphans behind it.
        orphans.pop_back();
        grund_t* gr = welt ? welt->lookup(o->get_pos()) : nullptr;
        // Only an object still on its ground and still without way goes.
        if (!gr || !gr->obj_ist_da(o) || o->followed_way(gr)) continue;
        // The order matters: cleanup needs the owner and position, and the ground must let go of
        // the object before delete, or the destructor would skip the way and the neighbours.
        o->cleanup(o->get_owner());
        gr->obj_remove(o);
        delete o;
        gr->set_flag(grund_t::dirty);
    }
    nesting--;
}

// Runs after loading and also for a new object from extend_wayobj. Repeated calls electrify again
// but book the maintenance once, thanks to placed.
void wayobj_t::finish_rd() {
    grund_t* gr = welt ? welt->lookup(get_pos()) : nullptr;
    weg_t* weg = followed_way(gr);
    // Without a way all directions are assumed; calc_image later trims them or queues the object.
    if (dir == dir_unknown) dir = weg ? weg->get_ribi_unmasked() : (ribi_t::ribi)ribi_t::all;
    if (!desc) return;
    if (desc->get_own_wtyp() == overheadlines_wt) {
        if (weg) {
            const sint32 top = desc->get_topspeed();
            auto electrify = [top](weg_t* w) {
                w->set_electrify(true);
                // A line lowers the limit but never raises it: with a line for 120, a way at 160
                // drops to 120 and one at 80 stays at 80.
                if (w->get_max_speed() > top) w->set_max_speed(top);
            };
            electrify(weg);
            if (desc->get_waytype() == any_wt && gr->has_two_ways()) {
                if (weg_t* second = gr->get_weg_nr(1); second && second != weg) electrify(second);
            }
        } else {
            dbg->warning("wayobj_t::finish_rd()", "ground was not a way!");
        }
    }
    if (placed) return;
    placed = true;
    player_t::add_maintenance(get_owner(), desc->get_maintenance(), desc->get_waytype());
}

void wayobj_t::rdwr(loadsave_t* file) {
    file->start_tag("wayobj_t");
    obj_t::rdwr(file);
    // Records before 89.0 hold neither directions nor a type name. They get the default line, and
    // their directions follow in finish_rd.
    if (file->is_version_atleast(89, 0)) {
        uint8 d = dir;
        file->rdwr_byte(d);
        if (file->is_saving()) {
            const char* name = desc ? desc->get_name() : "";
            file->rdwr_str(name);
        } else {
            dir = d & 127;
            char name[128] = {};
            file->rdwr_str(name, sizeof(name));
            desc = find_desc(name);
            // The exact name has precedence; the compatibility name is tried when that fails.
            if (!desc) desc = find_desc(translator::compatibility_name(name));
            if (!desc && !file->is_error()) {
                // Leaving out the first letter lets \"Catenary\" and \"catenary\" both match.
                // Other unknown names keep a null desc, and load_wayobj then drops the object.
                if (default_oberleitung &&
                    (strstr(name, "atenary") || strstr(name, "electri") || strstr(name, "power"))) {
                    desc = default_oberleitung;
                }
                if (desc) {
                    dbg->warning("wayobj_t::rwdr", "wayobj %s at %d,%d replaced by %s", name, get_pos().x,
                                 get_pos().y, desc->get_name());
                } else {
                    dbg->warning("wayobj_t::rwdr",
                                 "description %s for wayobj_t at %d,%d not found, will be removed!", name,
                                 get_pos().x, get_pos().y);
                    if (welt) welt->add_missing_paks(name, karte_t::MISSING_WAYOBJ);
                }
            }
        }
    } else if (file->is_loading()) {
        dir = dir_unknown;
        desc = default_oberleitung;
    }
    file->end_tag("wayobj_t");
}

// ---------------------------------------------------------------- placing

void wayobj_t::extend_wayobj(koord3d pos, player_t* owner, ribi_t::ribi d, const way_obj_desc_t* desc,
                             bool keep_existing_faster_way) {
    grund_t* gr = welt ? welt->lookup(pos) : nullptr;
    if (!gr || !desc) return;
    // From here on, objects that get queued stay allocated until the function returns, so e, w and
    // next can be used after their calculations.
    nesting_scope_t scope;
    const waytype_t wt = desc->get_waytype();
    // Nothing to follow: the object would remove itself at once.
    if (!gr->get_weg(search_type(wt))) return;
    if (wayobj_t* e = wayobj_on(gr, wt)) {
        // Owners may share: the same company, no company acting, or the public company's line.
        const bool may_replace =
            !owner || e->get_player_nr() == 1 || e->get_player_nr() == owner->get_player_nr();
        if ((e->get_desc()->get_topspeed() >= desc->get_topspeed() && keep_existing_faster_way) ||
            !may_replace || e->get_desc() == desc) {
            // Keeping the existing object costs nothing; it merely gains the new directions, as
            // far as the way has them.
            e->set_dir(e->get_dir() | d);
            if (orphans.is_contained(e)) return;
            e->mark_image_dirty(e->get_image(), 0);
            e->mark_image_dirty(e->get_front_image(), 0);
            e->set_flag(obj_t::dirty);
            return;
        }
        // The old directions must be read before the deletion so that the new object continues the
        // same line.
        d |= e->get_dir();
        gr->set_flag(grund_t::dirty);
        // Taken off the ground first, so that the destructor resets the way's speed before
        // finish_rd applies the new limit.
        gr->obj_remove(e);
        delete e;
    }
    wayobj_t* w = new wayobj_t(pos, owner, d, desc);
    gr->obj_add(w);
    w->finish_rd();
    w->calc_image();
    if (orphans.is_contained(w)) return; // no way here: it goes with the scope
    w->mark_image_dirty(w->get_front_image(), 0);
    w->mark_image_dirty(w->get_image(), 0);
    w->set_flag(obj_t::dirty);
    // Booked after the orphan check, so an object without a way is not paid for.
    player_t::book_construction_costs(owner, -desc->get_price(), pos.get_2d(), wt);

    // Connects in each direction where a joined way carries such an object, not just in those
    // asked for by the caller. A link that is missing on either side is completed on both.
    for (ribi_t::ribi n : ribi_t::nsew) {
        wayobj_t* next = neighbour_wayobj(gr, n, wt);
        // A replaced line detached its neighbours: those links are made again too.
        if (!next || ((w->get_dir() & n) && (next->get_dir() & ribi_t::backward(n)))) continue;
        next->set_dir(next->get_dir() | ribi_t::backward(n));
        w->set_dir(w->get_dir() | n);
        if (!orphans.is_contained(next)) {
            next->mark_image_dirty(next->get_front_image(), 0);
            next->mark_image_dirty(next->get_image(), 0);
        }
        w->mark_image_dirty(w->get_front_image(), 0);
        w->mark_image_dirty(w->get_image(), 0);
    }
}
