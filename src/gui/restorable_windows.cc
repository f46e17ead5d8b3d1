/*
 * Turns a numeric window id into a frame. Ids in the finance, line management and toolbar ranges
 * carry an index as an offset from the range's base, and are tested before the switch, which
 * matches single ids exactly. An id with no match gives nullptr, so the caller must check the
 * result.
 */
#include "gui/restorable_windows.h"

#include "convoihandle_t.h"
#include "gui/city_info.h"
#include "gui/convoi_info.h"
#include "gui/fabrik_info.h"
#include "gui/goods_frame.h"
#include "gui/halt_info.h"
#include "gui/jorwin.h"
#include "gui/ki_kontroll.h"
#include "gui/line_management_gui.h"
#include "gui/loadfont_frame.h"
#include "gui/map_frame.h"
#include "gui/message_frame.h"
#include "gui/message_option.h"
#include "gui/money_frame.h"
#include "gui/scenario_info.h"
#include "gui/schedule_gui.h"
#include "gui/schedule_list.h"
#include "gui/themeselector.h"
#include "gui/tool_selector.h"
#include "halthandle_t.h"
#include "jormenu.h"
#include "jorworld.h"
#include "linehandle_t.h"

gui_frame_t* create_restorable_window(uint32 id, bool& toolbar) {
    // Cleared first so that every return path except the toolbar one reports false.
    toolbar = false;
    karte_t* welt = karte_t::world;
    // The offset is the player number: magic_finances_t + 3 asks for player 3, and + 16 is already
    // outside the range. With no world loaded the frame is built with a null player.
    if (id >= uint32(magic_finances_t) && id < uint32(magic_finances_t + 16)) {
        return new money_frame_t(welt ? welt->get_player(uint8(id - magic_finances_t)) : nullptr);
    }
    if (id >= uint32(magic_line_management_t) && id < uint32(magic_line_management_t + 16)) {
        return new schedule_list_gui_t(welt ? welt->get_player(uint8(id - magic_line_management_t))
                                            : nullptr);
    }
    if (id >= uint32(magic_toolbar) && id < uint32(magic_toolbar + 256)) {
        const uint32 n = id - uint32(magic_toolbar);
        // Toolbar 0 is the icon bar along the top, never a window.
        if (n == 0 || n >= tool_t::toolbar_tool.get_count()) return nullptr;
        // This frame comes from an existing toolbar entry, not from a new here; the flag lets the
        // caller tell the two apart. The bar is updated for the active player before its selector
        // is fetched.
        toolbar_t* bar = tool_t::toolbar_tool[n];
        bar->update(welt ? welt->get_active_player() : nullptr);
        toolbar = true;
        return bar->get_tool_selector();
    }
    switch (id) {
    case magic_themes:
        return new themeselector_t();
    case magic_reliefmap:
        return new map_frame_t();
    case magic_ki_kontroll_t:
        return new ki_kontroll_t();
    // The id tells only the kind of window, not which city, so null is passed. The schedule,
    // factory, convoi and halt cases below likewise pass null pointers or default-constructed
    // handles.
    case magic_city_info_t:
        return new city_info_t(nullptr);
    case magic_goodslist:
        return new goods_frame_t();
    case magic_messageframe:
        return new message_frame_t();
    case magic_message_options:
        return new message_option_t();
    case magic_scenario_info:
        return new scenario_info_t();
    case magic_schedule_rdwr_dummy:
        return new schedule_gui_t(nullptr, nullptr, convoihandle_t());
    case magic_line_schedule_rdwr_dummy:
        return new line_management_gui_t(linehandle_t(), nullptr);
    case magic_factory_info:
        return new fabrik_info_t(nullptr, nullptr);
    case magic_font:
        return new loadfont_frame_t();
    case magic_convoi_info:
        return new convoi_info_t(convoihandle_t());
    case magic_halt_info:
        return new halt_info_t(halthandle_t());
    default:
        return nullptr;
    }
}
