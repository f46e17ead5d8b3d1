/*
 * Holds the pointer to the installed view, null until one is set.
 */
#include "boden/ground_screen.h"

const ground_screen_t* ground_screen_t::view = nullptr;
