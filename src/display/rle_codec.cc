#include "display/rle_codec.h"

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Whether one of the n pixels at src (bytes of any alignment) is a player shade 0x8000-0x800F;
// with COPY also copies them to out in the same pass.
template <bool COPY>
bool scan_run(const uint8* src, PIXVAL* out, size_t n) {
    size_t i = 0;
    bool any = false;
#if defined(__SSE2__)
    const __m128i mask = _mm_set1_epi16(sint16(0xFFF0));
    const __m128i shade = _mm_set1_epi16(sint16(0x8000));
    __m128i found = _mm_setzero_si128();
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i * sizeof(PIXVAL)));
        if (COPY) _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), v);
        found = _mm_or_si128(found, _mm_cmpeq_epi16(_mm_and_si128(v, mask), shade));
    }
    any = _mm_movemask_epi8(found) != 0;
#endif
    for (; i < n; i++) {
        PIXVAL v;
        memcpy(&v, src + i * sizeof(PIXVAL), sizeof(PIXVAL));
        if (COPY) out[i] = v;
        any |= (v & 0xFFF0) == 0x8000;
    }
    return any;
}

// The one walk behind check and copy_checked. With COPY, each piece of the source (bytes of
// any alignment) is copied to out as it is walked, and control words are read from the copy;
// the words after the rows and after a fault are copied too.
template <bool COPY>
rle_codec_t::check_result_t check_rows(const void* source, size_t len, int w, int h, PIXVAL* out) {
    rle_codec_t::check_result_t r;
    const uint8* from = static_cast<const uint8*>(source);
    if (h < 0 || w < 0) {
        r.error = "negative size";
    } else if (h > 0 && !source) {
        r.error = "no data";
    }
    if (r.error) {
        if (COPY && source && len > 0) memcpy(out, source, len * sizeof(PIXVAL));
        return r;
    }
    const PIXVAL* data = COPY ? out : static_cast<const PIXVAL*>(source);
    // Makes words [i, i + n) readable in data (plain runs copy themselves while scanned); pos
    // only passes words made readable, so the rest to copy always starts at pos.
    const auto fetch = [&](size_t i, size_t n) {
        if (COPY) memcpy(out + i, from + i * sizeof(PIXVAL), n * sizeof(PIXVAL));
    };
    bool player_colours = false;
    size_t pos = 0;
    for (int row = 0; row < h && !r.error; row++) {
        if (pos >= len) {
            r.error = "rows run past the end of the data";
            break;
        }
        fetch(pos, 1);
        long col = data[pos++] & 0x7FFF;
        while (true) {
            if (pos >= len) {
                r.error = "rows run past the end of the data";
                break;
            }
            fetch(pos, 1);
            const PIXVAL run = data[pos++];
            const size_t n = run & 0x7FFF;
            if (n > len - pos) {
                r.error = "rows run past the end of the data";
                break;
            }
            col += long(n);
            if (n > 0 && col > w) {
                r.error = "a run reaches past the row end";
                break;
            }
            if (run & 0x8000) {
                r.has_translucent_runs = true;
                fetch(pos, n);
            } else {
                player_colours |= scan_run<COPY>(from + pos * sizeof(PIXVAL), COPY ? out + pos : nullptr, n);
            }
            pos += n;
            if (pos >= len) {
                r.error = "rows run past the end of the data";
                break;
            }
            fetch(pos, 1);
            const PIXVAL clear = data[pos++];
            if (clear == 0) break;
            col += clear & 0x7FFF;
        }
    }
    if (COPY && pos < len) fetch(pos, len - pos);
    r.has_player_colours = player_colours;
    if (!r.error) r.words = pos;
    return r;
}

} // namespace

rle_codec_t::check_result_t rle_codec_t::check(const PIXVAL* data, size_t len, int w, int h) {
    return check_rows<false>(data, len, w, h, nullptr);
}

rle_codec_t::check_result_t rle_codec_t::copy_checked(const void* data, size_t len, int w, int h,
                                                      PIXVAL* out) {
    return check_rows<true>(data, len, w, h, out);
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
