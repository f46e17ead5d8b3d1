// A map square: the stack of grounds at one x,y position (surface first, then by height),
// its climate byte and the stops whose catchment reaches it. The world holds one per tile:
// 24 bytes on 64-bit, no allocation for a single ground, stop array growing by 4 entries.
// The climate and its transitions are kept in two bytes, so that a parallel loop may write a
// square's transitions while its neighbours read the square's climate.
#pragma once

#include <vector>

#include "dataobj/koord.h"
#include "halthandle_t.h"
#include "jortypes.h"

class grund_t;
class karte_t;
class loadsave_t;
class obj_t;
class player_t;

enum climate {
    water_climate = 0,
    desert_climate = 1,
    tropic_climate = 2,
    mediterran_climate = 3,
    temperate_climate = 4,
    tundra_climate = 5,
    rocky_climate = 6,
    arctic_climate = 7
};
constexpr int MAX_CLIMATES = 8;

// One bit per climate (bit 1 << climate).
enum climate_bits { ALL_CLIMATES = 255, all_but_water_climate = 254, all_but_arctic_climate = 127 };

class planquadrat_t {
public:
    // The most stops one square's list holds (its count is 8 bits wide).
    static constexpr uint8 MAX_HALTS = 255;

    planquadrat_t()
        : halt_list(nullptr), ground_size(0), halt_list_count(0), climate_data(0), transition_data(0) {
        data.one = nullptr;
    }
    // Deletes the grounds from the top down and frees the stop list.
    ~planquadrat_t();
    planquadrat_t(const planquadrat_t&) = delete;
    planquadrat_t& operator=(const planquadrat_t&) = delete;

    // A map's array lies on large pages where the system gives them: a search's steps north and
    // south land a row apart, each on a small page of its own otherwise. Small arrays use the heap.
    static void* operator new[](size_t size);
    static void operator delete[](void* p, size_t size) noexcept;

    // Exchanges all fields of two squares.
    void swap(planquadrat_t& other);

    // Null, or where a load that finished squares while reading them collects the positions
    // whose grounds are replaced afterwards (factories lay the foundations of their buildings
    // and fields then), to finish them once more.
    static std::vector<koord>* replaced_grounds;

    grund_t* get_kartenboden() const { return ground_size <= 1 ? data.one : data.some[0]; }
    grund_t* get_boden_bei(uint8 i) const { return ground_size <= 1 ? data.one : data.some[i]; }
    uint8 get_boden_count() const { return ground_size; }
    // The ground at height z, or null.
    grund_t* get_boden_in_hoehe(sint16 z) const;

    climate get_climate() const { return (climate)(climate_data & 7); }
    void set_climate(climate c) { climate_data = (uint8)(c & 7); }
    bool get_climate_transition_flag() const { return (transition_data & 8) != 0; }
    void set_climate_transition_flag(bool on) {
        transition_data = on ? (uint8)(transition_data | 8) : (uint8)(transition_data & ~8);
    }
    uint8 get_climate_corners() const { return transition_data >> 4; }
    void set_climate_corners(uint8 c) { transition_data = (uint8)((transition_data & 0x0F) | (c << 4)); }
    // The climate byte as saved: climate in bits 0 to 2, transition flag bit 3, corners bits 4 to 7.
    uint8 get_climate_data() const { return (uint8)(climate_data | transition_data); }

