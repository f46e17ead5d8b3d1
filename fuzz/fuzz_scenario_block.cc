// Feeds bytes to a scenario's savegame block. The first byte chooses the savegame version
// (before or after the cache of texts), whether the block reads as on a network client, and
// whether the bytes follow a valid opening naming the project's scenario (whose script then
// loads and runs the persistent data the bytes give) or make up the whole block. A block that
// reads is checked and written again.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "dataobj/environment.h"
#include "dataobj/loadsave.h"
#include "dataobj/scenario.h"
#include "gui/jorwin.h"
#include "jorworld.h"
#include "offscreen_screen.h"
#include "script/dynamic_string.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 8 * 1024) return 0;
    static karte_t* world = nullptr;
    if (!world) {
        offscreen_screen::init("scenario_block");
        snprintf(env_t::program_dir, sizeof(env_t::program_dir), "%s/", JOR_DATA_DIR);
        env_t::objfilename = "";
        world = new karte_t();
        world->init_tiles(4, 4);
        world->init_new_player(0, player_t::HUMAN);
    }
    const char* version = (data[0] & 1) ? "0.120.8.22" : "0.120.1";
    const bool opening = data[0] & 2;
    const bool client = data[0] & 4;

    loadsave_t out;
    if (!out.wr_open_memory(loadsave_t::binary, "pak/", version)) abort();
    if (opening) {
        uint16 state = scenario_t::SCRIPTED, won = 0, lost = 0;
        uint8 rotation = 0;
        plainstring name("parkway");
        out.rdwr_short(state);
        out.rdwr_byte(rotation);
        out.rdwr_short(won);
        out.rdwr_short(lost);
        out.rdwr_str(name);
    }
    out.close();
    std::string bytes = out.take_memory();
    bytes.append(reinterpret_cast<const char*>(data) + 1, size - 1);

    env_t::networkmode = client;
    env_t::server = 0;
    auto* scen = new scenario_t(world);
    world->set_scenario(scen);
    loadsave_t in;
    if (in.rd_open_memory(bytes)) {
        scen->rdwr(&in);
        if (!in.is_error()) {
            const auto& rules = scen->get_rules();
            for (size_t i = 1; i < rules.size(); i++) {
                if (*rules[i] < *rules[i - 1]) abort();
            }
            for (const auto& r : rules) {
                if (r->type == scenario_t::forbidden_t::forbid_tool_rect &&
                    (r->pos_nw.x > r->pos_se.x || r->pos_nw.y > r->pos_se.y || r->hmin > r->hmax))
                    abort();
            }
            scen->is_work_allowed_here(nullptr, 0x100e, 1, koord3d(1, 1, 0));
            scen->get_forbidden_text();
            scen->rotate90(3);
            loadsave_t again;
            if (again.wr_open_memory(loadsave_t::binary, "pak/", version)) {
                scen->rdwr(&again);
                again.close();
            }
        }
        in.close();
    }
    env_t::networkmode = false;
    world->set_scenario(nullptr);
    dynamic_string::clear_cache();
    destroy_all_win(true);
    return 0;
}
