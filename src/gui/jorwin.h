// The window manager: the list of open windows drawn over the world, the tooltip and the status bar.
// So far it only knows the world it draws over; windows come with the toolkit.
#pragma once

#include "jortypes.h"

class karte_t;

// The world the window manager draws over.
void win_set_world(karte_t* world);
// Draws all windows, the tooltip, the status bar (with the money amount) and the ticker.
void win_display_flush(double konto);
// Marks the world for a full redraw.
void win_redraw_world();
