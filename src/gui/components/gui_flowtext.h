// A text in a small subset of HTML (paragraphs, a heading, emphasis, links, entities) wrapped to
// the available width inside a scroll pane; a click on a link hands its target to the listeners.
// Every draw lays the words out again; only a changed or moved text is marked for redrawing.
#pragma once

#include <memory>

#include "gui/components/action_listener.h"
#include "gui/components/gui_action_creator.h"
#include "gui/components/gui_flowtext_intern.h"
#include "gui/components/gui_scrollpane.h"

class gui_flowtext_t : public gui_action_creator_t, public action_listener_t, public gui_scrollpane_t {
public:
    gui_flowtext_t();

    void set_text(const char* text) { flowtext->set_text(text); }
    const char* get_title() const { return flowtext->get_title(); }
    scr_size get_preferred_size() const { return flowtext->get_preferred_size(); }
    const gui_flowtext_intern_t* get_intern() const { return flowtext.get(); }

    // Lays the pane out, fits the text to its own preferred size, then sets the bars.
    void set_size(scr_size size) override;
    // Passes a link's target (value.p, a zero-terminated text) on to the own listeners.
    bool action_triggered(gui_action_creator_t* creator, value_t value) override;

private:
    std::unique_ptr<gui_flowtext_intern_t> flowtext;
};
