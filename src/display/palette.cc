/*
 * Builds the tables that turn image pixels and special colours into display pixels for a given
 * darkness, and recodes images through them for each player slot. calc_base_pal_from_night_shift
 * rebuilds the shared day-and-night maps; the all-day maps are copies taken straight after a
 * rebuild at darkness 0. activate_player_color then points rgbmap_current at a shared map in the
 * palette thread, or at a private copy in another thread. Each rebuild raises palette_generation,
 * which renews the private copies, and marks the recoded images stale, so that recode_img redoes
 * them on demand. The slot offsets must be set before the first rebuild, which reads slot 0's
 * shades through them.
 */
#include "display/palette.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "display/image_store.h"
#include "jormem.h"

// Red, green and blue bytes of each special colour at full daylight; colour i starts at byte i *
// 3.
const uint8 special_pal[SPECIAL_PALETTE_SIZE * 3] = {
    0x24, 0x4B, 0x67, 0x39, 0x5E, 0x7C, 0x4C, 0x71, 0x91, 0x60, 0x84, 0xA7, 0x74, 0x97, 0xBD, 0x88, 0xAB,
    0xD3, 0x9C, 0xBE, 0xE9, 0xB0, 0xD2, 0xFF, 0x58, 0x58, 0x58, 0x6B, 0x6B, 0x6B, 0x7D, 0x7D, 0x7D, 0x90,
    0x90, 0x90, 0xA2, 0xA2, 0xA2, 0xB5, 0xB5, 0xB5, 0xC8, 0xC8, 0xC8, 0xDB, 0xDB, 0xDB, 0x11, 0x37, 0x85,
    0x1B, 0x47, 0x96, 0x25, 0x56, 0xA7, 0x30, 0x66, 0xB9, 0x3A, 0x75, 0xCA, 0x45, 0x85, 0xDC, 0x4F, 0x95,
    0xED, 0x5A, 0xA5, 0xFF, 0x7B, 0x58, 0x03, 0x8E, 0x6F, 0x04, 0xA1, 0x86, 0x05, 0xB4, 0x9D, 0x07, 0xC6,
    0xB4, 0x08, 0xD9, 0xCB, 0x0A, 0xEC, 0xE2, 0x0B, 0xFF, 0xF9, 0x0D, 0x56, 0x20, 0x0E, 0x6E, 0x28, 0x10,
    0x86, 0x30, 0x12, 0x9E, 0x39, 0x14, 0xB6, 0x41, 0x16, 0xCE, 0x4A, 0x18, 0xE6, 0x52, 0x1A, 0xFF, 0x5B,
    0x1C, 0x22, 0x3B, 0x0A, 0x2C, 0x50, 0x0E, 0x35, 0x65, 0x12, 0x3F, 0x7A, 0x16, 0x4D, 0x8F, 0x1D, 0x5C,
    0xA4, 0x25, 0x6A, 0xB9, 0x2C, 0x79, 0xCF, 0x34, 0x00, 0x56, 0x4E, 0x00, 0x6C, 0x62, 0x00, 0x82, 0x76,
    0x00, 0x98, 0x8A, 0x00, 0xAE, 0x9E, 0x00, 0xC4, 0xB2, 0x00, 0xDA, 0xC6, 0x00, 0xF1, 0xDB, 0x4A, 0x07,
    0x7A, 0x5F, 0x15, 0x8B, 0x74, 0x25, 0x9C, 0x8A, 0x35, 0xAD, 0xA0, 0x45, 0xBF, 0xB5, 0x55, 0xD0, 0xCB,
    0x65, 0xE1, 0xE1, 0x75, 0xF3, 0x3B, 0x29, 0x00, 0x53, 0x37, 0x00, 0x6B, 0x45, 0x00, 0x83, 0x54, 0x00,
    0x9B, 0x62, 0x00, 0xB3, 0x71, 0x00, 0xCB, 0x80, 0x00, 0xE3, 0x8F, 0x00, 0x57, 0x00, 0x2B, 0x6F, 0x0B,
    0x45, 0x87, 0x1C, 0x5C, 0x9F, 0x2D, 0x73, 0xB7, 0x3E, 0x8A, 0xE6, 0x4A, 0xAE, 0xF5, 0x79, 0xC2, 0xFF,
    0x9C, 0xD1, 0x14, 0x30, 0x0A, 0x2C, 0x4A, 0x1C, 0x44, 0x63, 0x2D, 0x5D, 0x7C, 0x3E, 0x76, 0x95, 0x4F,
    0x8F, 0xAE, 0x60, 0xA8, 0xC7, 0x71, 0xC1, 0xE1, 0x82, 0x36, 0x13, 0x1D, 0x52, 0x2C, 0x2C, 0x6E, 0x45,
    0x3A, 0x8B, 0x5F, 0x48, 0xA8, 0x79, 0x56, 0xC5, 0x93, 0x65, 0xE2, 0xAD, 0x73, 0xFF, 0xC7, 0x82, 0x08,
    0x0B, 0x64, 0x0E, 0x16, 0x74, 0x14, 0x21, 0x8B, 0x1A, 0x2C, 0xA2, 0x29, 0x4A, 0xB9, 0x39, 0x68, 0xD0,
    0x4C, 0x84, 0xE7, 0x60, 0xA0, 0xFF, 0x2B, 0x1E, 0x2E, 0x44, 0x32, 0x55, 0x5D, 0x46, 0x6E, 0x76, 0x5B,
    0x82, 0x8F, 0x6F, 0xAA, 0xA8, 0x84, 0xBE, 0xC1, 0x99, 0xD2, 0xDB, 0xAE, 0xE6, 0x3F, 0x12, 0x0C, 0x5A,
    0x26, 0x1E, 0x75, 0x3A, 0x2A, 0x91, 0x4E, 0x37, 0xAC, 0x62, 0x43, 0xC8, 0x76, 0x50, 0xE3, 0x8A, 0x5C,
    0xFF, 0x9F, 0x69, 0x0B, 0x44, 0x1E, 0x21, 0x5E, 0x38, 0x36, 0x78, 0x51, 0x4C, 0x93, 0x6A, 0x62, 0xAE,
    0x83, 0x78, 0xC9, 0x9C, 0x8E, 0xE4, 0xB5, 0xA4, 0xFF, 0xCF, 0x40, 0x00, 0x00, 0x60, 0x00, 0x00, 0x80,
    0x00, 0x00, 0xC0, 0x00, 0x00, 0xFF, 0x00, 0x00, 0xFF, 0x40, 0x40, 0xFF, 0x60, 0x60, 0xFF, 0x80, 0x80,
    0x00, 0x80, 0x00, 0x00, 0xC4, 0x00, 0x00, 0xE1, 0x00, 0x00, 0xF0, 0x00, 0x00, 0xFF, 0x00, 0x40, 0xFF,
    0x40, 0x5E, 0xFF, 0x5E, 0x80, 0xFF, 0x80, 0x00, 0x00, 0x80, 0x00, 0x00, 0xC0, 0x00, 0x00, 0xE0, 0x00,
    0x00, 0xFF, 0x00, 0x40, 0xFF, 0x00, 0x5E, 0xFF, 0x00, 0x6A, 0xFF, 0x00, 0x80, 0xFF, 0x80, 0x40, 0x00,
    0xC1, 0x61, 0x00, 0xD7, 0x6B, 0x00, 0xFF, 0x80, 0x00, 0xFF, 0x80, 0x00, 0xFF, 0x95, 0x2B, 0xFF, 0xAA,
    0x55, 0xFF, 0xC1, 0x84, 0x08, 0x34, 0x00, 0x10, 0x40, 0x00, 0x20, 0x50, 0x04, 0x30, 0x60, 0x04, 0x40,
    0x70, 0x0C, 0x54, 0x84, 0x14, 0x68, 0x94, 0x1C, 0x80, 0xA8, 0x2C, 0xA4, 0xA4, 0x00, 0xC1, 0xC1, 0x00,
    0xD7, 0xD7, 0x00, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0x20, 0xFF, 0xFF, 0x40, 0xFF, 0xFF, 0x80, 0xFF, 0xFF,
    0xAC, 0x20, 0x04, 0x00, 0x40, 0x14, 0x08, 0x54, 0x1C, 0x10, 0x6C, 0x2C, 0x1C, 0x80, 0x38, 0x28, 0x94,
    0x48, 0x38, 0xA8, 0x5C, 0x4C, 0xB8, 0x6C, 0x58, 0x40, 0x00, 0x00, 0x60, 0x08, 0x00, 0x70, 0x10, 0x00,
    0x78, 0x20, 0x08, 0x8A, 0x40, 0x10, 0x9C, 0x48, 0x20, 0xAE, 0x60, 0x30, 0xC0, 0x80, 0x40, 0x20, 0x20,
    0x00, 0x40, 0x40, 0x00, 0x60, 0x60, 0x00, 0x80, 0x80, 0x00, 0x90, 0x90, 0x00, 0xAC, 0xAC, 0x00, 0xC0,
    0xC0, 0x00, 0xE0, 0xE0, 0x00, 0x40, 0x60, 0x08, 0x50, 0x6C, 0x20, 0x60, 0x78, 0x30, 0x70, 0x90, 0x38,
    0x80, 0xAC, 0x40, 0x96, 0xD2, 0x44, 0xAC, 0xEE, 0x50, 0xC0, 0xFF, 0x60, 0x20, 0x20, 0x20, 0x30, 0x30,
    0x30, 0x40, 0x40, 0x40, 0x50, 0x50, 0x50, 0x60, 0x60, 0x60, 0xAC, 0xAC, 0xAC, 0xEC, 0xEC, 0xEC, 0xFF,
    0xFF, 0xFF, 0x29, 0x29, 0x36, 0x3C, 0x2D, 0x46, 0x4B, 0x3E, 0x6C, 0x5F, 0x4D, 0x88, 0x71, 0x69, 0x96,
    0x87, 0x78, 0xB0, 0xA5, 0x91, 0xDA, 0xC6, 0xBF, 0xE8,
};

