// The game's start-up and shutdown sequence, called by sysmain, and the helpers it shares:
// the command-line lookup and the modal dialogue loop. Main thread only, once per process.
#pragma once

#include <cstddef>

class gui_frame_t;
class karte_t;

// Runs the program; returns the process exit code.
int jorv_main(int argc, char** argv);

// The argument offset places after the first one equal to option, or null. Offset 0 tests for
// presence (returns the option), 1 fetches its value; null with fewer than two arguments or
// when the value would lie past the last argument.
const char* gimme_arg(int argc, char** argv, const char* option, int offset);

// Runs the window (handed over to the window manager) modally until it closes, the program
// quits or quit() holds. With a world the world keeps running behind it.
void modal_dialogue(gui_frame_t* frame, ptrdiff_t magic, karte_t* welt, bool (*quit)());
