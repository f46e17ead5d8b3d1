// Test helper: a text digest of the squares of a world, to tell whether a removal gave the land
// back: every ground's kind, height and slopes with its objects other than ways, and, when
// asked, every way's type and directions.
#pragma once

#include <string>

#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "jorplan.h"
#include "jorworld.h"

inline std::string land_digest(const karte_t& world, bool with_ways = false) {
    std::string s;
    for (sint16 y = 0; y < world.get_size().y; y++) {
        for (sint16 x = 0; x < world.get_size().x; x++) {
            const planquadrat_t* plan = world.access(koord(x, y));
            for (uint8 i = 0; i < plan->get_boden_count(); i++) {
                const grund_t* gr = plan->get_boden_bei(i);
                s += std::to_string(x) + "," + std::to_string(y) + ":" + std::to_string(gr->get_typ()) + "/" +
                     std::to_string(gr->get_hoehe()) + "/" + std::to_string(gr->get_grund_hang()) + "/" +
                     std::to_string(gr->get_weg_hang());
                for (uint8 j = 0; j < gr->get_top(); j++) {
                    const obj_t::typ t = gr->obj_bei(j)->get_typ();
                    if (t != obj_t::way) s += "+" + std::to_string(t);
                }
                for (int n = 0; with_ways && n < 2; n++) {
                    if (const weg_t* w = gr->get_weg_nr(n))
                        s += " w" + std::to_string(w->get_waytype()) + "/" +
                             std::to_string(w->get_ribi_unmasked());
                }
                s += "\n";
            }
        }
    }
    return s;
}
