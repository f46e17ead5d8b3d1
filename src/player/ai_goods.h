// A computer company that plans goods transport. So far it only tells its kind; its planning builds
// on this class.
#pragma once

#include "player/ai.h"

class ai_goods_t : public ai_t {
public:
    explicit ai_goods_t(uint8 nr) : ai_t(nr) {}
    uint8 get_ai_id() const override { return AI_GOODS; }
};
