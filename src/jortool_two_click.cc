#include "jortool_two_click.h"

const char* two_click_tool_t::work(player_t* player, koord3d pos) {
    const bool first = first_click_var;
    const char* error = "";
    const uint8 valid = is_valid_pos(player, pos, error, first ? koord3d::invalid : start);
    const char* result;
    if (first && valid != 0) {
        if (!one_click && (!(valid & 1) || ((valid & 2) && (flags & WFL_CTRL)))) {
            start_at(pos);
            return error;
        }
        return do_work(player, pos, koord3d::invalid);
    }
    if (valid == 0) {
        result = error ? error : "";
    } else if (valid & 2) {
        result = do_work(player, start, pos);
    } else {
        result = error;
    }
    flags &= (uint8) ~(WFL_SHIFT | WFL_CTRL);
    init(player);
    return result;
}
