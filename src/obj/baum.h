// A tree on the map, and the registry of tree kinds: kinds by name, the id list sorted by name
// that savegames index, the weighted lists per climate and the image cache, plus every way of
// planting trees. A map holds very many trees: keep the object small and its image one lookup.
#pragma once

#include "display/image_id.h"
#include "jorobj.h"
#include "jortypes.h"
#include "tpl/stringhashtable_tpl.h"
#include "tpl/vector_tpl.h"
#include "tpl/weighted_vector_tpl.h"

class tree_desc_t;
class grund_t;

class baum_t : public obj_t {
public:
    // At most this many kinds get a tree id; the empty entry follows them.
    static constexpr uint32 MAX_TREE_KINDS = 255;
    // Age in months at which a tree sows, shows its last image and dies after.
    static constexpr uint32 SOWING_AGE = 512;
    static constexpr uint32 OLDEST_AGE = 703;

    // Outline colour of hidden trees.
    static uint32 outline_color;
    // Sets outline_color from the tree hiding settings: a 50 % outline when hidden trees are
    // drawn transparent, else none.
    static void recalc_outline_color();

    // Keeps the kind by name; a same-named earlier kind is replaced (logged as doubled).
    static bool register_desc(const tree_desc_t* desc);
    // Builds the id list, the climate lists and the image cache once all paks are read.
    static bool successfully_loaded();
    // The kind of that name, or null.
    static const tree_desc_t* find_tree(const char* name);
    // Entries of the id list minus the empty one.
    static uint32 get_count() { return tree_list.empty() ? 0 : tree_list.get_count() - 1; }
    // Number of kinds allowed in that climate.
    static uint32 get_count(int climate);
    // Every registered kind by tree id (sorted by name once loaded), then the empty entry (null).
    static const vector_tpl<const tree_desc_t*>& get_tree_list() { return tree_list; }
    // Kind of a tree id (null for the empty entry or beyond).
    static const tree_desc_t* get_desc(uint32 tree_id) {
        return tree_id < tree_list.get_count() ? tree_list[tree_id] : nullptr;
    }
    // A random tree id of that climate drawn by weight, or -1 when the climate has none.
    static sint32 random_tree_for_climate_intern(int climate);
    // As above, 0xFFFF when there is none.
    static uint16 random_tree_for_climate(int climate);
    // Cached image of a kind for season 0-4 and age class 0-4.
    static image_id get_tree_image(uint32 tree_id, uint8 season, uint8 age);
    // Forgets every kind (tests and pak reloads).
    static void clear_descs();
    // Enters the savegame reader of trees with the object lists.
    static void register_loader();
    // Image size class 0-4 of an age in months.
    static uint8 age_class(uint32 age_months);

    // Plants one tree of desc on the square's surface; false when the site refuses.
    static bool plant_tree_on_coordinate(koord pos, const tree_desc_t* desc, bool check_climate,
                                         bool random_age);
    // Plants up to count random trees while the ground holds fewer than maximum_count objects.
    static uint8 plant_tree_on_coordinate(koord pos, uint8 maximum_count, uint8 count);
    // An elliptic forest of size around centre; the number of trees planted.
    static uint32 create_forest(koord centre, koord size);
    // Single trees on empty plain squares by climate.
    static void fill_trees(int dichte);
    // Forests and single trees of a new world, planned on this thread and built on all.
    static void distribute_trees(int dichte);
    // True when a tree may be planted on gr while it holds fewer than limit objects.
    static bool can_plant_on(const grund_t* gr, uint8 limit);

    // A random kind for the square's climate and a random age.
    explicit baum_t(koord3d pos);
    // The same for a tree on the surface ground the world holds at the tree's place, which
    // spares the lookups of that ground.
    explicit baum_t(const grund_t* surface);
    // A drawn kind and birth month on the surface ground at the tree's place: the same tree as
    // baum_t(surface) after those draws, made without drawing.
    baum_t(const grund_t* surface, uint8 type, uint16 birth);
    // A stored kind and age on a ground of that slope.
    baum_t(koord3d pos, uint8 type, sint32 age, uint8 slope);
    // A new tree of age 0.
    baum_t(koord3d pos, const tree_desc_t* desc);
    explicit baum_t(loadsave_t* file);

    void* operator new(size_t size);
    void operator delete(void* p, size_t size);

    // Age in months (16-bit wrap of the birth month).
    uint32 get_age() const;
    const tree_desc_t* get_desc() const { return get_desc(tree_id); }
    uint8 get_tree_id() const { return tree_id; }
    uint8 get_season() const { return season; }
    uint8 get_zoff() const { return zoff; }
    void set_birth(uint16 month) { geburt = month; }
    // Gives a loaded tree whose kind the pak set lacks a random kind of its square's climate;
    // false when that climate has none (the tree is then dropped).
    bool take_kind_of_square();

    // Places the tree in its tile; -128 lets the tree choose that coordinate.
    void calc_off(uint8 slope, sint8 x = -128, sint8 y = -128);
    // Keeps the place in the tile, recomputing the height for the ground's current slope.
    void recalc_off();
    // Sows one tree of this kind within two squares; false when the site refused.
    bool saee_baum();

    // Books the removal cost.
    void cleanup(player_t* player) override;
    const char* get_name() const override { return "Baum"; }
    typ get_typ() const override { return baum; }
    // Ages the tree; false when it died of age.
    bool check_season(bool calc_only_season_change) override;
    void rotate90() override;
    image_id get_image() const override;
    uint32 get_outline_colour() const override { return outline_color; }
    image_id get_outline_image() const override;
    void rdwr(loadsave_t* file) override;
    // Places a tree of an old game afresh; the image comes with its ground's calc_image, which
    // the finishing of every loaded ground runs next.
    void finish_rd() override;
    void info(cbuffer_t& buf) const override;
    void show_info() override;
    void calc_image() override;

private:
    static stringhashtable_tpl<const tree_desc_t*> desc_table;
    static vector_tpl<const tree_desc_t*> tree_list;
    static weighted_vector_tpl<uint32> tree_list_per_climate[8];
    static image_id tree_id_to_image[256][25];

    // The ground slope at the tree's height.
    uint8 ground_slope() const;
    // A value that differs between trees, the same on every machine: the place and the slot
    // the tree takes (or has) in gr's list, gr being the ground at the tree's place.
    uint32 scatter_on(const grund_t* gr, uint8 slope) const;
    // calc_off with gr the ground at the tree's place (null off the map).
    void calc_off_on(const grund_t* gr, uint8 slope, sint8 x, sint8 y);
    void mark_dirty() const { mark_image_dirty(get_image(), 0); }

    uint16 geburt = 0;
    uint8 tree_id = 0;
    uint8 season : 3;
    uint8 zoff : 4;
};