// Lights as they look at darkness 0. The rebuild blends them in quarters with
// display_night_lights, so entry k must mean the same light in both tables.
uint8 display_day_lights[LIGHT_COLOUR_COUNT * 3] = {
    87,  101, 111, 127, 155, 241, 255, 255, 83,  255, 33,  29,  1,   221, 1,
    107, 107, 107, 155, 155, 155, 179, 179, 179, 201, 201, 201, 223, 223, 223,
    227, 227, 255, 193, 177, 209, 77,  77,  77,  225, 0,   225, 1,   1,   255,
};

uint8 display_night_lights[LIGHT_COLOUR_COUNT * 3] = {
    211, 195, 128, 128, 195, 211, 255, 255, 83,  255, 33,  29,  1,   221, 1,
    107, 107, 107, 155, 155, 155, 179, 179, 179, 201, 201, 201, 223, 223, 223,
    255, 255, 227, 211, 195, 128, 211, 195, 128, 225, 0,   225, 1,   1,   255,
};

// For each slot, the special colour index where its first and its second run of eight shades
// start.
uint8 player_offsets[MAX_PLAYER_COUNT][2];

// Indexed by image pixel: 0 to 0x7FFF are 5-5-5 colours, 0x8000 to 0x8007 and 0x8008 to 0x800F the
// active slot's two runs of shades, and the lights follow from 0x8010.
PIXVAL rgbmap_day_night[RGBMAP_SIZE];
PIXVAL rgbmap_all_day[RGBMAP_SIZE];
// Per thread, so that one thread can change its map or slot without redirecting another's drawing.
thread_local PIXVAL* rgbmap_current = rgbmap_all_day;
PIXVAL specialcolormap_day_night[256];
PIXVAL specialcolormap_all_day[256];
// Display pixels with every channel divided by four. Indices 0 to 15 are player shades, the lights
// start at 16 and the 1024 packed colours at 31.
PIXVAL transparent_map_day_night[TRANSPARENT_COLOUR_COUNT];
// The same colours undivided, one byte per channel in the display's own width: 0 to 31, or 0 to 63
// for green in 16 bit.
uint8 transparent_map_day_night_rgb[TRANSPARENT_COLOUR_COUNT * 3];
// The slots whose shades the shared maps hold now; 255 means none yet, so the first activation
// fills them in.
uint8 player_day = 255;
uint8 player_night = 255;
int bitdepth = 16;

