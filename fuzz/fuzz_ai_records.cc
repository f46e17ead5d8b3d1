// Feeds bytes to a computer player's record (the company record, then its switches and
// construction speed) as the body of a binary savegame of the version the first byte chooses;
// the second byte chooses the slot and whether the freight or the passenger player reads it
// (the passenger player on a small world with a town and factories).
// The player is completed, runs a month change and is written again.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "company_stream.h"
#include "dataobj/environment.h"
#include "factory_set_stream.h"
#include "jorcity.h"
#include "jorhalt.h"
#include "dataobj/loadsave.h"
#include "player/ai_goods.h"
#include "player/ai_passenger.h"
#include "stream_seed.h"

namespace {

std::string path, out_path;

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
    std::unique_ptr<karte_t> world = data[1] & 0x80 ? make_passenger_world() : nullptr;
    std::unique_ptr<ai_t> ai;
    if (data[1] & 0x80) {
        ai = std::make_unique<ai_passenger_t>(slot);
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
