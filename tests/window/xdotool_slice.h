// The playable slice under a real X server (xvfb-run): xdotool moves and presses the mouse over
// the game's window, and SDL reads the events from the X server. The window's close comes as
// the termination signal, which SDL turns into its quit event.
#pragma once

#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>
#include <unistd.h>

#include "../playable_slice_kit.h"
#include "../game_process_kit.h"

using game_process::output_of;

// The X11 and D-Bus client libraries keep allocations past SDL's shutdown.
extern "C" void __lsan_disable() __attribute__((weak));
extern "C" void __lsan_enable() __attribute__((weak));

class xdotool_slice_t : public playable_slice_t {
protected:
    explicit xdotool_slice_t(const char* prefix) : playable_slice_t(prefix) {}
    std::string window;
    scr_coord last = scr_coord(-1, -1);

    void start_platform() override {
        if (__lsan_disable) __lsan_disable();
        setenv("SDL_VIDEODRIVER", "x11", 1);
        const int flags[2] = {0, 0};
        ASSERT_EQ(dr_os_init(flags), 1);
        ASSERT_STRNE(SDL_GetCurrentVideoDriver(), "dummy");
    }
    void TearDown() override {
        playable_slice_t::TearDown();
        if (__lsan_enable) __lsan_enable();
    }
    // The game's window as the X server knows it.
    const std::string& win() {
        if (window.empty()) {
            const std::string found = output_of("timeout 60 xdotool search --sync --onlyvisible --pid " +
                                                std::to_string(getpid()) + " | head -n 1");
            window = found.substr(0, found.find('\n'));
        }
        return window;
    }
    // Runs xdotool and waits until SDL holds an event more than before.
    void send(const std::string& action) {
        SDL_PumpEvents();
        const int before = SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
        output_of("xdotool " + action);
        for (int i = 0; i < 200; i++) {
            SDL_PumpEvents();
            if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > before) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ADD_FAILURE() << "no event came for xdotool " << action;
    }
    void motion(scr_coord at, bool) override {
        // The X server reports no motion where the pointer already is.
        if (at == last) return;
        last = at;
        ASSERT_FALSE(win().empty()) << "the game's window did not appear";
        send("mousemove --window " + win() + " " + std::to_string(at.x) + " " + std::to_string(at.y));
    }
    void button(scr_coord at, bool down) override {
        motion(at, down);
        send(std::string(down ? "mousedown" : "mouseup") + " 1");
    }
    void close_window() override { kill(getpid(), SIGTERM); }
};