namespace {

int night_shift = -1;
std::mutex recode_img_mutex;

// The thread that started the renderer switches the shared maps; every other thread draws
// through maps of its own, so that drawing threads never write what the others read.
std::thread::id palette_thread;
// Counts the rebuilds of the shared maps, so that the threads' own maps know to copy them again.
std::atomic<uint32> palette_generation{0};

// One thread's copy of a shared map with the shades of its own slot.
struct own_map_t {
    // Allocated when the thread first activates a player colour and freed when the thread ends.
    std::unique_ptr<PIXVAL[]> map;
    uint32 generation = 0;
    // -1 means that the sixteen shade entries are not filled in.
    int slot = -1;
};
thread_local own_map_t own_maps[2]; // all day, day and night

// Until display_palette_init_day_night has recorded a thread, the id is the default one and every
// caller counts as the palette thread.
bool is_palette_thread() {
    return palette_thread == std::thread::id() || palette_thread == std::this_thread::get_id();
}

inline int clamp255(double v) {
    const int i = int(v);
    return i < 0 ? 0 : (i > 255 ? 255 : i);
}

// Numbers outside the slots, such as -1 for no owner, are drawn with the colours of slot 0.
inline int slot_of(sint8 p) {
    return p >= 0 && p < MAX_PLAYER_COUNT ? p : 0;
}

// Shifting the whole pixel by two divides all channels at once, and the mask removes the bits that
// slid into the neighbouring channel. In 16 bit, 0xFFFF becomes 0x39E7: red 31 to 7, green 63 to
// 15, blue 31 to 7.
void set_translucent(int index, PIXVAL pixel) {
    // Unchanged entries are not written: drawing threads may be reading them.
    const PIXVAL quarter = PIXVAL((pixel >> 2) & (bitdepth == 15 ? 0x1CE7 : 0x39E7));
    const uint8 red = uint8(bitdepth == 15 ? (pixel >> 10) & 31 : (pixel >> 11) & 31);
    const uint8 green = uint8(bitdepth == 15 ? (pixel >> 5) & 31 : (pixel >> 5) & 63);
    if (transparent_map_day_night[index] == quarter && transparent_map_day_night_rgb[index * 3] == red &&
        transparent_map_day_night_rgb[index * 3 + 1] == green &&
        transparent_map_day_night_rgb[index * 3 + 2] == uint8(pixel & 31)) {
        return;
    }
    // These formulas must stay equal to those of the comparison above; if they differ, a changed
    // entry can be taken for an unchanged one.
    if (bitdepth == 15) {
        transparent_map_day_night[index] = PIXVAL((pixel >> 2) & 0x1CE7);
        transparent_map_day_night_rgb[index * 3 + 0] = uint8((pixel >> 10) & 31);
        transparent_map_day_night_rgb[index * 3 + 1] = uint8((pixel >> 5) & 31);
    } else {
        transparent_map_day_night[index] = PIXVAL((pixel >> 2) & 0x39E7);
        transparent_map_day_night_rgb[index * 3 + 0] = uint8((pixel >> 11) & 31);
        transparent_map_day_night_rgb[index * 3 + 1] = uint8((pixel >> 5) & 63);
    }
    transparent_map_day_night_rgb[index * 3 + 2] = uint8(pixel & 31);
}

// Translucent indices 0-15: the tinted shades of the slot the all-day map holds.
void set_translucent_player_shades() {
    // player_day is still 255 before the first set-up, which would index past player_offsets.
    const int slot = player_day < MAX_PLAYER_COUNT ? player_day : 0;
    for (int i = 0; i < 8; i++) {
        set_translucent(i, specialcolormap_day_night[player_offsets[slot][0] + i]);
        set_translucent(8 + i, specialcolormap_day_night[player_offsets[slot][1] + i]);
    }
}

void mark_all_copies_stale() {
    display_for_each_image([](imd& rec) { rec.player_flags = 0xFFFF; });
}

// The packed colour (3 bits red, 4 green, 3 blue) nearest a display pixel.
inline int packed_of(PIXVAL d) {
    // Keeps the top bits of each channel, giving 0 to 1023 in the layout that the rebuild loops
    // over. In 16 bit, pure red 0xF800 gives 7 << 7 = 896.
    if (bitdepth == 15) return ((d >> 12) & 7) << 7 | ((d >> 6) & 15) << 3 | ((d >> 2) & 7);
    return ((d >> 13) & 7) << 7 | ((d >> 7) & 15) << 3 | ((d >> 2) & 7);
}

// The 8 + 8 display shades of slot p from a special colour map.
void slot_shades(const PIXVAL* special, int p, PIXVAL* shades) {
    // Same order as map entries 0x8000 to 0x800F, so image pixel 0x8000 + k is shades[k].
    for (int i = 0; i < 8; i++) {
        shades[i] = special[player_offsets[p][0] + i];
        shades[8 + i] = special[player_offsets[p][1] + i];
    }
}

// Copies h rows word for word, mapping plain pixels to display pixels (slot shades from shades)
// and rebuilding the translucent player shades on the packed colour of the slot's shade.
void recode_img_src_target(int h, const PIXVAL* src, PIXVAL* target, const PIXVAL* shades) {
    for (int row = 0; row < h; row++) {
        *target++ = *src++;
        // After its first word, a row repeats a run word, that many pixels and a clear word. The
        // output has as many words as the input, so a buffer of the source's length holds it.
        while (true) {
            const PIXVAL run = *src++;
            *target++ = run;
            const int n = run & 0x7FFF;
            // The top bit marks a run that may hold translucent pixels. Apart from the player
            // shades its values are copied unmapped, so they are not display pixels yet, unlike
            // those of a plain run.
            if (run & 0x8000) {
                for (int i = 0; i < n; i++) {
                    const PIXVAL v = src[i];
                    // 16 shades times 31 opacities make 496 codes, 0x8020 to 0x820F.
                    if (v >= 0x8020 && v <= 0x820F) {
                        // For example 0x8041 is 33 above the base: shade 33 / 31 = 1, opacity 33 %
                        // 31 + 1 = 3.
                        const int index = (v - 0x8020) / 31, opacity = (v - 0x8020) % 31 + 1;
                        const int packed = packed_of(shades[index]);
                        // 31 + packed is the index that the rebuild gives this colour in the
                        // translucent maps. The largest code, packed 1023 at opacity 31, is 0xFFE0
                        // and still fits in 16 bits.
                        target[i] = PIXVAL(0x8020 + (31 + packed) * 31 + (opacity - 1));
                    } else {
                        target[i] = v;
                    }
                }
            } else {
                for (int i = 0; i < n; i++) {
                    const PIXVAL v = src[i];
                    target[i] = v >= 0x8000 && v < 0x8010 ? shades[v - 0x8000] : rgbmap_day_night[v];
                }
            }
            src += n;
            target += n;
            const PIXVAL clear = *src++;
            *target++ = clear;
            // A zero clear word ends the row, so two runs within a row always have a gap of at
            // least one between them.
            if (clear == 0) break;
        }
    }
}

} // namespace

