// Test helper for runs of the program under X: clicks "Neue Karte" on the start banner, found
// by the place the banner logs (debug log) when it opens.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

// Waits up to a minute for the banner's line in log_path, then clicks the button's centre in the
// X window win; false when the line did not come.
inline bool click_new_map(const std::string& log_path, const std::string& win) {
    const std::string key = "\"Neue Karte\" at ";
    for (int i = 0; i < 300; i++) {
        std::ifstream log(log_path);
        for (std::string line; std::getline(log, line);) {
            const size_t at = line.find(key);
            int x, y, w, h;
            if (at == std::string::npos ||
                sscanf(line.c_str() + at + key.size(), "%d,%d size %dx%d", &x, &y, &w, &h) != 4)
                continue;
            char cmd[256];
            snprintf(cmd, sizeof(cmd), "xdotool mousemove --window %s %d %d click 1 >/dev/null 2>&1",
                     win.c_str(), x + w / 2, y + h / 2);
            return system(cmd) == 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return false;
}
