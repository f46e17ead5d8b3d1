// A runway or taxiway: an air way that also lists the aircraft announced for it.
// The waiting list is never saved; a loaded runway has none.
#pragma once

#include "boden/wege/schiene.h"
#include "tpl/vector_tpl.h"

class runway_t : public schiene_t {
public:
    // Chosen by way_builder_t::successfully_loaded; null when the pak set has none.
    static inline const way_desc_t* default_runway = nullptr;

    runway_t();
    explicit runway_t(loadsave_t* file);
    waytype_t get_waytype() const override { return air_wt; }
    void rdwr(loadsave_t* file) override;
    void info(cbuffer_t& buf) const override;
    // Drops c from the waiting list, then releases the track; always true.
    bool unreserve(convoihandle_t c) override;

    // Lists c unless listed already.
    void add_convoi_reservation(convoihandle_t c) { reservations.append_unique(c); }
    uint32 get_reservation_count() const { return reservations.get_count(); }

private:
    vector_tpl<convoihandle_t> reservations;
};
