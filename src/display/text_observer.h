// A hook that sees every line of text before the renderer draws it, so a check can list what the
// interface shows. Null in the game; when set it runs on every text drawn, so keep it cheap.
#pragma once

#include "jortypes.h"

// The line's bytes and length (-1 for up to its end).
extern void (*display_text_observer)(const char* txt, sint32 len);
