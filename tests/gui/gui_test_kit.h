// Test kit of the window toolkit: an off-screen 16-bit frame (the fake platform of the renderer
// tests) with a PNG dump, a fixed-metric font (every printable ASCII glyph 6 pixels wide, a
// filled 4 x 7 block), a scripted event queue driven by a fake clock and a fake clipboard.
#pragma once

#include <string>
#include <vector>

#include "../display/display_fixture.h"
#include "jorevent.h"

class gui_component_t;
class gui_frame_t;

namespace gui_kit {

constexpr int GLYPH_ADVANCE = 6;

// A BDF font of the glyphs 32 to 126 (space empty), each GLYPH_ADVANCE wide.
std::string fixed_metric_bdf();

// Starts the renderer on an off-screen frame of w x h with the fixed-metric font; returns the
// font file to remove.
std::string start_screen(int w, int h, const std::string& tag);
void stop_screen(const std::string& font_file);

// The frame's pixels row by row (w x h, without the row padding).
std::vector<PIXVAL> frame_pixels();
PIXVAL frame_pixel(int x, int y);
// Writes pixels (RGB565) as a PNG; false when the file cannot be written.
bool write_png(const std::string& path, int w, int h, const std::vector<PIXVAL>& pixels);
// Reads a PNG written by write_png back into RGB565 pixels; false on anything else.
bool read_png(const std::string& path, int& w, int& h, std::vector<PIXVAL>& pixels);
// The FNV-1a digest of pixels, low byte first, that golden frames are pinned by.
uint64 pixel_digest(const std::vector<PIXVAL>& pixels);
// The frame's digest after its PNG (w x h) read back equals it; JOR_KEEP_GOLDEN=prefix keeps
// the PNG as prefix + name + ".png".
uint64 golden_frame_digest(const std::string& name, int w, int h);

// The milliseconds the window manager and the event layer read while installed.
struct fake_clock_t {
    static uint32 now;
    fake_clock_t();
    ~fake_clock_t();
    static uint32 read() { return now; }
};

// The clipboard that the platform's dr_copy and dr_paste reach while installed: SDL's own store
// on the dummy video driver, preset by the test and emptied again when the fake goes.
struct fake_clipboard_t {
    explicit fake_clipboard_t(const char* preset = "");
    ~fake_clipboard_t();
    fake_clipboard_t(const fake_clipboard_t&) = delete;
    fake_clipboard_t& operator=(const fake_clipboard_t&) = delete;
    // Puts a text on the clipboard as another program would.
    void set(const char* text);
    // What the clipboard holds now, e.g. after a copy.
    std::string text() const;

private:
    bool started_video = false;
};

// The offset of target inside c (rows inside an unscrolled scroll pane included); false when
// target is not inside c.
bool offset_of(const gui_component_t* c, const gui_component_t* target, scr_coord& out);
// Where along its width a click meets a component: its middle, or 3 pixels in from its left or
// right end (where a number input has its arrows).
enum class along_t { middle, left, right };
// A click on comp inside the open window w, through the window manager, half way down and where
// along says across; the screen point clicked (the window manager takes points off the screen too).
scr_coord click(gui_frame_t* w, const gui_component_t* comp, uint32 button = BUTTON_LEFT,
                along_t along = along_t::middle);

// Builds the events of a mouse gesture at screen positions.
struct script_t {
    std::vector<event_t> events;
    script_t& press(int x, int y, uint32 button = BUTTON_LEFT);
    script_t& release(int x, int y, uint32 button = BUTTON_LEFT);
    script_t& drag_to(int x, int y);
    script_t& move(int x, int y);
    script_t& key(uint32 code, uint32 mod = 0);
    // Hands each event to check_pos_win; the results in order.
    std::vector<bool> run();

private:
    int cx = -1, cy = -1;
    sint32 buttons = 0;
};

} // namespace gui_kit
