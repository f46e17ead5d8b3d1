/*
 * Keeps the objects of one ground in drawing order and carries them to and from a savegame. A
 * single object sits in obj.one; while capacity exceeds one, obj.some points to an array instead,
 * so code has to look at capacity before touching either. add() finds a place by a priority per
 * type, then by lane, offset or waytype. Loading picks a loader from a table filled at program
 * start, checks the object it built and hands it to add_in_saved_order(). remove() and
 * remove_last() only take a pointer out, while loesche_alle(), check_season() and the destructor
 * also dispose of objects.
 */
#include "dataobj/objlist.h"

#include <cstring>
#include <typeinfo>

#include "dataobj/environment.h"
#include "dataobj/freelist.h"
#include "dataobj/loadsave.h"
#include "jordebug.h"
#include "jordepot.h"
#include "jormem.h"
#include "obj/baum.h"
#include "obj/bruecke.h"
#include "obj/crossing.h"
#include "obj/gebaeude.h"
#include "obj/groundobj.h"
#include "obj/label.h"
#include "obj/leitung2.h"
#include "obj/pillar.h"
#include "obj/roadsign.h"
#include "obj/tunnel.h"
#include "obj/wayobj.h"
#include "obj/wolke.h"
#include "obj/zeiger.h"
#include "vehicle/movingobj.h"
#include "vehicle/pedestrian.h"
#include "vehicle/private_car.h"
#include "tpl/vector_tpl.h"
#include "vehicle/jorvehicle.h"

namespace {

// Drawing priority by object type; lower comes first.
struct priority_table_t {
    uint8 pri[256];
    priority_table_t() {
        // A type without an entry below keeps 255 and so sorts behind every listed one.
        memset(pri, 255, sizeof(pri));
        pri[obj_t::way] = 0;
        for (int t : {12, 13, 14, 21, 22, 23, 24, 31, 29, 30}) pri[t] = 1;
        pri[obj_t::bruecke] = pri[obj_t::tunnel] = 2;
        pri[6] = pri[obj_t::gebaeude] = pri[obj_t::field] = 3;
        pri[obj_t::pumpe] = pri[obj_t::senke] = 4;
        pri[obj_t::raucher] = 5;
        pri[obj_t::signal] = pri[obj_t::roadsign] = 6;
        pri[obj_t::pillar] = 7;
        pri[obj_t::wayobj] = 8;
        pri[obj_t::label] = 9;
        pri[obj_t::baum] = 50;
        // Exactly 100 is the value that add() and add_in_saved_order() test for to place an object
        // as a vehicle with a lane. Types at 101 are sorted by priority alone.
        for (int t = 64; t <= 70; t++) pri[t] = 100;
        pri[obj_t::water_vehicle] = 100;
        pri[obj_t::air_vehicle] = pri[obj_t::movingobj] = 101;
        pri[obj_t::leitung] = 150;
        pri[obj_t::wolke] = pri[obj_t::sync_wolke] = pri[obj_t::async_wolke] = 200;
        pri[obj_t::zeiger] = 254;
    }
};
const priority_table_t type_to_pri;

uint8 priority(const obj_t* o) {
    return type_to_pri.pri[(uint8)o->get_typ()];
}

// True when tree a is drawn before tree b.
bool compare_trees(const obj_t* a, const obj_t* b) {
    // Equal y offsets are decided by falling x offset: at the same y, a tree with x offset 5 comes
    // before one with 3. Two trees with equal offsets are not before each other, which lets
    // sort_trees() keep their order.
    return a->get_yoff() < b->get_yoff() || (a->get_yoff() == b->get_yoff() && a->get_xoff() > b->get_xoff());
}

// The cast is unchecked, so the caller must know that the object is a vehicle_base_t, from its
// priority of 100 or from is_moving().
uint8 lane_of(const obj_t* o) {
    return static_cast<const vehicle_base_t*>(o)->get_disp_lane();
}

// Old objects that are read and thrown away at once.
class dummy_obj_t : public obj_t {
public:
    explicit dummy_obj_t(loadsave_t* file) {
        // The record has to be read although nothing is kept, because the next object's id follows
        // directly behind it in the stream.
        rdwr(file);
        set_flag(not_on_map);
    }
    typ get_typ() const override { return undefined; }
    image_id get_image() const override { return IMG_EMPTY; }
};

class async_wolke_t : public obj_t {
public:
    explicit async_wolke_t(loadsave_t* file) {
        obj_t::rdwr(file);
        // The old record holds one 32-bit value after the common object fields; it is read only to
        // get past it.
        uint32 dummy = 0;
        file->rdwr_long(dummy);
        set_flag(not_on_map);
    }
    typ get_typ() const override { return async_wolke; }
    image_id get_image() const override { return IMG_EMPTY; }
};

class raucher_t : public obj_t {
public:
    explicit raucher_t(loadsave_t* file) {
        obj_t::rdwr(file);
        // Must start as null: rdwr_str() frees the old text before it stores the malloc'ed one,
        // which is then released here with free().
        const char* s = nullptr;
        file->rdwr_str(s);
        free(const_cast<char*>(s));
        set_flag(not_on_map);
    }
    typ get_typ() const override { return raucher; }
    image_id get_image() const override { return IMG_EMPTY; }
};

// Indexed by the id that current_id() returns. An empty entry makes read_objects() fail the load.
// The table is defined before the flag below, so it is initialised before the registration fills
// it.
objlist_t::loader_t loaders[256] = {};

// The scenery kinds read their own records; named here so that every program that reads
// object lists links them.
const bool scenery_loaders_registered = [] {
    objlist_t::register_builtin_loaders();
    return true;
}();

// Old ids of kinds that are read by the current kind's loader.
sint16 current_id(sint16 id) {
    switch (id) {
    case 97:
        return obj_t::roadsign;
    case 98:
        return obj_t::pillar;
    case 99:
        return obj_t::airdepot;
    case 100:
        return obj_t::monoraildepot;
    case 101:
        return obj_t::tramdepot;
    case 41:
        return obj_t::road_user;
    case 42:
        return obj_t::pedestrian;
    default:
        return id;
    }
}

// The type a loaded object must have, or undefined when any type is taken.
obj_t::typ expected_type(sint16 id) {
    // The switch works on the translated id, so old and new numbers get the same check: id 97 must
    // yield a roadsign just as the current id does.
    const sint16 c = current_id(id);
    switch (c) {
    case obj_t::roadsign:
    case obj_t::pillar:
    case obj_t::airdepot:
    case obj_t::monoraildepot:
    case obj_t::tramdepot:
    case obj_t::road_user:
    case obj_t::pedestrian:
        return (obj_t::typ)c;
    default:
        return obj_t::undefined;
    }
}

// The object must not be in a list any more; the callers here pass objects that were never added
// or have just been removed.
void drop(obj_t* o) {
    o->set_flag(obj_t::not_on_map);
    delete o;
}

} // namespace

