// A computer company that plans goods transport. So far it only tells its kind; its planning builds
// on this class.
#pragma once

#include "player/jorplay.h"

class ai_goods_t : public player_t {
public:
    explicit ai_goods_t(uint8 nr) : player_t(nr) {}
    uint8 get_ai_id() const override { return AI_GOODS; }
};
