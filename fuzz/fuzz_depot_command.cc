// Feeds bytes as a depot command text to the depot tool on a 4 x 2 world: a road depot of
// company 0 holding a convoy of two vehicles and a stored one, and a depot of company 2 with a
// convoy of its own. The first byte chooses the acting company (0, 2 or the public service).
// Whatever the text, the depot of the other company must keep its convoy.
#include <cstdint>
#include <cstring>
#include <string>

#include "bauer/vehikelbauer.h"
#include "boden/boden.h"
#include "dataobj/koord3d.h"
#include "descriptor/text_desc.h"
#include "descriptor/vehicle_desc.h"
#include "jorconvoi.h"
#include "jordepot_kinds.h"
#include "jorplan.h"
#include "jortool_change_depot.h"
#include "jorworld.h"
#include "player/jorplay.h"

namespace {

vehicle_desc_t* make_kind(const char* name) {
    vehicle_desc_t* d = new vehicle_desc_t(road_wt, 100, vehicle_desc_t::diesel);
    d->children = new obj_desc_t*[6]();
    d->child_count = 6;
    text_desc_t* t = obj_desc_t::create<text_desc_t>(strlen(name) + 1);
    memcpy(t->get_text(), name, strlen(name) + 1);
    t->node_type = obj_text;
    d->children[0] = t;
    return d;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vehicle_builder_t::register_desc(make_kind("Engine"));
    vehicle_builder_t::register_desc(make_kind("Wagon"));
    vehicle_builder_t::successfully_loaded();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 512) return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    karte_t world;
    world.init_tiles(4, 2);
    world.init_new_player(0, player_t::HUMAN);
    world.init_new_player(1, player_t::HUMAN);
    world.init_new_player(2, player_t::HUMAN);
    for (sint16 y = 0; y < 2; y++)
        for (sint16 x = 0; x < 4; x++)
            world.access(koord(x, y))->kartenboden_setzen(new boden_t(koord3d(x, y, 0), slope_t::flat), true);
    const vehicle_desc_t* engine = vehicle_builder_t::get_info("Engine");
    const vehicle_desc_t* wagon = vehicle_builder_t::get_info("Wagon");

    depot_t* ours = new strassendepot_t(koord3d(0, 0, 0), world.get_player(0), nullptr);
    world.lookup_kartenboden(koord(0, 0))->obj_add(ours);
    convoihandle_t cnv = ours->add_convoi(false);
    ours->append_vehicle(cnv, ours->buy_vehicle(engine), false, false);
    ours->append_vehicle(cnv, ours->buy_vehicle(wagon), false, false);
    ours->buy_vehicle(wagon);

    depot_t* theirs = new strassendepot_t(koord3d(1, 0, 0), world.get_player(2), nullptr);
    world.lookup_kartenboden(koord(1, 0))->obj_add(theirs);
    convoihandle_t other = theirs->add_convoi(false);
    theirs->append_vehicle(other, theirs->buy_vehicle(engine), false, false);

    static const uint8 actors[] = {0, 2, 1, 0};
    player_t* actor = world.get_player(actors[data[0] & 3]);
    tool_change_depot_t tool;
    tool.set_default_param(text.c_str());
    // As received from another machine: no news windows.
    tool.flags = 0;
    tool.work(actor, koord3d::invalid);
    if (actor == world.get_player(0) && !other.is_bound()) __builtin_trap();
    if (actor == world.get_player(2) && !ours->get_convoy_list().empty() && !cnv.is_bound()) __builtin_trap();
    return 0;
}
