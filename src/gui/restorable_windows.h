// The window kinds a savegame's window block can bring back: for each saved id, a new window
// of its class that still has to read its object from its own data.
#pragma once

#include "jortypes.h"

class gui_frame_t;

// The frame for a saved window id, or null for an id no window is restored from (also a
// toolbar index without a toolbar). toolbar tells that the frame is a toolbar's own window,
// which the window manager never deletes.
gui_frame_t* create_restorable_window(uint32 id, bool& toolbar);