void objlist_t::register_builtin_loaders() {
    baum_t::register_loader();
    gebaeude_t::register_loader();
    groundobj_t::register_loader();
    label_t::register_loader();
    leitung_t::register_loader();
    roadsign_t::register_loader();
    crossing_t::register_loader();
    wolke_t::register_loader();
    bruecke_t::register_loader();
    pillar_t::register_loader();
    tunnel_t::register_loader();
    wayobj_t::register_loader();
    movingobj_t::register_loader();
    private_car_t::register_loader();
    pedestrian_t::register_loader();
    zeiger_t::register_loader();
    depot_t::register_loaders();
}

// Ids outside 0 to 255 are ignored, and a second registration for an id replaces the first.
void objlist_t::register_loader(sint16 id, loader_t loader) {
    if (id >= 0 && id < 256) loaders[id] = loader;
}

objlist_t::objlist_t() : capacity(0), top(0) {
    obj.one = nullptr;
}

objlist_t::~objlist_t() {
    for (uint8 i = 0; i < top; i++) {
        obj_t* o = bei(i);
        // The next object is fetched for writing because the following round sets a flag in it;
        // the test keeps the index inside the list.
        if (i + 1 < top) __builtin_prefetch(bei((uint8)(i + 1)), 1);
        o->set_flag(obj_t::not_on_map);
        // Objects with a managed lifecycle are only flagged as off the map; deleting them is not
        // the list's business.
        if (!o->has_managed_lifecycle()) delete o;
    }
    set_capacity(0);
}

// Up to 16 pointers come from the free list, larger arrays from xmalloc().
static obj_t** alloc_array(uint16 n) {
    if (n <= 16) return static_cast<obj_t**>(freelist_t::gimme_node(n * sizeof(obj_t*)));
    return static_cast<obj_t**>(xmalloc(n * sizeof(obj_t*)));
}

