// A rail track (tram tracks too, by their descriptor's system type): a way that one convoy
// at a time reserves, showing a switch image at junctions while a convoy turns through.
// The base of monorail, maglev, narrow-gauge tracks and runways.
#pragma once

#include "boden/wege/weg.h"
#include "convoihandle_t.h"

class way_desc_t;

class schiene_t : public weg_t {
public:
    // Chosen by way_builder_t::successfully_loaded; null when the pak set has none.
    static inline const way_desc_t* default_schiene = nullptr;
    // Outline reserved tracks.
    static inline bool show_reservations = false;

    schiene_t();
    explicit schiene_t(loadsave_t* file);

    waytype_t get_waytype() const override { return track_wt; }
    // A reserved track loses its directions and sends its convoy to search a new route.
    void cleanup(player_t* player) override;
    uint32 get_outline_colour() const override;
    image_id get_outline_image() const override { return get_image(); }
    void rdwr(loadsave_t* file) override;
    void info(cbuffer_t& buf) const override;

    bool can_reserve(convoihandle_t c) const { return !reserved.is_bound() || reserved == c; }
    bool is_reserved() const { return reserved.is_bound(); }
    convoihandle_t get_reserved_convoi() const { return reserved; }
    // Reserves for c passing in direction dir; a junction passed on a bend shows its switch.
    bool reserve(convoihandle_t c, ribi_t::ribi dir);
    // Frees the track when c holds it; false otherwise.
    virtual bool unreserve(convoihandle_t c);

protected:
    // The common track record up to (not including) the descriptor name.
    void rdwr_track_fields(loadsave_t* file);
    // Writes or reads the descriptor name; reading chooses the descriptor as a rail does.
    void rdwr_rail_desc(loadsave_t* file);
    // Reads the descriptor name into name (128 bytes) or writes the current one.
    void rdwr_desc_name(loadsave_t* file, char* name);
    // The track record of a track kind of its own way type: a loaded descriptor of another
    // way type is replaced by the fitting one of own (none is fatal with no_way_text).
    void rdwr_own_track(loadsave_t* file, waytype_t own, const char* no_way_text, const char* label,
                        const char* warning);

private:
    convoihandle_t reserved;
};
