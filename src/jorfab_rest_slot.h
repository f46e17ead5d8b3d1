// The world's note of a resting factory, kept in one array in factory list order so that the
// factory loop can pass over a factory without reading it. Plain data.
#pragma once

#include "jortypes.h"

class fabrik_t;

struct fab_rest_slot_t {
    fabrik_t* fab = nullptr;
    // The time the factory may still put off without being looked at.
    uint32 slack = 0;
    // The time it has put off so, booked at its next step or wake.
    uint32 skipped = 0;
};
