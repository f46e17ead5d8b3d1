// The window manager: the list of open windows drawn over the world, the tooltip and the status bar.
// So far it knows the world it draws over and the remembered window sizes kept in settings.xml.
#pragma once

#include "display/scr_coord.h"
#include "jortypes.h"

class karte_t;
class loadsave_t;

// The world the window manager draws over.
void win_set_world(karte_t* world);
// Draws all windows, the tooltip, the status bar (with the money amount) and the ticker.
void win_display_flush(double konto);
// Marks the world for a full redraw.
void win_redraw_world();

// Reads or writes the remembered window sizes: records of a window-kind key (64-bit), width
// and height (32-bit each), ended by the key -1. Reading clears the table first.
void rdwr_win_settings(loadsave_t* file);
// The remembered size of a kind of window; false when none is remembered.
bool win_get_remembered_size(sint64 key, scr_size& size);
void win_set_remembered_size(sint64 key, scr_size size);
void win_clear_remembered_sizes();
