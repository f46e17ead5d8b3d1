/*
 * Lets window tests run without a display: a generated font and a memory frame stand in for the
 * real ones, and input is scripted. A test calls start_screen first and stop_screen last with the
 * font path it got back. In between, script_t queues events and run hands them to the window
 * manager, while click works out the screen point of a component and plays a press and a release
 * there. Frames are read from the fake platform's buffer, checked by a PNG round trip and reduced
 * to a digest. The clock and the clipboard are installed by constructing an object and removed by
 * its destructor.
 */
#include "gui_test_kit.h"

#include <SDL2/SDL.h>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <fstream>
#include <unistd.h>
#include <zlib.h>

#include "dataobj/environment.h"
#include "display/jorgraph.h"
#include "gui/jorwin.h"
#include "gui/gui_theme.h"
#include "gui/gui_frame.h"
#include "gui/components/gui_scrollpane.h"
#include "jorsys_s2.h"

namespace gui_kit {

// CHARS 95 must match the loop, 32 to 126. F0 is binary 11110000, so each of the seven rows sets
// the four leftmost pixels, and DWIDTH 6 leaves two blank columns before the next glyph. Text
// width is therefore 6 times the character count.
std::string fixed_metric_bdf() {
    std::string s = "STARTFONT 2.1\nFONT fixed\nSIZE 10 72 72\nFONTBOUNDINGBOX 6 10 0 -2\nCHARS 95\n";
    for (int c = 32; c < 127; c++) {
        s += "STARTCHAR c" + std::to_string(c) + "\nENCODING " + std::to_string(c) + "\nDWIDTH 6 0\n";
        if (c == 32) {
            s += "BBX 1 1 0 0\nBITMAP\n00\nENDCHAR\n";
        } else {
            s += "BBX 4 7 0 0\nBITMAP\n";
            for (int r = 0; r < 7; r++) s += "F0\n";
            s += "ENDCHAR\n";
        }
    }
    return s + "ENDFONT\n";
}

std::string start_screen(int w, int h, const std::string& tag) {
    fake_platform_t::install();
    const std::string font_file =
        ::testing::TempDir() + "jor_gui_" + tag + "_" + std::to_string(getpid()) + ".bdf";
    // The temporary stream closes at the end of this statement, so the font is completely on disk
    // before jorgraph_init runs. The process id in the name keeps test processes running side by
    // side apart.
    std::ofstream(font_file) << fixed_metric_bdf();
    env_t::fontname = font_file;
    jorgraph_init(w, h, 0);
    return font_file;
}

void stop_screen(const std::string& font_file) {
    // Windows go while the renderer still exists; the font file goes last.
    destroy_all_win(true);
    process_kill_list();
    jorgraph_exit();
    remove(font_file.c_str());
}

std::vector<PIXVAL> frame_pixels() {
    const int w = display_get_width(), h = display_get_height();
    std::vector<PIXVAL> px(size_t(w) * size_t(h));
    for (int y = 0; y < h; y++) {
        // Reads through frame_pixel because a buffer row can be longer than the visible width; the
        // result is packed with w pixels per row.
        for (int x = 0; x < w; x++) px[size_t(y) * w + x] = frame_pixel(x, y);
    }
    return px;
}

PIXVAL frame_pixel(int x, int y) {
    return fake_platform_t::buffer[size_t(y) * fake_platform_t::row_length + size_t(x)];
}

namespace {

void put32(std::string& s, uint32 v) {
    for (int i = 3; i >= 0; i--) s += char((v >> (8 * i)) & 0xFF);
}

// The length counts the data alone, whereas the checksum covers type and data but not the length.
// An empty IEND thus has length 0 and a checksum over its four letters.
void chunk(std::string& out, const char* type, const std::string& data) {
    put32(out, uint32(data.size()));
    std::string body = std::string(type, 4) + data;
    out += body;
    put32(out, uint32(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
}

uint32 get32(const std::string& s, size_t at) {
    return uint32(uint8(s[at])) << 24 | uint32(uint8(s[at + 1])) << 16 | uint32(uint8(s[at + 2])) << 8 |
           uint32(uint8(s[at + 3]));
}

} // namespace

bool write_png(const std::string& path, int w, int h, const std::vector<PIXVAL>& pixels) {
    std::string raw;
    for (int y = 0; y < h; y++) {
        // Each PNG row starts with a filter byte; 0 means the bytes are stored unfiltered, the one
        // form read_png accepts.
        raw += char(0);
        for (int x = 0; x < w; x++) {
            const PIXVAL p = pixels[size_t(y) * w + x];
            raw += char(((p >> 11) & 31) * 255 / 31);
            raw += char(((p >> 5) & 63) * 255 / 63);
            raw += char((p & 31) * 255 / 31);
        }
    }
    uLongf len = compressBound(uLong(raw.size()));
    std::string packed(len, '\0');
    // len goes in as the buffer's capacity and comes out as the size used, hence the resize
    // afterwards.
    if (compress(reinterpret_cast<Bytef*>(packed.data()), &len, reinterpret_cast<const Bytef*>(raw.data()),
                 uLong(raw.size())) != Z_OK)
        return false;
    packed.resize(len);
    std::string out = "\x89PNG\r\n\x1a\n";
    std::string ihdr;
    put32(ihdr, uint32(w));
    put32(ihdr, uint32(h));
    // The explicit length 5 is needed because the literal contains zero bytes: 8 bits per channel,
    // colour type 2 (RGB), then three zero method fields.
    ihdr += std::string("\x08\x02\x00\x00\x00", 5);
    chunk(out, "IHDR", ihdr);
    chunk(out, "IDAT", packed);
    chunk(out, "IEND", "");
    std::ofstream f(path, std::ios::binary);
    f << out;
    return bool(f);
}

bool read_png(const std::string& path, int& w, int& h, std::vector<PIXVAL>& pixels) {
    std::ifstream f(path, std::ios::binary);
    const std::string s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // The least size is the 8-byte signature plus a whole IHDR chunk: 4 length, 4 type, 13 data
    // and 4 checksum bytes.
    if (s.size() < 8 + 25 || s.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return false;
    std::string idat;
    size_t at = 8;
    w = h = 0;
    while (at + 12 <= s.size()) {
        const uint32 len = get32(s, at);
        // The loop condition guarantees 12 bytes from at, so the subtraction cannot wrap and a
        // huge length is refused before it is used.
        if (len > s.size() - at - 12) return false;
        const std::string type = s.substr(at + 4, 4);
        if (type == "IHDR" && len >= 8) {
            w = int(get32(s, at + 8));
            h = int(get32(s, at + 12));
        } else if (type == "IDAT") {
            idat += s.substr(at + 8, len);
        }
        at += 12 + len;
    }
    // Checked before the sizes are multiplied, which bounds the buffer below at 8192 * 24577
    // bytes.
    if (w <= 0 || h <= 0 || w > 8192 || h > 8192) return false;
    uLongf raw_len = uLongf(size_t(h) * (size_t(w) * 3 + 1));
    std::string raw(raw_len, '\0');
    if (uncompress(reinterpret_cast<Bytef*>(raw.data()), &raw_len,
                   reinterpret_cast<const Bytef*>(idat.data()), uLong(idat.size())) != Z_OK ||
        raw_len != raw.size())
        return false;
    pixels.assign(size_t(w) * size_t(h), 0);
    for (int y = 0; y < h; y++) {
        const char* row = raw.data() + size_t(y) * (size_t(w) * 3 + 1);
        if (row[0] != 0) return false;
        for (int x = 0; x < w; x++) {
            const uint8 r = uint8(row[1 + 3 * x]), g = uint8(row[2 + 3 * x]), b = uint8(row[3 + 3 * x]);
            // Rounding undoes the truncation in write_png: a 5-bit 16 is written as 131, and (131
            // * 31 + 127) / 255 is 16 again.
            pixels[size_t(y) * w + x] =
                PIXVAL((r * 31 + 127) / 255 << 11 | (g * 63 + 127) / 255 << 5 | (b * 31 + 127) / 255);
        }
    }
    return true;
}

// The dimensions are not mixed in, so the same pixels in the same order give one digest whatever
// the frame's shape.
uint64 pixel_digest(const std::vector<PIXVAL>& pixels) {
    uint64 h = 1469598103934665603ull;
    for (PIXVAL p : pixels) {
        h = (h ^ (p & 0xFF)) * 1099511628211ull;
        h = (h ^ (p >> 8)) * 1099511628211ull;
    }
    return h;
}

// w and h must be the size of the running screen, since the pixels come from the whole frame. The
// checks are EXPECT, so a digest is returned even after a failed round trip.
uint64 golden_frame_digest(const std::string& name, int w, int h) {
    const std::vector<PIXVAL> px = frame_pixels();
    if (const char* keep = getenv("JOR_KEEP_GOLDEN")) write_png(std::string(keep) + name + ".png", w, h, px);
    const std::string png = ::testing::TempDir() + "jor_" + name + "_" + std::to_string(getpid()) + ".png";
    EXPECT_TRUE(write_png(png, w, h, px));
    int rw = 0, rh = 0;
    std::vector<PIXVAL> back;
    EXPECT_TRUE(read_png(png, rw, rh, back));
    remove(png.c_str());
    EXPECT_TRUE(back == px) << name << ": the PNG does not read back as written";
    return pixel_digest(px);
}

// Adds to out, so the caller starts it at (0, 0). The search goes depth first, and out changes
// only along the path that leads to target; a failed branch leaves it alone.
bool offset_of(const gui_component_t* c, const gui_component_t* target, scr_coord& out) {
    if (c == target) return true;
    if (const auto* pane = dynamic_cast<const gui_scrollpane_t*>(c)) {
        const gui_component_t* inner = pane->get_component();
        scr_coord at;
        if (inner && offset_of(inner, target, at)) {
            out = out + inner->get_pos() + at - inner->get_pos();
            return true;
        }
        return false;
    }
    const auto* box = dynamic_cast<const gui_container_t*>(c);
    if (!box) return false;
    for (const gui_component_t* child : box->get_components()) {
        scr_coord at = child->get_pos();
        if (offset_of(child, target, at)) {
            out = out + at;
            return true;
        }
    }
    return false;
}

scr_coord click(gui_frame_t* w, const gui_component_t* comp, uint32 button, along_t along) {
    scr_coord off(0, 0);
    if (!offset_of(w, comp, off)) {
        ADD_FAILURE() << "the component is not in the window";
        return scr_coord::invalid;
    }
    const scr_coord p = win_get_pos(w);
    const int width = comp->get_size().w;
    // For a component 100 wide this gives 3, 97 or 50.
    const int across = along == along_t::left ? 3 : along == along_t::right ? width - 3 : width / 2;
    const int x = p.x + off.x + across;
    const int title = w->has_title() ? gui_theme_t::gui_titlebar_height : 0;
    const int y = p.y + title + off.y + comp->get_size().h / 2;
    script_t().press(x, y, button).release(x, y, button).run();
    return scr_coord(x, y);
}

uint32 fake_clock_t::now = 0;

// Each new clock starts again from the same time. The value is static because the time source is a
// plain function, so two clocks alive at once would share it and the first to go would unhook
// both.
fake_clock_t::fake_clock_t() {
    now = 100000;
    dr_set_time_source(read);
}

fake_clock_t::~fake_clock_t() {
    dr_set_time_source(nullptr);
}

fake_clipboard_t::fake_clipboard_t(const char* preset) {
    // The dummy driver has no system clipboard: SDL keeps the text itself, nothing leaves the test.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        started_video = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }
    set(preset);
}

fake_clipboard_t::~fake_clipboard_t() {
    set("");
    // Emptying the clipboard needs the video subsystem, so quitting comes second, and only if this
    // object started it.
    if (started_video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void fake_clipboard_t::set(const char* text) {
    SDL_SetClipboardText(text);
}

std::string fake_clipboard_t::text() const {
    // SDL returns a heap copy that the caller must release with SDL_free.
    char* clip = SDL_GetClipboardText();
    std::string copy = clip ? clip : "";
    SDL_free(clip);
    return copy;
}

script_t& script_t::press(int x, int y, uint32 button) {
    event_t ev(EV_PRESS);
    ev.ev_code = button;
    // The press point is remembered, and later drag, move and release events report it as their
    // start.
    ev.mx = cx = x;
    ev.my = cy = y;
    ev.cx = x;
    ev.cy = y;
    buttons |= sint32(button);
    ev.button_state = buttons;
    events.push_back(ev);
    return *this;
}

script_t& script_t::release(int x, int y, uint32 button) {
    event_t ev(EV_RELEASE);
    ev.ev_code = button;
    ev.mx = x;
    ev.my = y;
    ev.cx = cx;
    ev.cy = cy;
    // The bit is cleared first, so the event shows the buttons still held after the release.
    buttons &= ~sint32(button);
    ev.button_state = buttons;
    events.push_back(ev);
    return *this;
}

script_t& script_t::drag_to(int x, int y) {
    event_t ev(EV_DRAG);
    ev.ev_code = uint32(buttons);
    ev.mx = x;
    ev.my = y;
    ev.cx = cx;
    ev.cy = cy;
    ev.button_state = buttons;
    events.push_back(ev);
    return *this;
}

script_t& script_t::move(int x, int y) {
    event_t ev(EV_MOVE);
    ev.mx = x;
    ev.my = y;
    ev.cx = cx;
    ev.cy = cy;
    events.push_back(ev);
    return *this;
}

script_t& script_t::key(uint32 code, uint32 mod) {
    event_t ev(EV_KEYBOARD);
    ev.ev_code = code;
    ev.ev_key_mod = mod;
    events.push_back(ev);
    return *this;
}

std::vector<bool> script_t::run() {
    std::vector<bool> used;
    // Works on a copy because check_pos_win receives a pointer. Held buttons and the press point
    // survive run, so a gesture can be continued in a second batch.
    for (event_t ev : events) {
        // The drag start follows a window as move_win shifts it: read it back from the event layer.
        used.push_back(check_pos_win(&ev));
    }
    events.clear();
    return used;
}

} // namespace gui_kit
