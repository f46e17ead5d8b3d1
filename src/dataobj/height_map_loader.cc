/*
 * Turns a PPM (P6) or BMP image into an array of terrain heights, one signed byte per pixel, with
 * the top image row first. The first two bytes of the file choose the reader; each reader checks
 * the header and size, then converts colours through rgb_to_height. Fields start out filled with
 * the ground water level, so pixels that the file does not supply become water level. A size-only
 * mode stops after the header checks and leaves the height pointer alone. On failure the caller's
 * height pointer and sizes stay unchanged.
 */
#include "dataobj/height_map_loader.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "dataobj/environment.h"
#include "jordebug.h"
#include "jorio.h"
#include "jorsys.h"

namespace {

// Origins given in log messages: the first for the file type and PPM images, the second for
// bitmaps.
const char* const LOAD_LABEL = "height_map_loader_t::load_heightfield()";
const char* const DATA_LABEL = "height_map_loader_t::get_height_data_from_file()";

// Little-endian fields of a bitmap header.
sint32 le32(const uint8* p) {
    // Assembled byte by byte, so the host's byte order does not matter. The shifts are done
    // unsigned to keep the top byte out of a sign bit; a set top bit then gives a negative result,
    // which read_bmp relies on for top-down images.
    return (sint32)((uint32)p[0] | (uint32)p[1] << 8 | (uint32)p[2] << 16 | (uint32)p[3] << 24);
}
uint16 le16(const uint8* p) {
    return (uint16)(p[0] | p[1] << 8);
}

// Checks a declared image size against the caps; logs why it is refused.
bool size_acceptable(sint64 w, sint64 h, const char* who) {
    if (w <= 0 || h <= 0) {
        dbg->error(who, "Heightfield has an invalid size %lld x %lld", (long long)w, (long long)h);
        return false;
    }
    // The sides are tested first, so the product is formed only from values already within
    // MAX_SIDE and cannot overflow. The readers narrow accepted sizes to sint16, so MAX_SIDE must
    // not exceed 32767.
    if (w > height_map_loader_t::MAX_SIDE || h > height_map_loader_t::MAX_SIDE ||
        w * h > height_map_loader_t::MAX_CELLS) {
        dbg->error(who, "Heightfield of %lld x %lld pixels is larger than the accepted %d x %d, %lld pixels",
                   (long long)w, (long long)h, height_map_loader_t::MAX_SIDE, height_map_loader_t::MAX_SIDE,
                   (long long)height_map_loader_t::MAX_CELLS);
        return false;
    }
    return true;
}

// The unique_ptr frees the field on every early return of a reader; only a successful one releases
// it to the caller.
std::unique_ptr<sint8[]> make_field(sint64 cells, sint8 groundwater) {
    std::unique_ptr<sint8[]> field(new sint8[cells]);
    memset(field.get(), groundwater, cells);
    return field;
}

} // namespace

// Weights green most and blue least, giving v from 0 to 1530. Mid grey (128, 128, 128) gives v =
// 768: the new conversion yields 32 - 34 = -2 with factor 2 and 16 - 18 = -2 otherwise, the old
// one 24 - 28 = -4 and 12 - 14 = -2. The extremes run from -34 to 29, so the result fits a sint8.
sint8 height_map_loader_t::rgb_to_height(int r, int g, int b) const {
    const sint16 v = (sint16)(2 * r + 3 * g + b);
    const bool factor2 = env_t::pak_height_conversion_factor == 2;
    if (height_map_conversion_version_new) return factor2 ? (sint8)(v / 24 - 34) : (sint8)(v / 48 - 18);
    return factor2 ? (sint8)(v / 32 - 28) : (sint8)(v / 64 - 14);
}

