// The world script kit over the demo set plus a pak made in memory: eleven more goods (20 in
// all) and narrow-gauge vehicles with known costs, dates and couplings. Scripts run <name>.nut
// and compare with <name>.out; eval() gives one expression's text or "error: ...".
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../demo_pakset.h"
#include "descriptor/reader/obj_reader.h"
#include "pakwriter/goods_writer.h"
#include "pakwriter/image_writer.h"
#include "pakwriter/pak_file.h"
#include "pakwriter/vehicle_writer.h"
#include "utils/log_capture.h"
#include "world_script_kit.h"

class desc_script_kit : public world_script_kit {
protected:
    static void SetUpTestSuite() {
        log_capture_t log;
        ASSERT_TRUE(demo_pakset::load());
        std::vector<uint8> bytes;
        std::string error;
        ASSERT_TRUE(fixture_pak().to_bytes(bytes, &error)) << error;
        obj_reader_t::read_memory("fixture.pak", bytes.data(), bytes.size());
        ASSERT_TRUE(obj_reader_t::finish_loading());
    }
    static void TearDownTestSuite() { demo_pakset::unload(); }

    static pak_node_t images(int n) {
        std::vector<pak_node_t> list;
        for (int i = 0; i < n; i++)
            list.push_back(image_writer_t::image_words(0, 0, 2, 1, {0, 2, 0x1234, 0x8003, 0}, true));
        return image_writer_t::image_list(std::move(list));
    }

    struct narrow_t {
        const char* name;
        uint16 intro, retire;
        uint32 power, fixed_cost;
        std::vector<std::string> leaders, trailers;
    };

    static pak_file_t fixture_pak() {
        pak_file_t f;
        // value 100 and speed bonus 10 for the revenue example; two sharing category 7; one special
        const struct {
            const char* name;
            uint16 value;
            uint8 catg;
            uint16 bonus, weight;
        } goods[] = {{"Apfel", 100, 7, 10, 250}, {"Birne", 20, 7, 0, 100},  {"Gold", 500, 0, 50, 1},
                     {"Glas", 10, 8, 0, 100},    {"Hopfen", 10, 9, 0, 100}, {"Kies", 10, 10, 0, 100},
                     {"Lehm", 10, 11, 0, 100},   {"Milch", 10, 12, 0, 100}, {"Sand", 10, 13, 0, 100},
                     {"Tee", 10, 14, 0, 100},    {"Zink", 10, 15, 0, 100}};
        for (const auto& g : goods) {
            goods_writer_t::goods_t w;
            w.name = g.name;
            w.value = g.value;
            w.catg = g.catg;
            w.speed_bonus = g.bonus;
            w.weight_per_unit = g.weight;
            f.root.children.push_back(goods_writer_t::goods(w));
        }
        const narrow_t vehicles[] = {
            {"NG_Engine", 100, 5000, 1000, 70000, {""}, {"NG_Wagon"}},
            {"NG_Wagon", 100, 5000, 0, 300, {"NG_Engine"}, {}},
            {"NG_Open", 100, 5000, 0, 0, {}, {}},
            {"NG_Any", 100, 5000, 0, 0, {"", "any"}, {"any"}},
            {"NG_Picky", 100, 5000, 0, 0, {"NG_Engine", "NG_Engine"}, {""}},
            {"NG_New", 1200, 5000, 200, 0, {}, {}},
            {"NG_Future", 1201, 5000, 200, 0, {}, {}},
            {"NG_Retired", 100, 1200, 200, 0, {}, {}},
        };
        for (const narrow_t& n : vehicles) {
            vehicle_writer_t::vehicle_t v;
            v.name = n.name;
            v.waytype = (uint8)narrowgauge_wt;
            v.capacity = n.power ? 0 : 40;
            v.freight = n.power ? "" : "Apfel";
            v.power = n.power;
            v.fixed_cost = n.fixed_cost;
            v.intro_date = n.intro;
            v.retire_date = n.retire;
            v.weight_kg = 12345;
            v.len = 6;
            v.running_cost = 17;
            v.leaders = n.leaders;
            v.trailers = n.trailers;
            f.root.children.push_back(vehicle_writer_t::vehicle(v, images(8), images(8)));
        }
        return f;
    }

    static std::string read_text(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::string expected(const char* name) {
        return read_text(std::string(JOR_TEST_DATA_DIR "/../tests/script/") + name + ".out");
    }

    std::string eval(const std::string& text) {
        run("function eval_now() { return (" + text + ").tostring() }");
        plainstring r;
        if (host->call_function(script_vm_t::FORCEX, "eval_now", r))
            return std::string("error: ") + last_error(vm());
        return r.c_str() ? r.c_str() : "";
    }
};
