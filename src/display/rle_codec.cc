#include "display/rle_codec.h"

rle_codec_t::check_result_t rle_codec_t::check(const PIXVAL* data, size_t len, int w, int h) {
    check_result_t r;
    if (h < 0 || w < 0) {
        r.error = "negative size";
        return r;
    }
    if (h > 0 && !data) {
        r.error = "no data";
        return r;
    }
    size_t pos = 0;
    for (int row = 0; row < h; row++) {
        if (pos >= len) {
            r.error = "rows run past the end of the data";
            return r;
        }
        long col = data[pos++] & 0x7FFF;
        while (true) {
            if (pos >= len) {
                r.error = "rows run past the end of the data";
                return r;
            }
            const PIXVAL run = data[pos++];
            const size_t n = run & 0x7FFF;
            if (n > len - pos) {
                r.error = "rows run past the end of the data";
                return r;
            }
            col += long(n);
            if (n > 0 && col > w) {
                r.error = "a run reaches past the row end";
                return r;
            }
            if (run & 0x8000) {
                r.has_translucent_runs = true;
            } else {
                for (size_t i = 0; i < n; i++) {
                    if ((data[pos + i] & 0xFFF0) == 0x8000) r.has_player_colours = true;
                }
            }
            pos += n;
            if (pos >= len) {
                r.error = "rows run past the end of the data";
                return r;
            }
            const PIXVAL clear = data[pos++];
            if (clear == 0) break;
            col += clear & 0x7FFF;
        }
    }
    r.words = pos;
    return r;
}

size_t rle_codec_t::count_words(const PIXVAL* data, int h) {
    return size_t(skip_rows(data, h) - data);
}

const PIXVAL* rle_codec_t::skip_rows(const PIXVAL* p, int rows) {
    for (int i = 0; i < rows; i++) {
        p++; // first clear word
        do {
            p += (*p & 0x7FFF) + 1; // run word and its pixels
        } while (*p++);             // clear word, 0 ends the row
    }
    return p;
}

size_t rle_codec_t::max_encoded_words(int w, int h) {
    if (w < 0) w = 0;
    if (h < 0) h = 0;
    return size_t(h) * (3 * size_t(w) + 3);
}

size_t rle_codec_t::encode(const PIXVAL* pixels, int w, int h, PIXVAL clear_marker, PIXVAL* out) {
    PIXVAL* dst = out;
    for (int y = 0; y < h; y++) {
        const PIXVAL* src = pixels + size_t(y) * size_t(w);
        int x = 0;
        bool wrote_run = false;
        while (true) {
            int clear = 0;
            while (x < w && src[x] == clear_marker) {
                clear++;
                x++;
            }
            *dst++ = PIXVAL(clear);
            if (x >= w) {
                if (!wrote_run) {
                    *dst++ = 0;
                } else {
                    dst--; // a row never ends with a gap
                }
                break;
            }
            PIXVAL* run_word = dst++;
            bool translucent = src[x] > LAST_PLAIN_VALUE;
            int n = 0;
            while (x < w && src[x] != clear_marker) {
                const bool t = src[x] > LAST_PLAIN_VALUE;
                if (t != translucent) {
                    *run_word = PIXVAL(n | (translucent ? 0x8000 : 0));
                    *dst++ = 0x8000;
                    run_word = dst++;
                    translucent = t;
                    n = 0;
                }
                *dst++ = src[x++];
                n++;
            }
            *run_word = PIXVAL(n | (translucent ? 0x8000 : 0));
            wrote_run = true;
        }
        *dst++ = 0;
    }
    return size_t(dst - out);
}

bool rle_codec_t::decode(const PIXVAL* data, size_t len, int w, int h, PIXVAL clear_marker, PIXVAL* out) {
    if (w < 0 || h < 0) return false;
    for (size_t i = 0; i < size_t(w) * size_t(h); i++) out[i] = clear_marker;
    const check_result_t c = check(data, len, w, h);
    if (c.error) return false;
    const PIXVAL* p = data;
    for (int y = 0; y < h; y++) {
        PIXVAL* row = out + size_t(y) * size_t(w);
        int col = *p++ & 0x7FFF;
        while (true) {
            const int n = *p++ & 0x7FFF;
            for (int i = 0; i < n; i++) row[col + i] = p[i];
            p += n;
            col += n;
            const PIXVAL clear = *p++;
            if (clear == 0) break;
            col += clear & 0x7FFF;
        }
    }
    return true;
}
