// The window manager. So far only the table of remembered window sizes that settings.xml
// keeps between runs; lookups are one hash-table find.
#pragma once

#include "display/scr_coord.h"
#include "jortypes.h"

class loadsave_t;

// Reads or writes the remembered window sizes: records of a window-kind key (64-bit), width
// and height (32-bit each), ended by the key -1. Reading clears the table first.
void rdwr_win_settings(loadsave_t* file);
// The remembered size of a kind of window; false when none is remembered.
bool win_get_remembered_size(sint64 key, scr_size& size);
void win_set_remembered_size(sint64 key, scr_size size);
void win_clear_remembered_sizes();
