// The finance window of a company, restored with the saved windows.
// For now a titled frame; its contents come with "Information windows I".
#pragma once

#include "gui/gui_frame.h"
#include "gui/jorwin.h"

class player_t;

class money_frame_t : public gui_frame_t {
public:
    explicit money_frame_t(player_t* player);
    // The block of finance windows plus the company number.
    uint32 get_rdwr_id() override;
    // Nothing is saved; a restored window without its company closes itself.
    void rdwr(loadsave_t* file) override;
    player_t* get_player() const { return player; }

private:
    player_t* player;
};