int display_get_night_shift() {
    return night_shift;
}

void calc_base_pal_from_night_shift(int night) {
    // Blue fades more slowly than red and green, which tints the night blue: at level 4 a
    // component of 248 falls to 78 in red or green but to 117 in blue. Level 0 leaves the colours
    // unchanged.
    const double m_rg = pow(0.75, night), m_b = pow(0.83, night);
    for (int v = 0; v < 0x8000; v++) {
        const int r = ((v >> 10) & 31) * 8, g = ((v >> 5) & 31) * 8, b = (v & 31) * 8;
        rgbmap_day_night[v] = get_system_color(clamp255(r * m_rg), clamp255(g * m_rg), clamp255(b * m_b));
    }
    for (int c = 0; c < 1024; c++) {
        const int r = ((c >> 7) & 7) * 32, g = ((c >> 3) & 15) * 16, b = (c & 7) * 32;
        // 31 + c must match the index that recode_img_src_target writes into the pixels.
        set_translucent(31 + c, get_system_color(clamp255(r * m_rg), clamp255(g * m_rg), clamp255(b * m_b)));
    }
    for (int i = 0; i < SPECIAL_PALETTE_SIZE; i++) {
        specialcolormap_day_night[i] =
            get_system_color(clamp255(special_pal[i * 3] * m_rg), clamp255(special_pal[i * 3 + 1] * m_rg),
                             clamp255(special_pal[i * 3 + 2] * m_b));
    }
    // Lights are not darkened here: as special colours they keep their day values at every level.
    for (int k = 0; k < LIGHT_COLOUR_COUNT; k++) {
        specialcolormap_day_night[SPECIAL_PALETTE_SIZE + k] = get_system_color(
            display_day_lights[k * 3], display_day_lights[k * 3 + 1], display_day_lights[k * 3 + 2]);
    }
    for (int i = SPECIAL_PALETTE_SIZE + LIGHT_COLOUR_COUNT; i < 256; i++) specialcolormap_day_night[i] = 0;

    // Reads the special colours, so it must follow the loops that fill them.
    for (int i = 0; i < 8; i++) {
        rgbmap_day_night[0x8000 + i] = specialcolormap_day_night[player_offsets[0][0] + i];
        rgbmap_day_night[0x8008 + i] = specialcolormap_day_night[player_offsets[0][1] + i];
    }
    // The rebuild has put slot 0's shades into the map. Without this note, activate_player_color
    // would take the earlier slot for still loaded and skip switching to it.
    player_night = 0;
    set_translucent_player_shades();

    // Weights in quarters, with full night from level 4 on. At level 1 the first light's red is (1
    // * 211 + 3 * 87) >> 2 = 118.
    const int b = night < 4 ? night : 4, a = 4 - b;
    for (int k = 0; k < LIGHT_COLOUR_COUNT; k++) {
        int comp[3];
        for (int j = 0; j < 3; j++) {
            const int sum = b * display_night_lights[k * 3 + j] + a * display_day_lights[k * 3 + j];
            comp[j] = sum < 0 ? 0 : clamp255(sum >> 2);
        }
        const PIXVAL pixel = get_system_color(comp[0], comp[1], comp[2]);
        rgbmap_day_night[0x8010 + k] = pixel;
        set_translucent(16 + k, pixel);
    }
    // Raised after the maps are written, so that a thread that sees the new number copies the
    // finished day-and-night map.
    palette_generation++;
    mark_all_copies_stale();
}

