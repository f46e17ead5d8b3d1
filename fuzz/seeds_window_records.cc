// Writes starting inputs for fuzz_window_records: for the window kinds that read an object, a
// record naming the fuzz world's stop, convoy, town or factory, and one naming none; for the
// others an empty record. Each in binary and XML.
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "dataobj/koord3d.h"
#include "window_records_stream.h"

namespace {

using body_t = std::function<void(loadsave_t&)>;

void index_of(loadsave_t& f, sint32 index) {
    f.rdwr_long(index);
}

// The stop window: size, place, sort byte, four scroll offsets, tab and the eight curves.
void stop_record(loadsave_t& f, koord3d pos, uint8 sort, sint32 tab) {
    sint32 w = 400, h = 300, offset = 3;
    f.start_tag("koord");
    f.rdwr_long(w);
    f.rdwr_long(h);
    f.end_tag("koord");
    pos.rdwr(&f);
    f.rdwr_byte(sort);
    for (int i = 0; i < 4; i++) f.rdwr_long(offset);
    f.rdwr_long(tab);
    uint32 count = 8;
    f.rdwr_long(count);
    for (sint32 i = 0; i < 8; i++) {
        bool pressed = i == 2;
        f.rdwr_bool(pressed);
        f.rdwr_long(i);
    }
}

// The bytes of the record body written by body for id, after the block header.
std::string body_bytes(uint32_t id, uint8_t flags, const body_t& body) {
    const std::string head = window_record_block_head(id, flags);
    loadsave_t f;
    if (head.empty() ||
        !f.wr_open_memory(flags & 1 ? loadsave_t::xml : loadsave_t::binary, "temp", "0.120.8.22"))
        return {};
    sint32 rid = sint32(id), x = 20, y = 40;
    uint8 type = w_info;
    bool sticky = flags & 2, rollup = flags & 4;
    f.rdwr_long(rid);
    f.start_tag("koord");
    f.rdwr_long(x);
    f.rdwr_long(y);
    f.end_tag("koord");
    f.rdwr_byte(type);
    f.rdwr_bool(sticky);
    f.rdwr_bool(rollup);
    body(f);
    if (f.close()) return {};
    const std::string all = f.take_memory();
    return all.size() >= head.size() ? all.substr(head.size()) : std::string();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::string dir = argv[1];
    const body_t empty = [](loadsave_t&) {};
    const std::vector<std::pair<uint32_t, body_t>> seeds = {
        {uint32_t(magic_halt_info), [](loadsave_t& f) { stop_record(f, koord3d(5, 5, 0), 2, 1); }},
        {uint32_t(magic_halt_info), [](loadsave_t& f) { stop_record(f, koord3d(6, 6, 0), 9, 7); }},
        {uint32_t(magic_convoi_info), [](loadsave_t& f) { index_of(f, 0); }},
        {uint32_t(magic_convoi_info), [](loadsave_t& f) { index_of(f, 5); }},
        {uint32_t(magic_city_info_t), [](loadsave_t& f) { index_of(f, 0); }},
        {uint32_t(magic_city_info_t), [](loadsave_t& f) { index_of(f, -2); }},
        {uint32_t(magic_factory_info), [](loadsave_t& f) { koord3d(1, 1, 0).rdwr(&f); }},
        {uint32_t(magic_factory_info), [](loadsave_t& f) { koord3d(3, 14, 0).rdwr(&f); }},
        {uint32_t(magic_themes), empty},
        {uint32_t(magic_reliefmap), empty},
        {uint32_t(magic_ki_kontroll_t), empty},
        {uint32_t(magic_finances_t), empty},
        {uint32_t(magic_line_management_t), empty},
        {uint32_t(magic_goodslist), empty},
        {uint32_t(magic_messageframe), empty},
        {uint32_t(magic_message_options), empty},
        {uint32_t(magic_scenario_info), empty},
        {uint32_t(magic_schedule_rdwr_dummy), empty},
        {uint32_t(magic_line_schedule_rdwr_dummy), empty},
        {uint32_t(magic_font), empty},
        {uint32_t(magic_toolbar + 1), empty},
    };
    int n = 0;
    for (uint8_t flags : {uint8_t(0), uint8_t(1 | 2), uint8_t(4)}) {
        for (const auto& [id, body] : seeds) {
            std::string bytes;
            bytes += char(flags);
            for (int b = 0; b < 4; b++) bytes += char((id >> (8 * b)) & 0xff);
            bytes += body_bytes(id, flags, body);
            const std::string path = dir + "/seed" + std::to_string(n++);
            FILE* out = fopen(path.c_str(), "wb");
            if (!out) return 1;
            fwrite(bytes.data(), 1, bytes.size(), out);
            fclose(out);
        }
    }
    return 0;
}
