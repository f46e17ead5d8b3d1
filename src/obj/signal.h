// A railway signal on a track-like way: a road sign whose images follow its signal state and
// the electrification of its track. It never switches by itself; vehicles set its state.
#pragma once

#include "obj/roadsign.h"

class signal_t : public roadsign_t {
public:
    // Starts at stop.
    signal_t(player_t* player, koord3d pos, ribi_t::ribi dir, const roadsign_desc_t* desc,
             bool preview = false);
    // A missing type is replaced by the default signal (null when there is none); at stop.
    explicit signal_t(loadsave_t* file);
    ~signal_t() override = default;

    const char* get_name() const override { return "Signal"; }
    typ get_typ() const override { return signal; }
    void info(cbuffer_t& buf) const override;
    void calc_image() override;

private:
    // A signal type with many road images would count as a traffic light: undo that.
    void never_automatic();
};
