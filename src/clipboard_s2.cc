#include "clipboard_s2.h"

#include <SDL2/SDL.h>
#include <cstring>
#include <string>

void dr_copy(const char* text, size_t length) {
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
        n = max_length > 0 ? max_length - 1 : 0;
        while (n > 0 && ((unsigned char)clip[n] & 0xC0) == 0x80) n--;
    }
    memmove(target + n, target, strlen(target) + 1);
    memcpy(target, clip, n);
    SDL_free(clip);
    return n;
}