    // Makes bd the surface ground (replacing the old one); unless startup, recomputes its images.
    void kartenboden_setzen(grund_t* bd, bool startup);
    // Puts neu in alt's place, moves alt's objects and text flag over and deletes alt.
    void boden_ersetzen(grund_t* alt, grund_t* neu);
    // Adds a ground that is not the surface; false (the caller keeps bd) when its height is taken
    // or the stack is full.
    bool boden_hinzufuegen(grund_t* bd);
    // Takes a ground that is not the surface off the stack; it is not deleted.
    bool boden_entfernen(grund_t* bd);
    // The ground whose object list holds the object, or null.
    grund_t* get_boden_von_obj(obj_t* obj) const;
    // After a terrain change: the surface becomes water or land as its height meets the water,
    // and land reaching below the water is raised to it where the square's grid rises above.
    void correct_water();
    // False when correct_water would change nothing here; reads only this square and its grid.
    bool needs_water_correction() const;
    // After the surface was lowered: its objects behind the ways go; at or below the water it
    // becomes water. The slope is kept.
    void abgesenkt();
    // After the surface was raised: its objects behind the ways go; water above the water
    // height, or flat at it, becomes land.
    void angehoben();
    // Recomputes snow images and lets the objects follow the season.
    void check_season_snowline(bool season_change, bool snowline_change);

    // Stops: an unbound handle is ignored; unsorted appends a new stop and leaves a known one.
    // A square already reached by 255 stops takes no further one.
    void add_to_haltlist(halthandle_t halt, bool unsorted = false);
    // Removes the stop unless one of its tiles is still within coverage of this square.
    void remove_from_haltlist(halthandle_t halt);
    // Re-sorts the stops by distance, ties in their order.
    void sort_haltlist();
    bool is_connected(halthandle_t halt) const;
    // The first stop of a ground of this square, owned by player when one is given.
    halthandle_t get_halt(player_t* player) const;
    const halthandle_t* get_haltlist() const { return halt_list; }
    uint8 get_haltlist_count() const { return halt_list_count; }

    // After a change of the view mode: refreshes the surface ground and the tunnel grounds.
    void update_underground() const;
    // Second sweep: the grounds the first sweep leaves out and the objects of every ground shown
    // between heights hmin and hmax; (xpos, ypos) is where the surface ground is drawn.
    void display_obj(sint16 xpos, sint16 ypos, sint16 raster_tile_width, bool is_global, sint8 hmin,
                     sint8 hmax, sint8 clip_num) const;
    // Last sweep on the main thread: stop coverage, labels and object overlays of every ground.
    void display_overlay(sint16 xpos, sint16 ypos) const;
    // Colour index of a factory's power status under the transformer tool.
    static uint8 power_status_colour(bool electricity_producer, bool has_transformer,
                                     uint32 prodfactor_electric);

    // All grounds of the square, each as its type id and record, ended by -1.
    void rdwr(loadsave_t* file, koord pos);

    // Loops over many squares miss the cache on every ground, object array and object: each
    // stage starts loading one level of them a few squares ahead (0 the grounds, 1 the object
    // arrays, 2 the objects), once the stage before has brought in the level above.
    void prefetch(int stage) const;
    // The distance in squares at which a loop calls the stage.
    static constexpr int PREFETCH_AHEAD[3] = {12, 6, 3};
    // A search step that looks at up to four neighbours of k (dirs, a ribi mask) waits for one
    // miss a level (square, ground, first object) instead of one a neighbour and level: each
    // level of all of them is asked for once the level above has come in.
    static void prefetch_neighbours(const karte_t* welt, koord k, uint8 dirs);

private:
    static karte_t*& welt;

    void halt_list_remove(halthandle_t halt);
    // False when the list is full.
    bool halt_list_insert_at(halthandle_t halt, uint8 pos);
    // Inserts behind the stops that are not farther away.
    void insert_sorted(halthandle_t halt);
    // The height the lowering and raising rules compare with the water.
    static sint8 terrain_top(const grund_t* gr);
    // Makes gr the new surface and lets the water around recompute its shore images.
    void set_surface_refreshing_water(grund_t* gr);
    // Reads one ground of kind gtyp at pos; null when the record is refused.
    static grund_t* read_ground(loadsave_t* file, koord pos, sint16 gtyp);

    halthandle_t* halt_list;
    uint8 ground_size;
    uint8 halt_list_count;
    uint8 climate_data;    // bits 0 to 2 only
    uint8 transition_data; // bits 3 to 7 only
    union DATA {
        grund_t* one;
        grund_t** some;
    } data;
};
