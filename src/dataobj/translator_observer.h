// A hook that sees every key the translator looks up in any language, so a check can tell the
// keys among the texts drawn. Null in the game; when set it runs on every lookup.
#pragma once

extern void (*translator_lookup_observer)(const char* key);
