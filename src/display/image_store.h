// The table of registered images: each record keeps the pak's pixel rows (not owned), the
// version for the current zoom step and up to 16 player-recoded copies, made lazily on first
// drawing. Growing the table moves the records: never keep a record pointer across a registration.
#pragma once

#include "display/image_id.h"
#include "display/jorgraph.h"
#include "display/rle_codec.h"

class image_t;

enum image_recode_flags : uint8 {
    IMG_HAS_PLAYER_COLOURS = 1,
    IMG_HAS_TRANSPARENCY = 2,
    IMG_ZOOMABLE = 4,
    IMG_NEEDS_REZOOM = 8,
};

// One image record; x, y, w, h, len describe the current (possibly zoomed) version.
struct imd {
    sint16 x, y, w, h;
    uint8 recode_flags;
    // Bit p set: player slot p's recoded copy is missing or stale.
    uint16 player_flags;
    // Recoded copy per player slot, in display pixels; owned; null until first needed.
    PIXVAL* data[MAX_PLAYER_COUNT];
    // The zoomed version; owned; null while drawn at base size.
    PIXVAL* zoom_data;
    uint32 len;
    sint16 base_x, base_y, base_w, base_h;
    // The pak image's rows; belongs to the image_t.
    const PIXVAL* base_data;
};

// Drawing threads test these flags outside the preparation locks; the acquire loads pair with
// the release stores made when a copy is complete.
inline uint8 img_recode_flags(const imd& r) {
    return __atomic_load_n(&r.recode_flags, __ATOMIC_ACQUIRE);
}
inline bool img_needs_rezoom(const imd& r) {
    return __atomic_load_n(&r.recode_flags, __ATOMIC_ACQUIRE) & IMG_NEEDS_REZOOM;
}
inline bool img_copy_stale(const imd& r, int slot) {
    return __atomic_load_n(&r.player_flags, __ATOMIC_ACQUIRE) & (1u << slot);
}
inline void img_clear_needs_rezoom(imd& r) {
    __atomic_fetch_and(&r.recode_flags, uint8(~IMG_NEEDS_REZOOM), __ATOMIC_RELEASE);
}
inline void img_clear_copy_stale(imd& r, int slot) {
    __atomic_fetch_and(&r.player_flags, uint16(~(1u << slot)), __ATOMIC_RELEASE);
}

// Registers a pak image and writes its number (IMG_EMPTY when refused) into it. Images
// without data or rows, and malformed rows, are refused. checked, when given, is what
// rle_codec_t::check (or copy_checked) found in the image's data, which then is not walked again.
void register_image(image_t* image, const rle_codec_t::check_result_t* checked = nullptr);
// Unregisters images n and above with their copies; numbering continues from n.
void display_free_all_images_above(image_id n);
image_id get_image_count();
// Current offsets and size; outputs untouched for an unknown number.
void display_get_image_offset(image_id n, sint16* x, sint16* y, sint16* w, sint16* h);
// Offsets and size of the pak version; outputs untouched for an unknown number.
void display_get_base_image_offset(image_id n, int* x, int* y, int* w, int* h);
// Marks the screen rectangle of the current version drawn at x, y (clamped to the screen).
void display_mark_img_dirty(image_id n, scr_coord_val x, scr_coord_val y);

// The record of image n, or null for an unknown number. Valid until the next registration.
imd* display_get_image(image_id n);
// Calls f(record) for every registered image (main thread, no drawing running).
template <typename F>
void display_for_each_image(F f) {
    const image_id count = get_image_count();
    for (image_id i = 0; i < count; i++) f(*display_get_image(i));
}
// Frees every record's copies from the last down, and the table (renderer shut-down).
void display_free_image_table();
