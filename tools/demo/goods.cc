// The demo set's goods: the three special goods every pak set needs (passengers, mail and the
// placeholder for no freight) and a few freight goods in four categories.
#include "demo/demo_pakset.h"
#include "pakwriter/goods_writer.h"

bool write_demo_goods(const demo_pakset_t& set) {
    struct row_t {
        const char* name;
        const char* mass;
        uint16 value;
        uint8 catg;
        uint16 speed_bonus, weight;
    };
    // Categories: 0 special, 1 bulk, 2 piece goods, 3 liquids, 4 wood. The masses are the units
    // a capacity is counted in ("Plaetze": seats), translated by the texts.
    // Passengers pay enough that one bus on a first line earns its running cost and its stops'
    // upkeep in nearly every town of the default world: 0.40$ a passenger and square at the
    // average speed, since such a line's bus mostly drives with few seats taken, on short trips.
    static const row_t rows[] = {
        {"Passagiere", "Plaetze", 120, 0, 60, 80},
        {"Post", "Saecke", 120, 0, 40, 10},
        {"None", "units", 0, 0, 0, 0},
        {"Kohle", "tonnen", 12, 1, 5, 1000},
        {"Eisenerz", "tonnen", 14, 1, 5, 1000},
        {"Stahl", "tonnen", 35, 2, 15, 1000},
        {"Moebel", "Kisten", 60, 2, 25, 200},
        {"Oel", "Kubikmeter", 30, 3, 10, 900},
        {"Holz", "tonnen", 15, 4, 5, 700},
    };
    std::vector<pak_node_t> nodes;
    for (const row_t& r : rows) {
        goods_writer_t::goods_t g;
        g.name = r.name;
        g.copyright = demo_pakset_t::COPYRIGHT;
        g.mass = r.mass;
        g.value = r.value;
        g.catg = r.catg;
        g.speed_bonus = r.speed_bonus;
        g.weight_per_unit = r.weight;
        nodes.push_back(goods_writer_t::goods(g));
    }
    return set.write_pak("goods.pak", std::move(nodes));
}