// With update_only_values set, only ww and hh are filled in. Otherwise a true result also hands
// over hfield, an array from new[] that the caller must release with delete[]. The previous
// pointer is overwritten, not freed.
bool height_map_loader_t::get_height_data_from_file(const char* filename, sint8 groundwater, sint8*& hfield,
                                                    sint16& ww, sint16& hh, bool update_only_values) {
    FILE* file = dr_fopen(filename, "rb");
    if (!file) return false;
    const bool ok = get_height_data(file, groundwater, hfield, ww, hh, update_only_values);
    fclose(file);
    return ok;
}

bool height_map_loader_t::get_height_data(FILE* file, sint8 groundwater, sint8*& hfield, sint16& ww,
                                          sint16& hh, bool update_only_values) {
    char id[3] = {0, 0, 0};
    // A file too short for two bytes ends up with an empty id and is refused below like any
    // unknown type.
    if (fread(id, 1, 2, file) != 2) id[0] = id[1] = 0;
    if (strcmp(id, "P6") == 0) return read_ppm(file, groundwater, hfield, ww, hh, update_only_values);
    if (strcmp(id, "BM") == 0) return read_bmp(file, groundwater, hfield, ww, hh, update_only_values);
    // Print only what is printable of the two bytes.
    for (char& c : id) {
        if (c && ((unsigned char)c < 32 || (unsigned char)c > 126)) c = '?';
    }
    dbg->error(LOAD_LABEL, "Heightfield has wrong image type %s instead P6/BM", id);
    return false;
}

bool height_map_loader_t::read_ppm(FILE* file, sint8 groundwater, sint8*& hfield, sint16& ww, sint16& hh,
                                   bool size_only) {
    // Width, height and maximum value, separated by blanks, tabs or line ends;
    // lines beginning with '#' are comments (skipped by read_line).
    long values[3];
    int found = 0;
    char line[256];
    // The numbers may share a line or be spread over several. The inner loop takes what one line
    // holds, and a line with nothing left sends the outer loop on to the next; the remainder of
    // the "P6" line is passed over this way.
    while (found < 3) {
        if (!read_line(line, sizeof(line), file)) {
            dbg->error(LOAD_LABEL, "Heightfield header ends before its size and colour depth");
            return false;
        }
        char* p = line;
        while (found < 3) {
            while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') p++;
            if (*p == 0) break;
            char* end;
            const long v = strtol(p, &end, 10);
            // A number must be followed by a blank or the end of the line: "255" is accepted,
            // "255x" and "x" are refused.
            if (end == p || (*end && *end != ' ' && *end != '\t' && *end != '\r' && *end != '\n')) {
                dbg->error(LOAD_LABEL, "Heightfield header holds no number at \"%.20s\"", p);
                return false;
            }
            values[found++] = v;
            p = end;
        }
    }
    const long w = values[0], h = values[1], maxval = values[2];
    if (maxval != 255) {
        // Refused in both modes; a broken image must not end the program.
        dbg->error(LOAD_LABEL, "Heightfield has wrong color depth %ld", maxval);
        return false;
    }
    if (!size_acceptable(w, h, LOAD_LABEL)) return false;
    ww = (sint16)w;
    hh = (sint16)h;
    if (size_only) return true;

    std::unique_ptr<sint8[]> field = make_field((sint64)w * h, groundwater);
    std::vector<uint8> row(3 * (size_t)w);
    for (long y = 0; y < h; y++) {
        const size_t got = fread(row.data(), 1, row.size(), file);
        sint8* out = field.get() + y * w;
        // Converts complete pixels only: if 7 bytes arrive, two pixels are set and the seventh
        // byte is ignored.
        for (size_t x = 0; x + 2 < got; x += 3) {
            out[x / 3] = rgb_to_height(row[x], row[x + 1], row[x + 2]);
        }
        if (got < row.size()) break; // pixel data ends early: the rest keeps the ground water
    }
    hfield = field.release();
    return true;
}