// n must be the capacity the array was allocated with, since it selects the allocator and gives
// the node size.
static void free_array(obj_t** a, uint16 n) {
    if (n <= 16)
        freelist_t::putback_node(n * sizeof(obj_t*), a);
    else
        guarded_free(a);
}

// Changes between the empty, single and array forms and carries the pointers over. It deletes no
// object, so with 0 the caller must have dealt with the objects before. Asking for less room than
// the list's top needs is fatal, except for 0.
void objlist_t::set_capacity(uint16 new_cap) {
    if (new_cap > MAX_OBJECTS) new_cap = MAX_OBJECTS;
    if (new_cap == 0) {
        if (capacity > 1) free_array(obj.some, capacity);
        obj.one = nullptr;
        capacity = top = 0;
    } else if (new_cap == 1) {
        if (top >= 2) dbg->fatal("objlist_t::set_capacity()", "top<2");
        if (capacity > 1) {
            // The pointer is taken out before the array is released, then becomes the single
            // object.
            obj_t* o = top ? obj.some[0] : nullptr;
            free_array(obj.some, capacity);
            obj.one = o;
        }
        // An empty list falls back to 0, so a capacity of 1 means that obj.one holds an object.
        // get_convoi_vehicle() relies on this and does not test for null.
        capacity = top ? 1 : 0;
    } else if (capacity <= 1) {
        if (top > 1) dbg->fatal("objlist_t::set_capacity()", "top<=1");
        obj_t** a = alloc_array(new_cap);
        memset(a, 0, new_cap * sizeof(obj_t*));
        // Read before obj.some is assigned, as the single pointer becomes the first array element.
        if (top == 1) a[0] = obj.one;
        obj.some = a;
        capacity = (uint8)new_cap;
    } else {
        if (top > new_cap) dbg->fatal("objlist_t::set_capacity()", "top<=new_cap");
        obj_t** a = alloc_array(new_cap);
        memset(a, 0, new_cap * sizeof(obj_t*));
        memcpy(a, obj.some, top * sizeof(obj_t*));
        free_array(obj.some, capacity);
        obj.some = a;
        capacity = (uint8)new_cap;
    }
}

bool objlist_t::grow_capacity() {
    // Nothing to allocate: add() stores the first object in obj.one without an array.
    if (capacity == 0) return true;
    // Two objects share a ground far more often than three or four: an array of two saves
    // the slack of a bigger one on each of them.
    if (capacity <= 2) {
        set_capacity(capacity * 2);
        return true;
    }
    if (capacity >= MAX_OBJECTS) return false;
    // Capacities run 1, 2, 4, 8, 12, 16 and so on in steps of four, cut off at MAX_OBJECTS. At
    // that limit the answer is false and the list stays as it is.
    set_capacity(capacity + 4 > MAX_OBJECTS ? MAX_OBJECTS : capacity + 4);
    return true;
}

void objlist_t::shrink_capacity(uint8 o_top) {
    // Only a large array with few objects left is given up: capacity 20 with 3 left becomes 3,
    // while 16 stays 16. With 1 left the object returns to obj.one, and with 0 the array is freed.
    if (capacity > 16 && o_top < 5) set_capacity(o_top);
}

// Needs the array form with a free slot and pos not above top. With top 3 and pos 1, two pointers
// move up before the new one is stored.
void objlist_t::intern_insert_at(obj_t* new_obj, uint8 pos) {
    memmove(obj.some + pos + 1, obj.some + pos, (top - pos) * sizeof(obj_t*));
    obj.some[pos] = new_obj;
    top++;
}