void display_day_night_shift(int night) {
    // The maps depend on the level, so an unchanged level saves the rebuild, the recoding of all
    // images and the full redraw.
    if (night == night_shift) return;
    night_shift = night;
    calc_base_pal_from_night_shift(night);
    mark_screen_dirty();
}

void activate_player_color(sint8 player_nr, bool daynight) {
    const int p = slot_of(player_nr);
    if (!is_palette_thread()) {
        // A drawing thread: its own copy of the map, with its own slot's shades.
        own_map_t& own = own_maps[daynight ? 1 : 0];
        const PIXVAL* shared = daynight ? rgbmap_day_night : rgbmap_all_day;
        const uint32 generation = palette_generation.load(std::memory_order_acquire);
        if (!own.map) own.map = std::make_unique<PIXVAL[]>(RGBMAP_SIZE);
        // The slot test catches a thread's first use, when its generation of 0 could equal the
        // shared counter.
        if (own.generation != generation || own.slot < 0) {
            // The shared slot entries are left out: the palette thread may be switching them.
            memcpy(own.map.get(), shared, 0x8000 * sizeof(PIXVAL));
            memcpy(own.map.get() + 0x8010, shared + 0x8010, (RGBMAP_SIZE - 0x8010) * sizeof(PIXVAL));
            own.generation = generation;
            // The two copies skipped the sixteen shade entries, so this forces the step below to
            // fill them.
            own.slot = -1;
        }
        if (own.slot != p) {
            // The special colour maps do not change with the active slot, unlike the shade entries
            // of the shared maps.
            slot_shades(daynight ? specialcolormap_day_night : specialcolormap_all_day, p,
                        own.map.get() + 0x8000);
            own.slot = p;
        }
        rgbmap_current = own.map.get();
        return;
    }
    if (!daynight) {
        // Switching slots rewrites just sixteen entries, and nothing when the slot is already
        // loaded.
        if (player_day != p) {
            player_day = uint8(p);
            for (int i = 0; i < 8; i++) {
                rgbmap_all_day[0x8000 + i] = specialcolormap_all_day[player_offsets[p][0] + i];
                rgbmap_all_day[0x8008 + i] = specialcolormap_all_day[player_offsets[p][1] + i];
            }
        }
        rgbmap_current = rgbmap_all_day;
    } else {
        if (player_night != p) {
            player_night = uint8(p);
            for (int i = 0; i < 8; i++) {
                rgbmap_day_night[0x8000 + i] = specialcolormap_day_night[player_offsets[p][0] + i];
                rgbmap_day_night[0x8008 + i] = specialcolormap_day_night[player_offsets[p][1] + i];
            }
            set_translucent_player_shades();
        }
        rgbmap_current = rgbmap_day_night;
    }
}

