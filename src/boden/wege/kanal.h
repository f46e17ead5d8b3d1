// A canal: the water way built on land.
// The way builder chooses the default once all pak files are read.
#pragma once

#include "boden/wege/weg.h"

class kanal_t : public weg_t {
public:
    // Chosen by way_builder_t::successfully_loaded; null when the pak set has none.
    static inline const way_desc_t* default_kanal = nullptr;

    kanal_t();
    explicit kanal_t(loadsave_t* file);
    waytype_t get_waytype() const override { return water_wt; }
    void rdwr(loadsave_t* file) override;
};
