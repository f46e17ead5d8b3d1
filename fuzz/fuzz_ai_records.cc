// Feeds bytes to a computer player's record (the company record, then its switches and
// construction speed) as the body of a binary savegame of the version the first byte chooses;
// the second byte chooses the slot and whether the freight, the passenger or the scripted player
// reads it (the scripted one also its script's folder name and saved state).
// The player is completed, runs a month change and is written again. The freight player reads
// its plan into a small flat world, then takes one step of its state machine and turns with the
// map; the passenger player reads its plan on a small world with a town and factories.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "company_stream.h"
#include "dataobj/environment.h"
#include "boden/boden.h"
#include "factory_set_stream.h"
#include "jorcity.h"
#include "jorhalt.h"
#include "dataobj/loadsave.h"
#include "jorplan.h"
#include "jorworld.h"
#include "player/ai_goods.h"
#include "player/ai_passenger.h"
#include "player/ai_scripted.h"
#include "stream_seed.h"

namespace {

std::string path, out_path;

// ---- freight player: a small flat world its positions are looked up in
void small_world(karte_t& world) {
    world.init_tiles(8, 8);
    for (sint16 y = 0; y < 8; y++) {
        for (sint16 x = 0; x < 8; x++) {
            world.access(koord(x, y))->kartenboden_setzen(new boden_t(koord3d(x, y, 1), slope_t::flat), true);
        }
    }
}

// One step of a loaded freight plan: whatever state it holds must be handled.
void step_freight(ai_t* ai) {
    if (ai->get_ai_id() != player_t::AI_GOODS) return;
    ai->set_active(true);
    ai->step();
    ai->rotate90(7);
}

// ---- the passenger player's plan: its towns, attraction and factory are looked up on a
// small world as a loaded game does, a town in one corner and factories at known places.
std::unique_ptr<karte_t> make_passenger_world() {
    auto world = std::make_unique<karte_t>();
    make_factory_set_world(*world);
    world->add_city(new stadt_t(koord(1, 1), "Fuzzby"));
    return world;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    env_t::verbose_debug = 0;
    path = fuzz_stream_path("ai_records");
    out_path = path + ".out";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > 1 << 20) return 0;
    const char* version = company_versions[data[0] % company_version_count];
    if (!write_stream_file(path, version, data + 2, size - 2)) return 0;
    const uint8 slot = uint8(2 + data[1] % 13);
    // Declared before the player, so that the player goes first.
    std::unique_ptr<karte_t> world;
    if (data[1] & 0x80) {
        world = make_passenger_world();
    } else {
        world = std::make_unique<karte_t>();
        small_world(*world);
    }
    std::unique_ptr<ai_t> ai;
    if (data[1] & 0x80) {
        ai = std::make_unique<ai_passenger_t>(slot);
    } else if (data[1] & 0x40) {
        ai = std::make_unique<ai_scripted_t>(slot);
    } else {
        ai = std::make_unique<ai_goods_t>(slot);
    }
    bool read = false;
    {
        loadsave_t f;
        if (f.rd_open(path.c_str())) {
            ai->rdwr(&f);
            read = !f.is_error();
            f.close();
        }
    }
    if (read) {
        ai->finish_rd();
        ai->new_month();
        step_freight(ai.get());
        loadsave_t f;
        if (f.wr_open(out_path.c_str(), loadsave_t::binary, "pak/", version)) {
            ai->rdwr(&f);
            f.close();
        }
        remove(out_path.c_str());
    }
    remove(path.c_str());
    ai.reset();
    // Stops an old company record carried belong to no world here.
    haltestelle_t::destroy_all();
    if (world) world->destroy();
    return 0;
}
