// The information window of one map object: its description beside a small view that follows
// it. The description is rebuilt at every draw; the layout only when the text changed.
#pragma once

#include <string>

#include "gui/base_info.h"
#include "gui/components/obj_view.h"

class obj_t;

class obj_infowin_t : public base_infowin_t {
public:
    explicit obj_infowin_t(const obj_t* obj);

    // The size of the small views of all information windows at the pak's tile width.
    static scr_size view_size();
    // True when the main view is centred exactly (no pixel offset) on pos's map square.
    static bool is_view_on(koord3d pos);

    koord3d get_weltpos(bool going) override;
    bool is_weltpos() override;
    // Rebuilds the text (and the layout when it changed), then draws.
    void draw(scr_coord pos, scr_size size) override;
    // The object shown; null once it is deleted.
    const obj_t* get_obj() const { return view.get_obj(); }

protected:
    // Clears the text and lets the object describe itself.
    void fill_buffer();
    // Hands the shared simple tool id with parameter param to the world for the active company.
    static void send_tool(uint16 id, const char* param);

    obj_view_t view;
};
