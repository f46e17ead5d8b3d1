// The trees of a new world, planned on one thread and planted on all: the plan draws every random
// number in the order planting forest after forest would, then each thread builds its squares'
// trees. Costs fourteen bytes a square while it lives; for at most three trees a square.
#pragma once

#include <algorithm>
#include <memory>

#include "dataobj/koord.h"
#include "jortypes.h"
#include "utils/jorrandom.h"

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
    // The walk of a forest of size around centre, square by square with its random draws, as
    // planting it and planning it share: plant(pos, number) for each square that draws trees.
    template <class F>
    static void walk_forest(koord centre, koord size, uint8 max_trees, F&& plant) {
        const sint64 w = size.x;
        const sint64 h = size.y;
        const sint64 area = 8 * (w * w + h * h);
        // p = area / (1 + isqrt(q)) reaches 38 exactly when q < reach²: most squares of the
        // bounding box are rejected without a square root.
        const sint64 reach = area / 38;
        const uint64 reach_sq = uint64(reach) * uint64(reach);
        // 64-bit counters: a 16-bit one never reaches the end of a rectangle 32767 wide. Squares
        // off the map still draw their numbers, so a forest stays the same wherever it is cut.
        for (sint64 i = -(w / 2); i < -(w / 2) + w; i++) {
            for (sint64 j = -(h / 2); j < -(h / 2) + h; j++) {
                const uint64 q = uint64(i * i * h * h + j * j * w * w);
                if (reach < 1 || q >= reach_sq) continue;
                const sint64 distance = 1 + sint64(sqrt_i64(q));
                const sint64 p = area / distance;
                if (p < 38) continue;
                const sint64 max_here = std::min<sint64>(max_trees, (p - 37) / 2);
                uint8 number = 0;
                for (sint64 c = 0; c < max_here; c++) {
                    if (sint64(jorrand(10)) + 38 + 2 * c < p) number++;
                }
                if (number > 0) plant(centre + koord((sint16)i, (sint16)j), number);
            }
        }
    }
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
