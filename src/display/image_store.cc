/*
 * Hands out image numbers and keeps the record behind each one. Registration checks an image's
 * rows, appends a record and writes the number back into the image; a refused image uses up no
 * number. The table works like a stack: freeing lowers the count, and later registrations reuse
 * the numbers from there. Pixel rows stay with their image_t, while the zoomed and recoloured
 * copies go with the record.
 */
#include "display/image_store.h"

#include <cstdio>

#include "descriptor/image.h"
#include "display/rle_codec.h"
#include "jordebug.h"
#include "jormem.h"

namespace {

imd* images = nullptr;
image_id anz_images = 0;
image_id alloc_images = 0;

void free_copies(imd& rec) {
    guarded_free(rec.zoom_data);
    rec.zoom_data = nullptr;
    for (PIXVAL*& d : rec.data) {
        guarded_free(d);
        d = nullptr;
    }
}

bool fits16(sint32 v) {
    return v >= -32768 && v <= 32767;
}

} // namespace

void register_image(image_t* image, const rle_codec_t::check_result_t* checked) {
    if (image->len == 0 || image->h <= 0 || !image->data) {
        fprintf(stderr, "Warning: ignoring image %d because of missing data\n", int(anz_images));
        image->imageid = IMG_EMPTY;
        return;
    }
    // Malformed rows would make every later drawing read or write out of bounds: refuse them here
    // so the drawing routines can walk the rows unchecked.
    const char* error = nullptr;
    // Filled only when the range test passes, and read further down only when no error was found.
    rle_codec_t::check_result_t scan;
    // The narrowing to sint16 below relies on these ranges.
    if (!fits16(image->x) || !fits16(image->y) || image->w < 0 || image->w > 32767 || image->h > 32767) {
        error = "offsets or size out of range";
    } else {
        scan = checked ? *checked : rle_codec_t::check(image->data, image->len, image->w, image->h);
        error = scan.error;
    }
    if (error) {
        dbg->error("register_image", "image %u refused: %s", unsigned(anz_images), error);
        image->imageid = IMG_EMPTY;
        return;
    }

    if (anz_images == alloc_images) {
        // Capacity grows 510, 1022, 1534 and so on. When the unsigned sum wraps round, it falls
        // below the old capacity, which is how exhaustion is noticed.
        const image_id new_alloc = images ? alloc_images + 512 : 510;
        if (new_alloc < alloc_images) {
            dbg->fatal("register_image", "*** Out of images (more than %li!) ***", long(alloc_images));
        }
        images = REALLOC(images, new_alloc);
        alloc_images = new_alloc;
    }
    const image_id n = anz_images++;
    image->imageid = n;

    // Taken after the growth above, which may have moved the table.
    imd& rec = images[n];
    rec.x = rec.base_x = sint16(image->x);
    rec.y = rec.base_y = sint16(image->y);
    rec.w = rec.base_w = sint16(image->w);
    rec.h = rec.base_h = sint16(image->h);
    // No copy exists yet, so the record starts as needing a rezoom and with all 16 player slots
    // stale.
    rec.recode_flags = IMG_NEEDS_REZOOM | (image->zoomable ? IMG_ZOOMABLE : 0);
    if (scan.has_translucent_runs) rec.recode_flags |= IMG_HAS_TRANSPARENCY;
    if (scan.has_player_colours) rec.recode_flags |= IMG_HAS_PLAYER_COLOURS;
    rec.player_flags = 0xFFFF;
    for (PIXVAL*& d : rec.data) d = nullptr;
    rec.zoom_data = nullptr;
    rec.len = uint32(image->len);
    rec.base_data = image->data;
}

// The lowered count is itself the index of the last record. An n at or above the count does
// nothing, and the capacity stays.
void display_free_all_images_above(image_id n) {
    while (anz_images > n) {
        anz_images--;
        free_copies(images[anz_images]);
    }
}

image_id get_image_count() {
    return anz_images;
}

imd* display_get_image(image_id n) {
    return n < anz_images ? &images[n] : nullptr;
}

void display_get_image_offset(image_id n, sint16* x, sint16* y, sint16* w, sint16* h) {
    if (n >= anz_images) return;
    const imd& r = images[n];
    *x = r.x;
    *y = r.y;
    *w = r.w;
    *h = r.h;
}

void display_get_base_image_offset(image_id n, int* x, int* y, int* w, int* h) {
    if (n >= anz_images) return;
    const imd& r = images[n];
    *x = r.base_x;
    *y = r.base_y;
    *w = r.base_w;
    *h = r.base_h;
}

void display_mark_img_dirty(image_id n, scr_coord_val x, scr_coord_val y) {
    if (n >= anz_images) return;
    const imd& r = images[n];
    // Corners are inclusive: an image 16 wide with offset 3, drawn at 10, marks 13 to 28. A width
    // of 0 marks nothing.
    mark_rect_dirty_wc(scr_coord_val(x + r.x), scr_coord_val(y + r.y), scr_coord_val(x + r.x + r.w - 1),
                       scr_coord_val(y + r.y + r.h - 1));
}

void display_free_image_table() {
    display_free_all_images_above(0);
    guarded_free(images);
    images = nullptr;
    alloc_images = 0;
}
