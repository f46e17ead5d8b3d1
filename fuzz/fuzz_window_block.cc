// Feeds arbitrary bytes as a savegame's window block (binary or XML, the reader tells by the
// header) to the window restorer on a small world with two companies and two toolbars, read
// from a file and again from memory, then closes every window again. Every restorable kind is
// reachable by its id. The same bytes are also read as the minimap's zoom record.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "dataobj/environment.h"
#include "dataobj/loadsave.h"
#include "display/jorgraph.h"
#include "gui/jorwin.h"
#include "gui/reliefkarte.h"
#include "jormenu.h"
#include "jorworld.h"
#include "player/jorplay.h"
#include "offscreen_screen.h"

namespace {

std::string path;
karte_t* world = nullptr;

void init_screen() {
    offscreen_screen::init("window");
}

// The toolbars and their windows go before the tables holding them.
void clean_up() {
    destroy_all_win(true);
    process_kill_list();
    for (toolbar_t* t : tool_t::toolbar_tool) delete t;
    tool_t::toolbar_tool.clear();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    path = std::string(dir) + "/jor_fuzz_window_block_" + std::to_string(getpid()) + ".sve";
    init_screen();
    world = new karte_t();
    world->init_tiles(8, 8);
    world->init_new_player(0, player_t::HUMAN);
    world->init_new_player(2, player_t::HUMAN);
    win_set_world(world);
    tool_t::toolbar_tool.append(new toolbar_t(tool_t::TOOLBAR_TOOL, "main", ""));
    tool_t::toolbar_tool.append(new toolbar_t(tool_t::TOOLBAR_TOOL + 1, "one", ""));
    tool_t::toolbar_tool.append(new toolbar_t(tool_t::TOOLBAR_TOOL + 2, "two", ""));
    atexit(clean_up);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 16) return 0;
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return 0;
    fwrite(data, 1, size, f);
    fclose(f);
    {
        loadsave_t in;
        if (in.rd_open(path.c_str())) {
            rdwr_all_win(&in);
            in.close();
        }
    }
    // The same bytes as the minimap's record: whatever it reads, the zoom stays valid.
    {
        loadsave_t in;
        if (in.rd_open(path.c_str())) {
            reliefkarte_t* map = reliefkarte_t::get_karte();
            map->rdwr(&in);
            in.close();
            sint16 out, zoom_in;
            map->get_zoom_factors(out, zoom_in);
            if (out < 1 || out > 16 || zoom_in < 1 || zoom_in > 16 || (out > 1 && zoom_in > 1)) abort();
            map->karte_to_screen(koord(1, 1));
        }
    }
    destroy_all_win(true);
    process_kill_list();
    remove(path.c_str());
    // The same bytes as the rebuild after a theme change reads them: from memory.
    {
        loadsave_t in;
        if (in.rd_open_memory(std::string(reinterpret_cast<const char*>(data), size))) {
            rdwr_all_win(&in);
            in.close();
        }
    }
    destroy_all_win(true);
    process_kill_list();
    return 0;
}
