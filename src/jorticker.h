// The news ticker along the bottom of the screen. So far only its redraw request exists;
// the messages come with the world view.
#pragma once

namespace ticker {
// Forces (or stops forcing) the ticker to redraw completely on its next drawing.
void set_redraw_all(bool redraw);
// Whether a full redraw is pending.
bool get_redraw_all();
} // namespace ticker
