// Shared by the stop record fuzz target and its seed writer: a goods set made in code (the three
// special goods and one freight) registered once, and the records read or written: a schedule
// record, a goods packet record and a stop record.
#pragma once

#include <cstring>

#include "bauer/goods_manager.h"
#include "dataobj/loadsave.h"
#include "dataobj/schedule.h"
#include "descriptor/goods_desc.h"
#include "descriptor/reader/goods_reader.h"
#include "descriptor/reader/obj_node_data.h"
#include "descriptor/text_desc.h"
#include "jorhalt.h"
#include "jorware.h"

// Registers Passagiere, Post, None and Coal (category 3) once for the process.
inline void register_stop_stream_goods() {
    static bool done = false;
    if (done) return;
    done = true;
    const struct {
        const char* name;
        uint8 catg;
    } goods[] = {{"Passagiere", 0}, {"Post", 0}, {"None", 0}, {"Coal", 3}};
    for (const auto& g : goods) {
        // Version 3 goods node: value, category, speed bonus, weight, colour.
        const uint8 bytes[] = {3, 0x80, 100, 0, g.catg, 10, 0, 10, 0, 255};
        obj_node_info_t info;
        info.type = obj_good;
        info.size = sizeof(bytes);
        obj_node_data_t data(info, bytes, "fuzz.pak");
        obj_desc_t* d = goods_reader_t::the_instance.read_node(data);
        text_desc_t* t = obj_desc_t::create<text_desc_t>(strlen(g.name) + 1);
        strcpy(t->get_text(), g.name);
        t->node_type = obj_text;
        d->node_type = obj_good;
        d->children = new obj_desc_t* [1] { t };
        d->child_count = 1;
        goods_manager_t::register_desc(static_cast<goods_desc_t*>(d));
    }
    goods_manager_t::successfully_loaded();
}

// Reads or writes a schedule record, a packet record and a stop record; reading makes the stop.
inline void rdwr_stop_records(loadsave_t* f, schedule_t& schedule, ware_t& ware, halthandle_t& halt) {
    schedule.rdwr(f);
    ware.rdwr(f);
    if (f->is_saving()) {
        halt->rdwr(f);
    } else if (!f->is_error()) {
        halt = haltestelle_t::create(f);
    }
}