// Vehicles are kept by rising lane, and the direction decides on which side of its own lane's
// group a new one goes. For lanes 1, 2, 2, 3 and a new vehicle of lane 2, start is 1 and end is 3:
// heading north it is inserted at 3, heading east at 1. The caller has made room beforehand.
bool objlist_t::intern_add_moving(obj_t* new_obj) {
    const uint8 lane = lane_of(new_obj);
    const ribi_t::ribi dir = static_cast<const vehicle_base_t*>(new_obj)->direction;
    // Lanes 5 to 7 have no place on the ground, whatever stands there.
    if (lane > 4) return false;

    // The value top stands for "no vehicle of this or a higher lane"; the new one is then
    // appended.
    uint8 start = top;
    for (uint8 i = 0; i < top; i++) {
        if (obj.some[i]->is_moving() && lane_of(obj.some[i]) >= lane) {
            start = i;
            break;
        }
    }
    if (start == top) {
        intern_insert_at(new_obj, top);
        return true;
    }
    uint8 end = start;
    bool found = false;
    // Searches backwards for the last vehicle whose lane is not higher than the new one's; end is
    // the slot behind it. Objects that do not move are passed over.
    for (int i = top - 1; i >= start; i--) {
        const obj_t* o = obj.some[i];
        if (!o->is_moving()) continue;
        const uint8 l = lane_of(o);
        if (i == start ? l == lane : l <= lane) {
            end = (uint8)(i + 1);
            found = true;
            break;
        }
    }
    // All vehicles from start on have a higher lane, so the new one goes in front of them.
    if (!found) {
        intern_insert_at(new_obj, start);
        return true;
    }
    switch (lane) {
    case 0:
    case 1:
        // In lanes 0 and 1, south alone or a direction containing east goes before the group, the
        // rest behind it.
        intern_insert_at(new_obj, (dir == ribi_t::south || (dir & ribi_t::east)) ? start : end);
        return true;
    case 2:
    case 3:
    case 4:
        // In lanes 2 to 4 the rule is turned round: a direction containing north or west goes
        // behind the group.
        intern_insert_at(new_obj, (dir & (ribi_t::north | ribi_t::west)) ? end : start);
        return true;
    default:
        return false;
    }
}

bool objlist_t::add_in_saved_order(obj_t* new_obj) {
    // Everything but a vehicle joining a list with objects in it is sorted in by add() as usual.
    if (top == 0 || priority(new_obj) != 100) return add(new_obj);
    if (lane_of(new_obj) > 4) return false;
    if (top >= capacity && !grow_capacity()) return false;
    // Passes everything up to priority 100, so vehicles line up in the order they arrive, without
    // sorting by lane. With priorities 0, 3, 100, 150 the new vehicle gets index 3.
    uint8 i = 0;
    while (i < top && priority(obj.some[i]) <= 100) i++;
    intern_insert_at(new_obj, i);
    return true;
}

// Returns false when the list is full or intern_add_moving() refuses the lane; the object then
// still belongs to the caller.
bool objlist_t::add(obj_t* new_obj) {
    if (capacity == 0) {
        obj.one = new_obj;
        capacity = top = 1;
        return true;
    }
    // Growing a list of one also moves it into an array, which is why the code below can use
    // obj.some throughout.
    if (top >= capacity && !grow_capacity()) return false;
    // Happens when remove() emptied an array, which keeps its capacity, or when read_objects()
    // sized the list ahead.
    if (top == 0) {
        obj.some[0] = new_obj;
        top = 1;
        return true;
    }

    const uint8 pri = priority(new_obj);
    if (pri == 100) return intern_add_moving(new_obj);

    if (pri == 0) {
        const obj_t* first = obj.some[0];
        // Ways come first, ordered by waytype: only a first way with a lower waytype stays in
        // front, and the new one then takes index 1.
        const bool behind = first->get_typ() == obj_t::way && first->get_waytype() < new_obj->get_waytype();
        intern_insert_at(new_obj, behind ? 1 : 0);
        return true;
    }

    // Stops at the first object of equal or higher priority, so a new object lands before its
    // equals unless one of the cases below moves it on.
    uint8 i = 0;
    while (i < top && priority(obj.some[i]) < pri) i++;
    const obj_t::typ t = new_obj->get_typ();
    // Moves past the trees that the new one is not drawn before, so a tree with equal offsets goes
    // behind those already there.
    if (t == obj_t::baum) {
        while (i < top && obj.some[i]->get_typ() == obj_t::baum && !compare_trees(new_obj, obj.some[i])) i++;
    } else if (t == obj_t::pillar) {
        // Pillars are ordered by falling y offset: between 8 and 2, a new one with 5 goes in the
        // middle, and an equal one goes behind.
        while (i < top && obj.some[i]->get_typ() == obj_t::pillar &&
               obj.some[i]->get_yoff() >= new_obj->get_yoff())
            i++;
    } else if (t == obj_t::wayobj) {
        if (i < top && obj.some[i]->get_typ() == obj_t::wayobj &&
            obj.some[i]->get_waytype() < new_obj->get_waytype())
            i++;
    }
    intern_insert_at(new_obj, i);
    return true;
}

