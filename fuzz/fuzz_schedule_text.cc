// Feeds bytes as schedule text to the schedule reader of two schedule kinds. Whatever is
// accepted must hold at most 254 entries with the current entry among them, and, with valid
// positions, must write a text that reads back into the same schedule.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "dataobj/schedule.h"
#include "utils/cbuffer.h"

namespace {
void check(schedule_t& s, const std::string& text) {
    if (!s.sscanf_schedule(text.c_str())) return;
    if (s.get_count() > schedule_t::MAX_ENTRIES) abort();
    if (s.get_count() ? s.get_current_stop() >= s.get_count() : s.get_current_stop() != 0) abort();
    // The invalid position is written as a word, which is not meant to read back.
    for (uint8 i = 0; i < s.get_count(); i++) {
        if (s.get_entry(i).pos == koord3d::invalid) return;
    }
    cbuffer_t buf;
    s.sprintf_schedule(buf);
    schedule_t* back = s.copy();
    if (!back->sscanf_schedule(buf.get_str())) abort();
    if (back->get_count() != s.get_count() || back->get_current_stop() != s.get_current_stop()) abort();
    for (uint8 i = 0; i < s.get_count(); i++) {
        if (!(back->get_entry(i) == s.get_entry(i))) abort();
    }
    if (!s.empty() && !s.matches(nullptr, back)) abort();
    s.add_return_way();
    delete back;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    truck_schedule_t bus;
    check(bus, text);
    train_schedule_t train;
    check(train, text);
    return 0;
}
