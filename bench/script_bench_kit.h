// A company's script over a benchmark's world, loaded as the game loads it (the base script from the
// source tree, the whole interface, company 3), and its loops run by name without an operation limit.
// Setup only; the benchmarks time the calls.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>

#include "boden/boden.h"
#include "dataobj/environment.h"
#include "jorplan.h"
#include "jorworld.h"
#include "script/api/api_const.h"
#include "script/coordinate_transform.h"
#include "script/export_objs.h"
#include "script/script.h"

namespace script_bench {

// Gives every square of the world's w x h tiles flat ground at height h0, the grid included.
inline void flat_world(karte_t& world, sint16 w, sint16 h, sint8 h0 = 0) {
    if (h0 != 0)
        for (sint16 y = 0; y <= h; y++)
            for (sint16 x = 0; x <= w; x++) world.set_grid_hgt(koord(x, y), h0);
    for (sint16 y = 0; y < h; y++)
        for (sint16 x = 0; x < w; x++) {
            if (h0 != 0) world.set_water_hgt(koord(x, y), 0);
            world.access(koord(x, y))
                ->kartenboden_setzen(new boden_t(koord3d(koord(x, y), h0), slope_t::flat), true);
        }
}

class script_t {
public:
    std::unique_ptr<script_vm_t> host;

    // The script of company 3 with the interface, then the text setup run; false when any failed.
    bool start(const char* setup) {
        script_api::coordinate_transform_t::rotation = 0;
        host = std::make_unique<script_vm_t>("/nonexistent", nullptr);
        HSQUIRRELVM vm = host->get_vm();
        export_global_constants(vm);
        // the base script from the source tree, as the program reads its own
        const std::string saved = env_t::program_dir;
        snprintf(env_t::program_dir, sizeof(env_t::program_dir), "%s/data/", JOR_SOURCE_DIR);
        const bool loaded = load_base_script(host.get(), "script_base.nut");
        snprintf(env_t::program_dir, sizeof(env_t::program_dir), "%s", saved.c_str());
        register_export_function(vm, false);
        host->set_my_player(3);
        sq_set_ops_remaining(vm, 1000000000);
        return loaded && host->eval_string(setup) == nullptr;
    }
    void stop() { host.reset(); }

    // Calls the root function name with integer arguments and no operation limit: the operations
    // it took, or -1 when it raised. An integer result goes to *result.
    SQInteger call(const char* name, std::initializer_list<SQInteger> args, SQInteger* result = nullptr) {
        HSQUIRRELVM vm = host->get_vm();
        sq_pushroottable(vm);
        sq_pushstring(vm, name, -1);
        sq_get(vm, -2);
        sq_pushroottable(vm);
        for (SQInteger a : args) sq_pushinteger(vm, a);
        const SQInteger budget = 2000000000;
        sq_set_ops_remaining(vm, budget);
        const bool done = SQ_SUCCEEDED(sq_call(vm, (SQInteger)args.size() + 1, SQTrue, SQTrue));
        const SQInteger used = budget - sq_ops_remaining(vm);
        if (done && result) {
            *result = 0;
            sq_getinteger(vm, -1, result);
        }
        sq_settop(vm, 0);
        return done ? used : -1;
    }
    // The integer root-table slot name, or -1.
    SQInteger global(const char* name) {
        HSQUIRRELVM vm = host->get_vm();
        sq_pushroottable(vm);
        sq_pushstring(vm, name, -1);
        SQInteger r = -1;
        if (SQ_SUCCEEDED(sq_get(vm, -2))) sq_getinteger(vm, -1, &r);
        sq_settop(vm, 0);
        return r;
    }
};

} // namespace script_bench
