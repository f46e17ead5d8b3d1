// The objects standing on a ground, kept in drawing order (ways first, the cursor last).
// One object needs no allocation; more live in an array growing by 4 up to 254 entries
// (arrays up to 16 entries from the free lists). 16 bytes on 64-bit, 10 of them used.
#pragma once

#include "dataobj/koord3d.h"
#include "dataobj/ribi.h"
#include "jorobj.h"
#include "jortypes.h"

class loadsave_t;
class player_t;

class objlist_t {
public:
    // The most objects one ground holds.
    static constexpr uint8 MAX_OBJECTS = 254;

    // Reads one object of a kind from its record; null when the object is dropped (the record
    // is consumed either way). The object kinds register theirs by savegame id.
    typedef obj_t* (*loader_t)(loadsave_t* file);
    static void register_loader(sint16 id, loader_t loader);
    // (Re)enters the loaders of every object kind the program has, replacing any other
    // loader put in their place (tests put fakes there).
    static void register_builtin_loaders();

    objlist_t();
    // Deletes the objects whose lifecycle is not managed elsewhere.
    ~objlist_t();
    objlist_t(const objlist_t&) = delete;
    objlist_t& operator=(const objlist_t&) = delete;

    // Inserts in drawing order; false (the caller keeps the object) when the list is full.
    bool add(obj_t* obj);
    // False when the object is not in the list. The array is not shrunk.
    bool remove(const obj_t* obj);
    // Removes and returns the last object, null for an empty list.
    obj_t* remove_last();

    obj_t* bei(uint8 i) const {
        if (i >= top) return nullptr;
        return capacity <= 1 ? obj.one : obj.some[i];
    }
    uint8 get_top() const { return top; }
    uint8 get_capacity() const { return capacity; }
    // Starts loading the list's array, or with objects its first four objects, into the cache,
    // for loops over many grounds that reach the list a little later.
    void prefetch(bool objects) const {
        if (capacity <= 1) {
            if (top) __builtin_prefetch(obj.one);
        } else if (!objects) {
            __builtin_prefetch(obj.some);
        } else {
            for (uint8 i = 0; i < top && i < 4; i++) __builtin_prefetch(obj.some[i]);
        }
    }

    bool ist_da(const obj_t* obj) const;
    // The first object of that type from index start on, or null.
    obj_t* suche(obj_t::typ typ, uint8 start) const;
    // The first power line, plant or consumer connection.
    obj_t* get_leitung() const;
    // The first convoy vehicle; a single object counts only as a ship or aircraft.
    obj_t* get_convoi_vehicle() const;

    // Removes every object from index offset on: convoy vehicles only leave the tile, the others
    // are cleaned up and deleted. False when there were none.
    bool loesche_alle(player_t* player, uint8 offset);
    // The first refusal text of the objects from index offset on, or null.
    const char* kann_alle_entfernen(const player_t* player, uint8 offset) const;

    void calc_image();

    // Drawing steps of a tile, each from index start: the objects up to the first moving one
    // (its index is returned), the run of moving objects under the clip mask of ribi, and the
    // objects in front followed by every front image. Quick and dirty is the last without clipping.
    uint8 display_obj_bg(sint16 xpos, sint16 ypos, uint8 start, sint8 clip_num) const;
    uint8 display_obj_vh(sint16 xpos, sint16 ypos, uint8 start, ribi_t::ribi ribi, bool ontile,
                         sint8 clip_num) const;
    void display_obj_fg(sint16 xpos, sint16 ypos, uint8 start, sint8 clip_num) const;
    void display_obj_quick_and_dirty(sint16 xpos, sint16 ypos, uint8 start, sint8 clip_num) const {
        display_obj_fg(xpos, ypos, start, clip_num);
    }
    // Every object's overlay from the last to the first; clears their dirty flags.
    void display_obj_overlay(sint16 xpos, sint16 ypos);
    void set_all_dirty();
    // Objects that answer false are deleted.
    void check_season(bool calc_only_season_change);
    // Sorts count entries from index on into tree order.
    void sort_trees(uint8 index, uint8 count);

    // The object count and the objects (each as its type id and record).
    void rdwr(loadsave_t* file, koord3d current_pos);

private:
    void set_capacity(uint16 new_cap);
    bool grow_capacity();
    void shrink_capacity(uint8 o_top);
    void intern_insert_at(obj_t* new_obj, uint8 pos);
    bool intern_add_moving(obj_t* new_obj);
    // As add, but a moving object read from a savegame goes behind the moving objects read
    // before it, so that the loaded list keeps the saved order (add would turn a lane group
    // around).
    bool add_in_saved_order(obj_t* new_obj);
    obj_t*& at(uint8 i) { return capacity <= 1 ? obj.one : obj.some[i]; }
    // Takes obj off the list at index i and deletes it or lets it leave the tile.
    void remove_and_delete(obj_t* o, player_t* player);
    void write_objects(loadsave_t* file, koord3d current_pos);
    void read_objects(loadsave_t* file, koord3d current_pos);

    union {
        obj_t* one;
        obj_t** some;
    } obj;
    uint8 capacity;
    uint8 top;
};
