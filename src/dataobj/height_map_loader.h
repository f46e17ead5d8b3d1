// Turns a PPM (P6) or BMP (8-bit, RLE8 or 24-bit) image into a field of tile heights.
// One pass over the file; the result array is width * height bytes, capped by max_cells.
#pragma once

#include <cstdio>

#include "jortypes.h"

class height_map_loader_t {
public:
    // Largest accepted image: each side at most this many pixels...
    static constexpr sint32 MAX_SIDE = 32767;
    // ...and at most this many pixels in all (a world of 8192 x 8192 tiles).
    static constexpr sint64 MAX_CELLS = 8192LL * 8192LL;

    // new_format selects the newer grey-to-height conversion.
    explicit height_map_loader_t(bool new_format) : height_map_conversion_version_new(new_format) {}

    // Reads filename into hfield (new[] array, row after row from the top, owned by the caller)
    // and sets ww and hh. With update_only_values only the size is read and nothing is allocated.
    // Broken or unsupported images log an error and return false; hfield is then untouched.
    bool get_height_data_from_file(const char* filename, sint8 groundwater, sint8*& hfield, sint16& ww,
                                   sint16& hh, bool update_only_values);
    // The same on an open file (read from its current position, not closed).
    bool get_height_data(FILE* file, sint8 groundwater, sint8*& hfield, sint16& ww, sint16& hh,
                         bool update_only_values);

    // Height of a colour by the conversion chosen and env_t::pak_height_conversion_factor.
    sint8 rgb_to_height(int r, int g, int b) const;

private:
    bool height_map_conversion_version_new;

    bool read_ppm(FILE* file, sint8 groundwater, sint8*& hfield, sint16& ww, sint16& hh, bool size_only);
    bool read_bmp(FILE* file, sint8 groundwater, sint8*& hfield, sint16& ww, sint16& hh, bool size_only);
};