bool height_map_loader_t::read_bmp(FILE* file, sint8 groundwater, sint8*& hfield, sint16& ww, sint16& hh,
                                   bool size_only) {
    // The header up to the palette count (54 bytes from the "BM" on).
    uint8 header[54];
    // The caller has already consumed the "BM". Putting it back lets the offsets below count from
    // the start of the bitmap, and base marks that start in the file for the later seeks.
    memcpy(header, "BM", 2);
    const long base = ftell(file) - 2;
    if (fread(header + 2, 1, sizeof(header) - 2, file) != sizeof(header) - 2) {
        dbg->error(DATA_LABEL, "Heightfield bitmap header is incomplete");
        return false;
    }
    const sint32 data_offset = le32(header + 10);
    const sint64 width = le32(header + 18);
    const sint64 stored_height = le32(header + 22);
    const uint16 bpp = le16(header + 28);
    const sint32 compression = le32(header + 30);
    sint32 colours = le32(header + 46);

    // A 24-bit image marked as RLE8 is read as uncompressed: that flag only packs 8-bit data.
    if ((bpp != 8 && bpp != 24) || (compression != 0 && compression != 1)) {
        // Refused in both modes; a broken image must not end the program.
        dbg->error(DATA_LABEL, "Can only use 8Bit (RLE or normal) or 24 bit bitmaps!");
        return false;
    }
    // Calculated in 64 bits, so that even the lowest 32-bit value can be negated; the size check
    // then refuses it.
    const sint64 height = stored_height < 0 ? -stored_height : stored_height;
    if (!size_acceptable(width, height, DATA_LABEL)) return false;
    if (compression == 1 && stored_height < 0) {
        dbg->error(DATA_LABEL, "Heightfield bitmap is RLE8 compressed but stored top-down");
        return false;
    }
    // The offset is signed here, so one with its top bit set is negative and is refused as well.
    if (data_offset < (sint32)sizeof(header)) {
        dbg->error(DATA_LABEL, "Heightfield bitmap pixel data offset %d lies inside the header", data_offset);
        return false;
    }
    if (bpp == 8) {
        // A count of 0 stands for the full palette of an 8-bit image.
        if (colours == 0) colours = 256;
        if (colours < 0 || colours > 256) {
            dbg->error(DATA_LABEL, "Heightfield bitmap palette of %d colours (at most 256)", colours);
            return false;
        }
    }
    // Palette and pixel data have not been looked at yet, so success here does not promise that a
    // full read will succeed.
    if (size_only) {
        ww = (sint16)width;
        hh = (sint16)height;
        return true;
    }

    const sint32 w = (sint32)width;
    const sint32 h = (sint32)height;
    // Image row of the n-th stored row: bottom-up unless the stored height is negative.
    auto image_row = [&](sint32 n) { return stored_height < 0 ? n : h - 1 - n; };
    std::unique_ptr<sint8[]> field = make_field((sint64)w * h, groundwater);

    if (bpp == 24) {
        if (fseek(file, base + data_offset, SEEK_SET) != 0) {
            dbg->error(DATA_LABEL, "Heightfield bitmap has no pixel data");
            return false;
        }
        // Stored rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes and are stored
        // as 16.
        const size_t padded = ((size_t)w * 3 + 3) & ~(size_t)3;
        std::vector<uint8> row(padded);
        for (sint32 n = 0; n < h; n++) {
            const size_t got = fread(row.data(), 1, padded, file);
            // In a bottom-up image of 4 rows, stored row 0 lands in image row 3.
            sint8* out = field.get() + (sint64)image_row(n) * w;
            for (size_t x = 0; x < (size_t)w && 3 * x + 2 < got; x++) {
                // Bitmap pixels are stored as blue, green, red, hence the reversed indices.
                out[x] = rgb_to_height(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
            }
            // Missing data is no error: the rows not reached keep the ground water level.
            if (got < padded) break;
        }
        hfield = field.release();
        ww = (sint16)w;
        hh = (sint16)h;
        return true;
    }

    // 8 bits: palette of blue, green, red, reserved; indices beyond it keep the ground water.
    sint8 palette[256];
    memset(palette, groundwater, sizeof(palette));
    if (fseek(file, base + 54, SEEK_SET) != 0) return false;
    for (sint32 i = 0; i < colours; i++) {
        uint8 bgr0[4];
        if (fread(bgr0, 1, 4, file) != 4) {
            dbg->error(DATA_LABEL, "Heightfield bitmap palette is incomplete");
            return false;
        }
        // Each palette colour is converted once, so a pixel needs just a table lookup.
        palette[i] = rgb_to_height(bgr0[2], bgr0[1], bgr0[0]);
    }
    if (fseek(file, base + data_offset, SEEK_SET) != 0) {
        dbg->error(DATA_LABEL, "Heightfield bitmap has no pixel data");
        return false;
    }

    if (compression == 0) {
        const size_t padded = ((size_t)w + 3) & ~(size_t)3;
        std::vector<uint8> row(padded);
        for (sint32 n = 0; n < h; n++) {
            const size_t got = fread(row.data(), 1, padded, file);
            sint8* out = field.get() + (sint64)image_row(n) * w;
            for (size_t x = 0; x < (size_t)w && x < got; x++) out[x] = palette[row[x]];
            if (got < padded) break;
        }
    } else {
        // RLE8: runs, end of line, end of bitmap, deltas and absolute runs, from the bottom row up.
        // Anything that would leave the image is refused rather than clipped.
        sint64 x = 0, y = h - 1;
        // Tests whether count cells from the current position fit into the row. The message counts
        // rows in stored order, from the bottom, and names the column the run would have reached.
        auto outside = [&](sint64 count) {
            if (y < 0 || y >= h || x + count > w) {
                dbg->error(DATA_LABEL, "Heightfield RLE8 data leaves the image at row %lld, column %lld",
                           (long long)(h - 1 - y), (long long)(x + count));
                return true;
            }
            return false;
        };
        while (true) {
            // Data comes in byte pairs. If the file ends here, what has been decoded so far is
            // kept and the image still counts as read.
            const int count = fgetc(file);
            const int value = fgetc(file);
            if (count == EOF || value == EOF) break;
            if (count > 0) {
                if (outside(count)) return false;
                memset(field.get() + y * w + x, palette[value], count);
                x += count;
            } else if (value == 0) {
                // After the top row this leaves y at -1, which is accepted as long as no further
                // pixels follow; outside() catches those that do.
                y--;
                x = 0;
            } else if (value == 1) {
                break;
            } else if (value == 2) {
                const int dx = fgetc(file);
                const int dy = fgetc(file);
                if (dx == EOF || dy == EOF) break;
                // Skipped cells keep the ground water level. The row number falls because stored
                // rows run upwards.
                x += dx;
                y -= dy;
                // Checked at once, since a following end of line would reset x and hide the error.
                // The call with 0 serves to log the message; a y that is out of range is left to
                // the next run's check.
                if (x > w) {
                    outside(0);
                    return false;
                }
            } else {
                // Here value is 3 to 255 and gives the number of single palette indices that
                // follow.
                if (outside(value)) return false;
                sint8* out = field.get() + y * w + x;
                int i = 0;
                for (; i < value; i++) {
                    const int index = fgetc(file);
                    if (index == EOF) break;
                    out[i] = palette[index];
                }
                if (i < value) break;
                x += value;
                // Absolute runs are padded to an even length. With pixel data starting at an even
                // offset, 3 indices are followed by one filler byte and 4 by none; without this
                // step the next pair would be read one byte off.
                if ((ftell(file) - base) & 1) fgetc(file);
            }
        }
    }
    // The results are handed over only now, after the last point at which the data can be refused.
    hfield = field.release();
    ww = (sint16)w;
    hh = (sint16)h;
    return true;
}
