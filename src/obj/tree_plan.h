// The trees of a new world, planned on one thread and planted on all: the plan draws every random
// number in the order planting forest after forest would, then each thread builds its squares'
// trees. Costs fourteen bytes a square while it lives; for at most three trees a square.
#pragma once

#include <memory>

#include "dataobj/koord.h"
#include "jortypes.h"

class karte_t;

class tree_plan_t {
public:
    // Whether baum_t::distribute_trees plans its trees, or plants them one by one (the slower way,
    // kept so that tests can check the plan against it). Tests that switch it set it back.
    static bool in_use;

    // The most trees a plan holds for one square.
    static constexpr uint8 MAX_PLANNED = 3;
    // Whether a plan can hold welt's trees: its settings allow at most MAX_PLANNED a square.
    static bool fits(const karte_t* welt);

    // Reads every square's ground of welt on all threads; welt must not change until plant, and
    // its tree kinds must be registered.
    explicit tree_plan_t(karte_t* welt);
    // Plans the trees baum_t::create_forest would plant, with the same random draws.
    void add_forest(koord centre, koord size);
    // Plans the single trees baum_t::fill_trees would plant, with the same random draws.
    void add_single_trees(int dichte);
    // Builds the planned trees on all threads, each square's in the order planned, and empties
    // the plan. The number of trees planted.
    uint32 plant();

private:
    // What planting on a square depends on: the flags, and its object count and list top as
    // they would stand after the trees planned so far; the kinds and birth months planned.
    struct square_t {
        uint8 flags;
        uint8 climate;
        uint8 count;
        uint8 top;
        uint8 planned;
        uint8 kind[MAX_PLANNED];
        uint16 birth[MAX_PLANNED];
    };
    enum : uint8 { has_ground = 1, may_plant = 2, has_kinds = 4, plain_ground = 8 };

    // As baum_t::plant_tree_on_coordinate(pos, maximum_count, count).
    void plan_on(koord pos, uint8 maximum_count, uint8 count);

    karte_t* welt;
    sint32 width;
    size_t square_count;
    // Left uninitialised until the threads fill it.
    std::unique_ptr<square_t[]> squares;
};
