// A runway way on a tile; so far only the default runway type that way loading falls back to.
// The way builder chooses the default once all pak files are read.
#pragma once

class way_desc_t;

class runway_t {
public:
    // Chosen by way_builder_t::successfully_loaded; null when the pak set has none.
    static inline const way_desc_t* default_runway = nullptr;
};
