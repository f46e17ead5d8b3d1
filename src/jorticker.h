// The news ticker: short texts that scroll from right to left in a one-line band just above
// the status bar. At most 4 texts are queued; the frame clock scrolls them 2 pixels per frame
// and the window manager draws the band every frame. Main thread only.
#pragma once

#include "dataobj/koord.h"
#include "display/jorgraph.h"
#include "jortypes.h"

namespace ticker {
// One queued text.
struct node {
    char msg[256];
    koord pos;
    uint32 color;
    sint16 xpos;
    sint32 w;
};

// Queues a text with a map position (koord::invalid for none) in a display colour; dropped
// when 4 are queued or the newest queued text begins with it.
void add_msg(const char* text, koord pos, uint32 color);
// Scrolls the texts by 2 pixels and drops those wholly past the left edge.
void update();
// Brings the band on screen up to date.
void draw();
// Draws the whole band, or hands its area back to the world view when empty.
void redraw();
// Drops all texts.
void clear_messages();
bool empty();
// Forces (or stops forcing) a complete redraw on the next draw.
void set_redraw_all(bool redraw);
bool get_redraw_all();
// The map position of the newest text that has entered the screen.
koord get_welt_pos();

// For inspection: the number of queued texts and one of them (0 oldest).
uint32 get_count();
const node& get_node(uint32 i);
// Screen x where the next added text begins.
int get_next_pos();
} // namespace ticker
