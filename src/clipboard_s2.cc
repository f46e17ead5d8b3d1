/*
 * Copies text to and from the system clipboard through SDL; pasting shifts the target's text right
 * to open a gap.
 */
#include "clipboard_s2.h"

#include <SDL2/SDL.h>
#include <cstring>
#include <string>

#include "unicode.h"

void dr_copy(const char* text, size_t length) {
    // strnlen stops at length, so text needs no terminator within those bytes.
    const size_t n = strnlen(text, length);
    std::string copy(text, n);
    SDL_SetClipboardText(copy.c_str());
}

size_t dr_paste(char* target, size_t max_length) {
    if (!SDL_HasClipboardText()) return 0;
    char* clip = SDL_GetClipboardText();
    if (!clip) return 0;
    size_t n = strlen(clip);
    if (n > max_length) {
        // Cut at the start of the character holding byte max_length - 1.
        const sint32 start = utf8_get_prev_char((const utf8*)clip, max_length);
        n = start > 0 ? (size_t)start : 0;
    }
    // memmove because the ranges overlap; the + 1 takes the terminator along.
    memmove(target + n, target, strlen(target) + 1);
    memcpy(target, clip, n);
    SDL_free(clip);
    return n;
}