// Takes the pointer out without deleting the object; false when it is not in the list. An array
// keeps its capacity even when it becomes empty.
bool objlist_t::remove(const obj_t* o) {
    if (capacity == 0) return false;
    if (capacity == 1) {
        if (obj.one != o) return false;
        obj.one = nullptr;
        capacity = top = 0;
        return true;
    }
    for (uint8 i = 0; i < top; i++) {
        if (obj.some[i] == o) {
            memmove(obj.some + i, obj.some + i + 1, (top - i - 1) * sizeof(obj_t*));
            top--;
            obj.some[top] = nullptr;
            return true;
        }
    }
    return false;
}

// The caller receives the object and decides its fate; null when the list is empty.
obj_t* objlist_t::remove_last() {
    if (top == 0) return nullptr;
    if (capacity == 1) {
        obj_t* o = obj.one;
        obj.one = nullptr;
        capacity = top = 0;
        return o;
    }
    top--;
    obj_t* o = obj.some[top];
    obj.some[top] = nullptr;
    return o;
}

bool objlist_t::ist_da(const obj_t* o) const {
    for (uint8 i = 0; i < top; i++) {
        if (bei(i) == o) return true;
    }
    return false;
}

obj_t* objlist_t::suche(obj_t::typ typ, uint8 start) const {
    for (uint8 i = start; i < top; i++) {
        obj_t* o = bei(i);
        if (o->get_typ() == typ) return o;
    }
    return nullptr;
}

// Takes the first match in list order. Since add() sorts pumpe and senke (4) before leitung (150),
// one of those is found ahead of a leitung on the same ground.
obj_t* objlist_t::get_leitung() const {
    for (uint8 i = 0; i < top; i++) {
        obj_t* o = bei(i);
        const obj_t::typ t = o->get_typ();
        if (t == obj_t::leitung || t == obj_t::pumpe || t == obj_t::senke) return o;
    }
    return nullptr;
}

obj_t* objlist_t::get_convoi_vehicle() const {
    if (capacity == 1) {
        const obj_t::typ t = obj.one->get_typ();
        return t == obj_t::water_vehicle || t == obj_t::air_vehicle ? obj.one : nullptr;
    }
    for (uint8 i = 0; i < top; i++) {
        const obj_t::typ t = obj.some[i]->get_typ();
        // Relies on the vehicle types being numbered without other kinds between road_vehicle and
        // air_vehicle.
        if (t >= obj_t::road_vehicle && t <= obj_t::air_vehicle) return obj.some[i];
    }
    return nullptr;
}

// Expects an object already taken out of the list. Vehicles other than pedestrians, road users and
// movingobj are not deleted but only leave the tile; for the rest cleanup() runs while the object
// is still whole.
void objlist_t::remove_and_delete(obj_t* o, player_t* player) {
    const obj_t::typ t = o->get_typ();
    if (o->is_moving() && t != obj_t::pedestrian && t != obj_t::road_user && t != obj_t::movingobj) {
        static_cast<vehicle_base_t*>(o)->leave_tile();
        return;
    }
    o->cleanup(player);
    o->set_flag(obj_t::not_on_map);
    if (!o->has_managed_lifecycle()) delete o;
}

// Removes from the end down to index offset, so an offset of 1 keeps the first object. False means
// that there was nothing to remove.
bool objlist_t::loesche_alle(player_t* player, uint8 offset) {
    if (top <= offset) return false;
    if (capacity == 1) {
        obj_t* o = obj.one;
        obj.one = nullptr;
        capacity = top = 0;
        remove_and_delete(o, player);
        return true;
    }
    while (top > offset) {
        // The pointer leaves the list before the object is disposed of, so code run by its cleanup
        // no longer finds it here.
        top--;
        obj_t* o = obj.some[top];
        obj.some[top] = nullptr;
        remove_and_delete(o, player);
    }
    shrink_capacity(top);
    return true;
}

// Returns the message of the first object from offset on that refuses, or null when none does.
const char* objlist_t::kann_alle_entfernen(const player_t* player, uint8 offset) const {
    for (uint8 i = offset; i < top; i++) {
        if (const char* msg = bei(i)->is_deletable(player)) return msg;
    }
    return nullptr;
}

void objlist_t::calc_image() {
    // An object may leave the list during its own calculation (a way object without way):
    // the next one then moved into its place and must not be skipped.
    for (uint8 i = 0; i < top;) {
        obj_t* o = bei(i);
        o->calc_image();
        if (i < top && bei(i) == o) i++;
    }
}

