#include "jorcity.h"

#include "dataobj/tabfile.h"
#include "boden/grund.h"
#include "descriptor/building_desc.h"
#include "jordebug.h"
#include "jorworld.h"
#include "obj/gebaeude.h"

bool stadt_t::cityrules_init(const std::string& pak_folder) {
    tabfile_t cityconf;
    const std::string path = pak_folder + "config/cityrules.tab";
    if (!cityconf.open(path.c_str())) {
        dbg->warning("stadt_t::cityrules_init()", "Can't read cityrules from %s", path.c_str());
        return false;
    }
    return true;
}

namespace {

// Row-first position key of a building tile.
uint32 position_key(const gebaeude_t* gb) {
    const koord3d p = gb->get_pos();
    return (uint32(uint16(p.y)) << 16) + uint32(uint16(p.x));
}

} // namespace

void stadt_t::add_gebaeude_to_stadt(const gebaeude_t* gb, bool ordered) {
    if (!gb || !gb->get_tile() || !karte_t::world) return;
    const building_tile_desc_t* tile = gb->get_tile();
    const building_desc_t* desc = tile->get_desc();
    const koord dims = desc->get_size(tile->get_layout());
    const koord origin = gb->get_pos().get_2d() - tile->get_offset();
    const uint32 weight = uint32(desc->get_level()) + 1;
    for (sint16 y = 0; y < dims.y; y++) {
        for (sint16 x = 0; x < dims.x; x++) {
            const grund_t* gr = karte_t::world->lookup_kartenboden(origin + koord(x, y));
            obj_t* o = gr ? gr->first_obj() : nullptr;
            gebaeude_t* add = o && o->get_typ() == obj_t::gebaeude ? static_cast<gebaeude_t*>(o) : nullptr;
            if (!add || !add->is_same_building(gb)) continue;
            if (ordered) {
                const uint32 key = position_key(add);
                sint32 low = -1;
                sint32 high = sint32(buildings.get_count());
                while (high - low > 1) {
                    const sint32 mid = (low + high) / 2;
                    if (key < position_key(buildings[uint32(mid)]))
                        high = mid;
                    else
                        low = mid;
                }
                buildings.insert_at(uint32(high), add, weight);
            } else {
                buildings.append(add, weight);
            }
            add->set_stadt(this);
        }
    }
}

void stadt_t::remove_gebaeude_from_stadt(gebaeude_t* gb) {
    buildings.remove(gb);
    gb->set_stadt(nullptr);
}

int stadt_t::orient_city_building(koord, const building_desc_t*, koord) const {
    return 0;
}
