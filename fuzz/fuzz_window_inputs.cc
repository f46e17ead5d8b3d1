// Feeds arbitrary bytes to the minimap and mailbox windows' inputs: jump texts, chat lines, and
// restored records whose chooser indices, zoom and tab come from the bytes. After each the
// choosers, the zoom and the tab must lie within their lists and limits.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "dataobj/environment.h"
#include "dataobj/loadsave.h"
#include "display/jorgraph.h"
#include "gui/jorwin.h"
#include "gui/jump_frame.h"
#include "gui/map_frame.h"
#include "gui/message_frame.h"
#include "gui/reliefkarte.h"
#include "jorworld.h"
#include "player/jorplay.h"
#include "offscreen_screen.h"

namespace {

// Turns each input into one of four checks, chosen by its first byte: parsing a jump text, cutting
// a chat line, or restoring a minimap or mailbox record. The record checks first write a
// well-formed record to memory with values taken from the input, then let a fresh window read it
// back, so the values get past the stream format to the windows' own limits. A broken limit ends
// in abort(), which the fuzzer reports as a crash. The world is made once and shared by all runs.
karte_t* world = nullptr;

void init_screen() {
    offscreen_screen::init("window_inputs");
}

// Takes up to four bytes, high byte first, and moves p past them. Zeros stand in once the input is
// used up, so a short input still fills a record: with only 01 02 left the result is 0x01020000.
sint32 take32(const uint8_t*& p, const uint8_t* end) {
    uint32 v = 0;
    for (int i = 0; i < 4; i++) v = (v << 8) | (p < end ? *p++ : 0u);
    return (sint32)v;
}

// A chooser with an empty list fails as well, since no index can pass both tests.
void check_chooser(gui_combobox_t& c) {
    const int s = c.get_selection();
    if (s < 0 || s >= c.count_elements()) abort();
}

void map_record(const uint8_t* p, const uint8_t* end) {
    loadsave_t out;
    if (!out.wr_open_memory(loadsave_t::binary, "temp", "0.120.8.22")) return;
    // The flags are the low four bits of the first byte, and p does not move, so that byte is also
    // the top byte of mode: 05 sets flags 0 and 2 and makes mode start with 0x05.
    bool flags[4] = {p < end && (*p & 1), p < end && (*p & 2), p < end && (*p & 4), p < end && (*p & 8)};
    uint32 mode = (uint32)take32(p, end);
    sint16 zoom_out = (sint16)take32(p, end), zoom_in = (sint16)take32(p, end);
    sint32 w = take32(p, end), h = take32(p, end), sx = take32(p, end), sy = take32(p, end);
    sint32 player = take32(p, end), transport = take32(p, end), freight = take32(p, end);
    out.rdwr_bool(flags[0]);
    out.rdwr_bool(flags[1]);
    out.rdwr_bool(flags[2]);
    out.rdwr_long(mode);
    out.rdwr_bool(flags[3]);
    out.rdwr_short(zoom_out);
    out.rdwr_short(zoom_in);
    out.rdwr_bool(flags[0]);
    out.rdwr_long(w);
    out.rdwr_long(h);
    out.rdwr_long(sx);
    out.rdwr_long(sy);
    out.rdwr_long(player);
    out.rdwr_long(transport);
    out.rdwr_long(freight);
    out.close();
    map_frame_t frame;
    loadsave_t in;
    if (!in.rd_open_memory(out.take_memory())) return;
    frame.rdwr(&in);
    in.close();
    check_chooser(frame.get_player_chooser());
    check_chooser(frame.get_transport_chooser());
    check_chooser(frame.get_freight_chooser());
    sint16 zo, zi;
    reliefkarte_t::get_karte()->get_zoom_factors(zo, zi);
    // Both factors lie in 1 to 16 and at least one of them is 1: 4 and 1 pass, 2 and 2 abort.
    if (zo < 1 || zo > 16 || zi < 1 || zi > 16 || (zo > 1 && zi > 1)) abort();
}

void mailbox_record(const uint8_t* p, const uint8_t* end) {
    loadsave_t out;
    if (!out.wr_open_memory(loadsave_t::binary, "temp", "0.120.8.22")) return;
    sint32 w = take32(p, end), h = take32(p, end), sx = take32(p, end), sy = take32(p, end),
           tab = take32(p, end);
    char text[256] = {0};
    // Copying at most 255 bytes into the zeroed buffer keeps the text terminated. The five numbers
    // use up 20 bytes, so a shorter input leaves p at end and n at 0.
    const size_t n = std::min<size_t>((size_t)(end - p), sizeof(text) - 1);
    memcpy(text, p, n);
    out.rdwr_long(w);
    out.rdwr_long(h);
    out.rdwr_long(sx);
    out.rdwr_long(sy);
    out.rdwr_long(tab);
    out.rdwr_str(text, sizeof(text));
    out.close();
    message_frame_t frame;
    loadsave_t in;
    if (!in.rd_open_memory(out.take_memory())) return;
    frame.rdwr(&in);
    in.close();
    const int t = frame.get_tabs().get_active_tab_index();
    if (t < 0 || t >= frame.get_tabs().get_count()) abort();
    if (strlen(frame.get_chat_text()) > 255) abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    init_screen();
    world = new karte_t();
    world->init_tiles(8, 8);
    world->init_new_player(0, player_t::HUMAN);
    win_set_world(world);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t* p = data + 1;
    const uint8_t* end = data + size;
    std::string text((const char*)p, (size_t)(end - p));
    switch (data[0] % 4) {
    case 0: {
        koord k;
        // A text read in full names the position it prints as.
        if (jump_frame_t::parse_position(text.c_str(), k)) {
            char again[32];
            snprintf(again, sizeof(again), "%d,%d", k.x, k.y);
            koord k2;
            if (!jump_frame_t::parse_position(again, k2) || k2 != k) abort();
        }
        break;
    }
    case 1: {
        // The line is cut in place, so the cut gets a terminated copy and text keeps the full line
        // for the comparison below.
        std::vector<char> buf(text.begin(), text.end());
        buf.push_back(0);
        message_frame_t::cut_chat_line(buf.data());
        const size_t len = strlen(buf.data());
        if (len > 255) abort();
        // If the line got shorter, the first byte dropped must not be a UTF-8 continuation byte,
        // or a character was split: for C3 A9 cut after C3, A9 & C0 is 80 and the run aborts.
        if (len < strlen(text.c_str()) && ((unsigned char)text[len] & 0xC0) == 0x80) abort();
        break;
    }
    case 2:
        map_record(p, end);
        break;
    default:
        mailbox_record(p, end);
        break;
    }
    destroy_all_win(true);
    return 0;
}
