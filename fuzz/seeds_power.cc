// Writes the bodies of small map savegames with power lines, feeders and consumers (on land, on
// a slope and in a tunnel, of two companies' slots) in each fuzzed version as seeds.
#include <string>

#include "boden/boden.h"
#include "boden/tunnelboden.h"
#include "jorplan.h"
#include "jorworld.h"
#include "map_stream.h"
#include "obj/leitung2.h"
#include "obj/leitung2_pumpe.h"
#include "obj/leitung2_senke.h"

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    return write_map_seeds(argv[1], "power", [](karte_t& world) {
        for (sint16 y = 0; y < 3; y++)
            for (sint16 x = 0; x < 3; x++) {
                const slope_t::type s = x == 2 && y == 1 ? (slope_t::type)4 : slope_t::flat;
                world.access(koord(x, y))->kartenboden_setzen(new boden_t(koord3d(x, y, 0), s), true);
            }
        world.access(koord(1, 1))->boden_hinzufuegen(new tunnelboden_t(koord3d(1, 1, -1), 0));
        world.access(koord(1, 2))->boden_hinzufuegen(new tunnelboden_t(koord3d(1, 2, -1), 0));
        for (sint16 y = 0; y < 3; y++)
            for (sint16 x = 0; x < 3; x++) {
                grund_t* gr = world.lookup_kartenboden(koord(x, y));
                const koord3d p = gr->get_pos();
                obj_t* o = x == 0 && y == 0   ? (obj_t*)new pumpe_t(p, nullptr)
                           : x == 2 && y == 2 ? (obj_t*)new senke_t(p, nullptr)
                                              : (obj_t*)new leitung_t(p, nullptr);
                if (y == 1) o->set_player_nr(2);
                gr->obj_add(o);
            }
        for (sint16 y : {1, 2}) {
            grund_t* gr = world.lookup(koord3d(1, y, -1));
            gr->obj_add(new leitung_t(gr->get_pos(), nullptr));
        }
    });
}
