// Shared by the way record fuzz target and its seed writer: the way types tried, in the order
// of the input's second byte.
#pragma once

#include "jortypes.h"

static const waytype_t way_stream_types[8] = {road_wt,   track_wt, water_wt,       monorail_wt,
                                              maglev_wt, tram_wt,  narrowgauge_wt, air_wt};