void recode_img(image_id n, sint8 player_nr) {
    const int p = slot_of(player_nr);
    std::lock_guard<std::mutex> lock(recode_img_mutex);
    imd* rec = display_get_image(n);
    // Tested under the lock, so a thread that waited while another made the same copy finds it
    // done and returns.
    if (!rec || !img_copy_stale(*rec, p)) return;
    // The zoomed pixels take precedence, so the copy has the size at which the image is currently
    // drawn.
    const PIXVAL* src = rec->zoom_data ? rec->zoom_data : rec->base_data;
    // Allocated at the slot's first recoding and reused by later ones; an empty image still asks
    // for one word.
    if (!rec->data[p]) rec->data[p] = MALLOCN<PIXVAL>(rec->len > 0 ? rec->len : 1);
    // The slot's shades come from the special colours, not from the shared map's slot entries:
    // recoding runs in the drawing threads and must not switch what the others read.
    PIXVAL shades[16];
    slot_shades(specialcolormap_day_night, p, shades);
    if (rec->h > 0) recode_img_src_target(rec->h, src, rec->data[p], shades);
    // Comes after the pixels are written, and also for an image without rows, which would
    // otherwise count as stale at each call.
    img_clear_copy_stale(*rec, p);
}

void display_set_player_color_scheme(int player, uint8 col1, uint8 col2) {
    // An invalid slot is ignored here rather than replaced by slot 0, whose colours would
    // otherwise be overwritten.
    if (player < 0 || player >= MAX_PLAYER_COUNT) return;
    // Eight shades from the index must stay inside the 256 special colours.
    if (col1 > 248) col1 = 248;
    if (col2 > 248) col2 = 248;
    if (player_offsets[player][0] == col1 && player_offsets[player][1] == col2) return;
    player_offsets[player][0] = col1;
    player_offsets[player][1] = col2;
    if (player == player_day || player == player_night) {
        // The all-day map can only be had by building the day-and-night map at darkness 0 and
        // copying it; the current night level is then built over it again.
        calc_base_pal_from_night_shift(0);
        memcpy(rgbmap_all_day, rgbmap_day_night, sizeof(rgbmap_all_day));
        if (night_shift != 0) calc_base_pal_from_night_shift(night_shift);
        // The rebuild left slot 0's shades in both shared maps and set player_night to 0.
        player_day = player_night;
        // The rebuild raised the counter before the all-day map was copied; raising it again makes
        // threads that copied in between do so once more.
        palette_generation++;
    }
    mark_all_copies_stale();
    mark_screen_dirty();
}

void display_palette_init_offsets() {
    for (int i = 0; i < MAX_PLAYER_COUNT; i++) {
        // Slot 0 gets colours 0 to 7 and 24 to 31, slot 1 gets 8 to 15 and 32 to 39. The runs
        // overlap between slots: the first run of slot 3 is the second of slot 0.
        player_offsets[i][0] = uint8(8 * i);
        player_offsets[i][1] = uint8(8 * i + 24);
    }
}

void display_palette_init_day_night() {
    // Must run in the thread that is to switch the shared maps; from here on, all others get
    // private copies.
    palette_thread = std::this_thread::get_id();
    // Set before the rebuild, which takes the translucent player shades from this slot.
    player_day = 0;
    // Always rebuilt: a restarted renderer may hold maps of colour schemes since reset.
    night_shift = 0;
    calc_base_pal_from_night_shift(0);
    mark_screen_dirty();
    // Has to follow the rebuild at darkness 0 directly, as a later night level overwrites the
    // source maps.
    memcpy(specialcolormap_all_day, specialcolormap_day_night, sizeof(specialcolormap_all_day));
    memcpy(rgbmap_all_day, rgbmap_day_night, sizeof(rgbmap_all_day));
    palette_generation++;
}
