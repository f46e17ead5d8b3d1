// The one run-length codec of image rows, shared by the image store, the zoom, the blits and
// the pak writer. A row is: clear word, run word (bit 15: translucent run) with its pixels,
// clear word, ... ending with a clear word 0; bit 15 of a clear word is ignored (0x8000 joins
// two touching runs). Checking walks each word once; trusted walks only read run words.
#pragma once

#include <cstddef>

#include "display/jorgraph.h"

class rle_codec_t {
public:
    // Pixel values above this go into translucent runs.
    static constexpr PIXVAL LAST_PLAIN_VALUE = 0x801F;
    static constexpr PIXVAL FIRST_TRANSLUCENT_VALUE = 0x8020;

    // What a check found in well-formed data.
    struct check_result_t {
        // Words used by the rows (the rest of the buffer is ignored).
        size_t words = 0;
        bool has_translucent_runs = false;
        // Some plain pixel is one of the player shades 0x8000-0x800F.
        bool has_player_colours = false;
        // Null when the rows are well formed, else why not.
        const char* error = nullptr;
    };

    // Checks that h rows lie within len words and that no row reaches past w pixels.
    static check_result_t check(const PIXVAL* data, size_t len, int w, int h);
    // The same check while copying all len words to out (which holds len words), in one pass;
    // data may be unaligned.
    static check_result_t copy_checked(const void* data, size_t len, int w, int h, PIXVAL* out);

    // Trusted data: the words of h rows, and the position after skipping n rows.
    static size_t count_words(const PIXVAL* data, int h);
    static const PIXVAL* skip_rows(const PIXVAL* data, int rows);

    // Largest encoding of a w x h image (kinds alternating on every pixel).
    static size_t max_encoded_words(int w, int h);
    // Encodes w x h pixels (row by row, clear_marker = transparent) into out, which holds at
    // least max_encoded_words(w, h) words; returns the words written.
    static size_t encode(const PIXVAL* pixels, int w, int h, PIXVAL clear_marker, PIXVAL* out);
    // Decodes h rows of len words into w x h pixels, transparent as clear_marker. Returns false
    // (out partly written, never past w x h) when the data is malformed.
    static bool decode(const PIXVAL* data, size_t len, int w, int h, PIXVAL clear_marker, PIXVAL* out);
};