void objlist_t::set_all_dirty() {
    for (uint8 i = 0; i < top; i++) bei(i)->set_flag(obj_t::dirty);
}

void objlist_t::check_season(bool calc_only_season_change) {
    if (capacity == 0) return;
    if (capacity == 1) {
        if (top != 1) dbg->fatal("objlist_t::check_season()", "top not matching!");
        obj_t* o = obj.one;
        // A false answer means that the object is to disappear.
        if (!o->check_season(calc_only_season_change)) {
            remove(o);
            drop(o);
        }
        return;
    }
    // Collected first and removed afterwards, because removing within the loop would shift the
    // next object into the current index and skip it.
    vector_tpl<obj_t*> to_remove;
    for (uint8 i = 0; i < top; i++) {
        if (!obj.some[i]->check_season(calc_only_season_change)) to_remove.append(obj.some[i]);
    }
    for (uint32 i = to_remove.get_count(); i-- > 0;) {
        remove(to_remove[i]);
        drop(to_remove[i]);
    }
}

void objlist_t::sort_trees(uint8 index, uint8 count) {
    // A range reaching beyond the list is ignored, and a single object needs no sorting. The
    // caller must pass a run of trees only, as nothing but the offsets is compared.
    if (index + count > top || capacity <= 1) return;
    obj_t** a = obj.some + index;
    // Insertion sort: y offsets 4, 1, 3 become 1, 4, 3 and then 1, 3, 4.
    for (uint8 i = 1; i < count; i++) {
        obj_t* t = a[i];
        int j = i - 1;
        while (j >= 0 && compare_trees(t, a[j])) {
            a[j + 1] = a[j];
            j--;
        }
        a[j + 1] = t;
    }
}

void objlist_t::rdwr(loadsave_t* file, koord3d current_pos) {
    if (file->is_saving())
        write_objects(file, current_pos);
    else
        read_objects(file, current_pos);
}

void objlist_t::write_objects(loadsave_t* file, koord3d current_pos) {
    const bool skip_trees = env_t::server != 0 && file->is_version_atleast(110, 1);
    // Gathered before anything is written, because the count precedes the records and must match
    // them exactly.
    obj_t* save[MAX_OBJECTS];
    uint8 count = 0;
    for (uint8 i = 0; i < top; i++) {
        obj_t* o = bei(i);
        const obj_t::typ t = o->get_typ();
        if (t == obj_t::way || t == obj_t::raucher || t == obj_t::sync_wolke || t == obj_t::async_wolke ||
            t == obj_t::field || (t >= obj_t::road_vehicle && t <= obj_t::air_vehicle) ||
            (skip_trees && t == obj_t::baum)) {
            continue;
        }
        // The factory rebuilds its tiles.
        if (const gebaeude_t* gb = t == obj_t::gebaeude ? dynamic_cast<const gebaeude_t*>(o) : nullptr;
            gb && gb->get_fabrik())
            continue;
        save[count++] = o;
    }
    if (file->is_version_less(110, 1)) {
        // Before 110.1 the index of the last object is stored in 32 bits: 2 for three objects, -1
        // for none.
        sint32 last = (sint32)count - 1;
        file->rdwr_long(last);
    } else {
        file->rdwr_byte(count);
    }
    for (uint8 i = 0; i < count; i++) {
        obj_t* o = save[i];
        const koord3d p = o->get_pos();
        if (p.x != current_pos.x || p.y != current_pos.y) {
            dbg->error("objlist_t::rdwr()",
                       "unresolvable position error: %i,%i instead %i,%i (object type %i will be not saved!)",
                       p.x, p.y, current_pos.x, current_pos.y, (int)o->get_typ());
            // The object was already counted, so an id of -1 fills its place; read_objects() skips
            // it without reading a record.
            file->wr_obj_id(-1);
            continue;
        }
        if (p.z != current_pos.z) {
            dbg->warning("objlist_t::rdwr()", "position error: z pos corrected on %i,%i from %i to %i", p.x,
                         p.y, p.z, current_pos.z);
            // This corrects the object itself as well as what is saved.
            o->set_pos(current_pos);
        }
        // The id has to come first, as the reader chooses the loader by it.
        file->wr_obj_id((sint16)o->get_typ());
        o->rdwr(file);
    }
}

