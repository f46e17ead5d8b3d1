// Writes starting inputs for fuzz_window_block: one block of every restorable kind, each with
// the data its window writes, and minimap zoom records, in a binary and an XML stream.
#include <string>
#include <unistd.h>

#include "dataobj/koord3d.h"
#include "dataobj/loadsave.h"
#include "dataobj/schedule.h"
#include "gui/jorwin.h"

namespace {

void record(loadsave_t& f, sint32 id) {
    sint32 x = 20, y = 40;
    uint8 type = w_info;
    bool sticky = id & 1, rollup = id & 2;
    f.rdwr_long(id);
    f.start_tag("koord");
    f.rdwr_long(x);
    f.rdwr_long(y);
    f.end_tag("koord");
    f.rdwr_byte(type);
    f.rdwr_bool(sticky);
    f.rdwr_bool(rollup);
    // The windows with data: a list index or a place.
    if (id == magic_city_info_t) {
        // Size, a town index past the list, the 24 curve ties (the third curve pressed) and a
        // page out of range.
        sint32 w = 500, h = 400, index = 3, page = 9;
        f.start_tag("koord");
        f.rdwr_long(w);
        f.rdwr_long(h);
        f.end_tag("koord");
        f.rdwr_long(index);
        uint32 count = 24;
        f.rdwr_long(count);
        for (sint32 i = 0; i < 24; i++) {
            bool pressed = i % 12 == 2;
            sint32 curve = i % 12;
            f.rdwr_bool(pressed);
            f.rdwr_long(curve);
        }
        f.rdwr_long(page);
    } else if (id == magic_convoi_info) {
        // A convoy the world does not have, a sort byte out of range, the size, the freight
        // scroll offsets, a page out of range, the eight curve buttons and the details' offsets.
        uint16 convoy = 7;
        uint8 sort = 9;
        sint32 w = 400, h = 300, offset = 3, page = 5;
        f.rdwr_short(convoy);
        f.rdwr_byte(sort);
        f.start_tag("koord");
        f.rdwr_long(w);
        f.rdwr_long(h);
        f.end_tag("koord");
        f.rdwr_long(offset);
        f.rdwr_long(offset);
        f.rdwr_long(page);
        uint32 count = 8;
        f.rdwr_long(count);
        for (sint32 i = 0; i < 8; i++) {
            bool pressed = i == 2;
            f.rdwr_bool(pressed);
            f.rdwr_long(i);
        }
        f.rdwr_long(offset);
        f.rdwr_long(offset);
    } else if (id == magic_halt_info) {
        // Size, the stop's place, a sort byte out of range, two scroll offsets, a page out of
        // range and the eight curve buttons.
        sint32 w = 400, h = 300, offset = 5, page = 9;
        f.start_tag("koord");
        f.rdwr_long(w);
        f.rdwr_long(h);
        f.end_tag("koord");
        koord3d pos(1, 1, 0);
        pos.rdwr(&f);
        uint8 sort = 7;
        f.rdwr_byte(sort);
        for (int i = 0; i < 4; i++) f.rdwr_long(offset);
        f.rdwr_long(page);
        uint32 count = 8;
        f.rdwr_long(count);
        for (sint32 i = 0; i < 8; i++) {
            bool pressed = i == 3;
            f.rdwr_bool(pressed);
            f.rdwr_long(i);
        }
    } else if (id == magic_factory_info) {
        // A place without factory, the size, a curve count above the own curves, two scroll
        // offsets and a tab out of range.
        koord pos(1, 1);
        pos.rdwr(&f);
        sint32 w = 400, h = 300, offset = 5, tab = 7;
        f.start_tag("koord");
        f.rdwr_long(w);
        f.rdwr_long(h);
        f.end_tag("koord");
        uint32 count = 40;
        f.rdwr_long(count);
        for (sint32 i = 0; i < 40; i++) {
            bool pressed = i % 3 == 0;
            f.rdwr_bool(pressed);
            f.rdwr_long(i);
        }
        f.rdwr_long(offset);
        f.rdwr_long(offset);
        f.rdwr_long(tab);
    } else if (id == magic_schedule_rdwr_dummy || id == magic_line_schedule_rdwr_dummy) {
        // Size, the convoy or line, for a line the company, then the schedules.
        sint32 w = 300, h = 200;
        uint16 handle = 1;
        f.start_tag("koord");
        f.rdwr_long(w);
        f.rdwr_long(h);
        f.end_tag("koord");
        f.rdwr_short(handle);
        truck_schedule_t s;
        s.get_entries().append(schedule_entry_t());
        s.get_entries().back().pos = koord3d(1, 1, 0);
        if (id == magic_line_schedule_rdwr_dummy) {
            uint8 company = 0;
            f.rdwr_byte(company);
            s.rdwr(&f);
        }
        s.rdwr(&f);
    } else if (id >= magic_finances_t && id < magic_finances_t + 16) {
        // The curve buttons (the third pressed), the months tab and a damaged transport type.
        uint32 count = 26;
        f.rdwr_long(count);
        for (sint32 i = 0; i < 26; i++) {
            bool pressed = i == 2;
            sint32 curve = i % 13;
            f.rdwr_bool(pressed);
            f.rdwr_long(curve);
        }
        sint32 tab = 1;
        f.rdwr_long(tab);
        uint16 tt = 12;
        f.rdwr_short(tt);
    } else if (id == magic_goodslist) {
        // Speed, direction, filter, kind of line and sort key.
        sint16 speed = 40, lt = 2, key = 3;
        bool reverse = true, filter = false;
        f.rdwr_short(speed);
        f.rdwr_bool(reverse);
        f.rdwr_bool(filter);
        f.rdwr_short(lt);
        f.rdwr_short(key);
    } else if (id == magic_line_management_t) {
        // Size, no line, the nine curve buttons and the four scroll offsets.
        sint32 w = 600, h = 500, offset = 0;
        f.start_tag("koord");
        f.rdwr_long(w);
        f.rdwr_long(h);
        f.end_tag("koord");
        uint16 line = 0;
        f.rdwr_short(line);
        for (int i = 0; i < 9; i++) {
            bool pressed = i == 4;
            f.rdwr_bool(pressed);
        }
        for (int i = 0; i < 4; i++) f.rdwr_long(offset);
    } else if (id == magic_reliefmap) {
        // Panels, mode, free capacity, a zoom out of range, size, scroll, and chooser indices
        // past their lists.
        bool legend = true, scale = false, directory = true, load_factor = true, iso = true;
        uint32 mode = 0x100001;
        sint16 zoom_out = 20, zoom_in = 1;
        sint32 w = 500, h = 400, sx = 30, sy = 40, player = 12, transport = 40, freight = -2;
        f.rdwr_bool(legend);
        f.rdwr_bool(scale);
        f.rdwr_bool(directory);
        f.rdwr_long(mode);
        f.rdwr_bool(load_factor);
        f.rdwr_short(zoom_out);
        f.rdwr_short(zoom_in);
        f.rdwr_bool(iso);
        f.start_tag("koord");
        f.rdwr_long(w);
        f.rdwr_long(h);
        f.end_tag("koord");
        f.rdwr_long(sx);
        f.rdwr_long(sy);
        f.rdwr_long(player);
        f.rdwr_long(transport);
        f.rdwr_long(freight);
    } else if (id == magic_messageframe) {
        // Size, scroll, a tab past the tabs and a chat text.
        sint32 w = 300, h = 250, sx = 0, sy = 12, tab = 30;
        char text[256] = "hello";
        f.start_tag("koord");
        f.rdwr_long(w);
        f.rdwr_long(h);
        f.end_tag("koord");
        f.rdwr_long(sx);
        f.rdwr_long(sy);
        f.rdwr_long(tab);
        f.rdwr_str(text, sizeof(text));
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::string dir = argv[1];
    const sint32 ids[] = {magic_themes,
                          magic_reliefmap,
                          magic_ki_kontroll_t,
                          magic_city_info_t,
                          magic_finances_t + 2,
                          magic_line_management_t,
                          magic_goodslist,
                          magic_messageframe,
                          magic_message_options,
                          magic_scenario_info,
                          magic_schedule_rdwr_dummy,
                          magic_line_schedule_rdwr_dummy,
                          magic_factory_info,
                          magic_font,
                          magic_convoi_info,
                          magic_halt_info,
                          magic_toolbar + 1,
                          magic_toolbar + 2};
    int n = 0;
    for (loadsave_t::mode_t mode : {loadsave_t::binary, loadsave_t::xml}) {
        for (sint32 id : ids) {
            loadsave_t f;
            const std::string name = dir + "/seed_" + std::to_string(n++);
            if (!f.wr_open(name.c_str(), mode, "temp", "0.120.8.22")) return 1;
            record(f, id);
            record(f, magic_goodslist);
            sint32 end = -1;
            f.rdwr_long(end);
            if (f.close()) return 1;
        }
        // Minimap zoom records: good, out of range, both factors above 1.
        const sint16 zooms[][2] = {{1, 4}, {16, 1}, {0, 1}, {2, 2}, {1, 17}};
        for (const auto& z : zooms) {
            loadsave_t f;
            const std::string name = dir + "/seed_" + std::to_string(n++);
            if (!f.wr_open(name.c_str(), mode, "temp", "0.120.8.22")) return 1;
            sint16 out = z[0], in = z[1];
            bool iso = out == 1;
            f.rdwr_short(out);
            f.rdwr_short(in);
            f.rdwr_bool(iso);
            if (f.close()) return 1;
        }
    }
    return 0;
}
