/*
 * Loads a marker's ground text into an edit buffer and turns a confirmed edit into a rename
 * command. The input works directly on edit_name, so the handler compares that buffer with the
 * text now on the ground. The ground itself is not written here; the tool run through the world
 * does that.
 */
#include "gui/label_info.h"

#include <cstring>
#include <memory>

#include "boden/grund.h"
#include "dataobj/translator.h"
#include "gui/components/gui_empty.h"
#include "gui/components/gui_label.h"
#include "gui/gui_theme.h"
#include "gui/jorwin.h"
#include "gui/obj_info.h"
#include "jortool.h"
#include "jorworld.h"
#include "obj/label.h"
#include "player/jorplay.h"
#include "utils/cbuffer.h"
#include "utils/jorstring.h"

label_info_t::label_info_t(label_t* label)
    : gui_frame_t(translator::translate("Marker"), label->get_owner()), label(label),
      view(label->get_pos(), obj_infowin_t::view_size()) {
    set_table_layout(1, 0);
    add_component(&input);
    input.add_listener(this);
    add_table(3, 0)->set_alignment(ALIGN_TOP);
    const player_t* owner = label->get_owner();
    new_component<gui_label_t>(owner ? owner->get_name() : "", gui_theme_t::gui_color_text,
                               gui_label_t::left);
    // The empty cell fills the middle of the three columns, which puts the view in the third.
    new_component<gui_empty_t>();
    add_component(&view);
    end_table();

    const karte_t* welt = karte_t::world;
    const grund_t* gr = welt ? welt->lookup(label->get_pos()) : nullptr;
    const char* text = gr ? gr->get_text() : nullptr;
    // Ground without text gives an empty field; a longer text is cut to fit the 256 bytes,
    // terminator included.
    tstrncpy(edit_name, text ? text : "", sizeof(edit_name));
    input.set_text(edit_name, sizeof(edit_name));
    set_focus(&input);
    reset_min_windowsize();
}

void label_info_t::map_rotate90(sint16 new_ysize) {
    koord3d k = view.get_location();
    k.rotate90(new_ysize);
    view.set_location(k);
}

bool label_info_t::action_triggered(gui_action_creator_t* comp, value_t) {
    karte_t* welt = karte_t::world;
    if (comp != &input || !welt) return true;
    // For any other active company the confirmation is swallowed: nothing is sent and the window
    // stays open.
    if (welt->get_active_player() != label->get_owner()) return true;
    const grund_t* gr = welt->lookup(label->get_pos());
    const char* old = gr && gr->get_text() ? gr->get_text() : "";
    if (strcmp(old, edit_name) != 0) {
        cbuffer_t param;
        param.printf("m%s,%s", label->get_pos().get_str(), edit_name);
        std::unique_ptr<tool_t> tool(create_tool((int)tool_t::SIMPLE_TOOL + (int)tool_t::TOOL_RENAME));
        tool->set_default_param(param.get_str());
        welt->set_tool(tool.get(), label->get_owner());
    }
    // Reached for an unchanged text as well. It comes last because no member may be used once the
    // window is destroyed.
    destroy_win(this);
    return true;
}