void objlist_t::read_objects(loadsave_t* file, koord3d current_pos) {
    sint32 count;
    if (file->is_version_less(110, 1)) {
        // Starts at -1 so that a read that delivers nothing counts as an empty list.
        sint32 last = -1;
        file->rdwr_long(last);
        // Checked before adding: a saved INT32_MAX must not overflow the count.
        if (last < -1 || last >= MAX_OBJECTS) {
            dbg->error("objlist_t::laden()",
                       "Too many objects (%i) at (%i,%i), some vehicle may not appear immediately.", last,
                       current_pos.x, current_pos.y);
            file->set_error("objlist_t::laden()", "object count %lld at (%i,%i) is out of range",
                            (long long)last + 1, current_pos.x, current_pos.y);
            return;
        }
        count = last + 1;
    } else {
        uint8 n = 0;
        file->rdwr_byte(n);
        count = n;
        if (count > MAX_OBJECTS) {
            dbg->error("objlist_t::laden()",
                       "Too many objects (%i) at (%i,%i), some vehicle may not appear immediately.",
                       count - 1, current_pos.x, current_pos.y);
            file->set_error("objlist_t::laden()", "object count %i at (%i,%i) is out of range", count,
                            current_pos.x, current_pos.y);
            return;
        }
    }

    // The saved count sizes an empty list at once: no array grows while the objects arrive.
    if (count > 1 && capacity == 0) set_capacity((uint16)count);
    for (sint32 i = 0; i < count && !file->is_error(); i++) {
        const sint16 id = file->rd_obj_id();
        // A failed read can also return -1, so the error is checked before that value is taken for
        // a skipped object.
        if (file->is_error()) return;
        obj_t* o = nullptr;
        switch (id) {
        case -1:
            continue;
        case obj_t::async_wolke:
            drop(new async_wolke_t(file));
            continue;
        case obj_t::old_gebaeudefundament:
            drop(new dummy_obj_t(file));
            continue;
        case obj_t::raucher:
            drop(new raucher_t(file));
            continue;
        default: {
            const sint16 c = current_id(id);
            loader_t loader = (c >= 0 && c < 256) ? loaders[c] : nullptr;
            if (!loader) {
                dbg->error("objlist_t::laden()", "During loading: Unknown object type '%d'", id);
                // Without a loader the length of the record is unknown and the next id cannot be
                // found, so the whole load fails.
                file->set_error("objlist_t::laden()", "During loading: Unknown object type '%d'", id);
                return;
            }
            o = loader(file);
        }
        }
        if (!o) continue;
        // Clouds of old games are read and thrown away.
        if (id == obj_t::sync_wolke) {
            drop(o);
            continue;
        }
        // The read broke off inside this object, so its fields may be incomplete and it is not
        // added.
        if (file->is_error()) {
            drop(o);
            return;
        }
        // Retired kinds and objects whose pak object is missing.
        if (o->get_flag(obj_t::not_on_map)) {
            drop(o);
            continue;
        }
        const obj_t::typ expected = expected_type(id);
        const obj_t::typ typ = o->get_typ();
        if (expected != obj_t::undefined && typ != expected) {
            dbg->warning("objlist_t::rdwr()", "typ error : %i instead %i on %i,%i, object ignored!", (int)typ,
                         (int)expected, current_pos.x, current_pos.y);
            drop(o);
            continue;
        }
        // Has to precede the comparison below, which would otherwise reject an object saved
        // without a position.
        if (o->get_pos() == koord3d::invalid) o->set_pos(current_pos);
        if (o->get_pos() != current_pos) {
            const koord3d p = o->get_pos();
            dbg->warning("objlist_t::rdwr()",
                         "position error: %i,%i,%i instead %i,%i,%i (object will be ignored)", p.x, p.y, p.z,
                         current_pos.x, current_pos.y, current_pos.z);
            drop(o);
            continue;
        }
        // Nothing derives from baum_t: comparing the exact type spares a cast search per object.
        if (baum_t* tree =
                typ == obj_t::baum && typeid(*o) == typeid(baum_t) ? static_cast<baum_t*>(o) : nullptr;
            tree && !tree->get_desc() && !tree->take_kind_of_square()) {
            drop(o);
            continue;
        }
        // When the list refuses the object it is still owned here and has to be deleted.
        if (!add_in_saved_order(o)) {
            dbg->warning("objlist_t::rdwr()", "object list full at %s, object dropped",
                         current_pos.get_str());
            drop(o);
        }
    }
}
