#include "gui/obj_info.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "dataobj/translator.h"
#include "display/jorgraph.h"
#include "display/viewport.h"
#include "jorobj.h"
#include "jortool.h"
#include "jorworld.h"

obj_infowin_t::obj_infowin_t(const obj_t* obj)
    : base_infowin_t(translator::translate(obj->get_name()), obj->get_owner()), view(obj, view_size()) {
    set_width(get_width() + base_tile_raster_width - 64);
    fill_buffer();
    set_embedded(&view);
}

scr_size obj_infowin_t::view_size() {
    const scr_coord_val r = base_tile_raster_width;
    return scr_size(std::max<scr_coord_val>(r, 64), std::max<scr_coord_val>((scr_coord_val)(7 * r / 8), 56));
}

bool obj_infowin_t::is_view_on(koord3d pos) {
    const karte_t* welt = karte_t::world;
    const viewport_t* vp = welt ? welt->get_viewport() : nullptr;
    if (!vp || pos == koord3d::invalid) return false;
    if (vp->get_x_off() != 0 || vp->get_y_off() != 0) return false;
    return vp->get_world_position() == vp->get_map2d_coord(pos);
}

void obj_infowin_t::fill_buffer() {
    buf.clear();
    if (const obj_t* obj = view.get_obj()) obj->info(buf);
}

koord3d obj_infowin_t::get_weltpos(bool) {
    const obj_t* obj = view.get_obj();
    return obj ? obj->get_pos() : koord3d::invalid;
}

bool obj_infowin_t::is_weltpos() {
    return is_view_on(get_weltpos(false));
}

void obj_infowin_t::draw(scr_coord pos, scr_size size) {
    const std::string old = buf.get_str();
    fill_buffer();
    if (old != buf.get_str()) recalc_size();
    base_infowin_t::draw(pos, size);
}

void obj_infowin_t::send_tool(uint16 id, const char* param) {
    karte_t* welt = karte_t::world;
    if (!welt) return;
    const uint32 number = id & ~(uint32)tool_t::SIMPLE_TOOL;
    tool_t* tool = number < tool_t::simple_tool.get_count() ? tool_t::simple_tool[number] : nullptr;
    if (tool && tool->get_id() == id) {
        tool->set_default_param(param);
        welt->set_tool(tool, welt->get_active_player());
        return;
    }
    // Before the menus are read the shared tools do not exist yet.
    std::unique_ptr<tool_t> own(create_tool(id));
    if (!own) return;
    own->set_default_param(param);
    welt->set_tool(own.get(), welt->get_active_player());
}
