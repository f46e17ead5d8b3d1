// A hook the world calls after every frame-clock step of a network game: a test build's
// driver sets it to issue requests and report the state. Null (and free) otherwise.
#pragma once

class karte_t;

extern void (*network_frame_hook)(karte_t*);
