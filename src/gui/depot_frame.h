// The depot window as far as its depot talks to it: which convoy is selected and the refreshes
// the depot asks for. The vehicle lists and buttons of the window are not built here; the
// refresh calls only count, so that their callers can be followed.
#pragma once

#include "convoihandle_t.h"
#include "gui/gui_frame.h"

class depot_t;

class depot_frame_t : public gui_frame_t {
public:
    // Selects the depot's newest convoy and clears the depot's pending command.
    explicit depot_frame_t(depot_t* depot);

    // Selects cnv (none when it is not in the depot).
    void activate_convoi(convoihandle_t cnv);
    // The vehicle lists that can be bought changed (a new month, a filter).
    void build_vehicle_lists() { vehicle_list_builds++; }
    // The depot's contents changed.
    void update_data() { data_updates++; }
    // The index of the selected convoy in the depot's list, -1 for none.
    int get_icnv() const { return icnv; }
    depot_t* get_depot() const { return depot; }

    unsigned vehicle_list_builds = 0;
    unsigned data_updates = 0;

private:
    depot_t* depot;
    int icnv;
};
