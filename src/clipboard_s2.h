// The system clipboard through SDL2 (needs SDL video initialised).
// Texts are UTF-8; pasting never splits a character.
#pragma once

#include <cstddef>

// Puts at most the first length bytes of text (up to its end) on the clipboard.
void dr_copy(const char* text, size_t length);
// Inserts the clipboard text in front of the text at target, at most max_length - 1 bytes when the
// clipboard holds more than max_length; the caller guarantees room. Returns the bytes inserted.
size_t dr_paste(char* target, size_t max_length);
