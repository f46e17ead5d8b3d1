// The first bus line played from the screen under a real X server (xvfb-run): xdotool moves
// and presses the mouse over the game's window, and SDL reads the events from the X server.
// The window's close comes as the termination signal, which SDL turns into its quit event.
#include "xdotool_slice.h"

namespace {

class playable_slice_window_test : public xdotool_slice_t {
protected:
    playable_slice_window_test() : xdotool_slice_t("playable_slice_window_") {}
};

TEST_F(playable_slice_window_test, a_bus_line_played_with_xdotool_earns_and_comes_back_after_a_restart) {
    play();
}

} // namespace
