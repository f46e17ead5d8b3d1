// The content of a flow text: a text in a small subset of HTML parsed once into words and style
// marks, wrapped to the own width on every layout pass. Passes that size the text measure every
// word; a plain redraw reuses those widths while the font stays, draws only the lines inside the
// clip and stops below it. Parsing is linear and bounded per tag and word.
#pragma once

#include <string>
#include <vector>

#include "display/jorgraph.h"
#include "gui/components/gui_action_creator.h"
#include "gui/components/gui_component.h"

class gui_flowtext_intern_t : public gui_action_creator_t, public gui_component_t {
public:
    enum attributes {
        ATT_NONE = 0,     // a word followed by a space
        ATT_NO_SPACE = 1, // a word glued to what follows
        ATT_NEWLINE = 2,
        ATT_A_START = 3,
        ATT_A_END = 4,
        ATT_H1_START = 5,
        ATT_H1_END = 6,
        ATT_EM_START = 7,
        ATT_EM_END = 8,
        ATT_IT_START = 9,
        ATT_IT_END = 10,
        ATT_STRONG_START = 11,
        ATT_STRONG_END = 12,
        ATT_UNKNOWN = 13
    };

    struct node_t {
        std::string text;
        attributes att;
        int width = 0; // pixel width of a word as the last full layout pass measured it
    };

    struct hyperlink_t {
        scr_coord tl;      // top left of the link's first character cell
        scr_coord br;      // right end on its last line, one line height below that line's top
        std::string param; // the target
    };

    gui_flowtext_intern_t();

    // Parses text (null reads as "(null)"); keeps the title when the text has none.
    void set_text(const char* text);
    const char* get_title() const { return title; }
    // Width: the own width or the widest word that had to wrap; height: the text height.
    scr_size get_preferred_size() const { return preferred_size; }
    // The text's size with the largest line extent as width.
    scr_size get_text_size();

    const std::vector<node_t>& get_nodes() const { return nodes; }
    const std::vector<hyperlink_t>& get_links() const { return links; }

    // Stores the size and lays the text out at that width.
    void set_size(scr_size size) override;
    scr_size get_min_size() const override { return scr_size(0, scr_size::inf.h); }
    // A left press on a link tells the listeners its target; every event is used.
    bool infowin_event(const event_t* ev) override;
    void draw(scr_coord offset) override;

private:
    // One layout pass at offset; returns (widest or largest extent, height).
    scr_size output(scr_coord offset, bool doit, bool return_widest = true);
    void add(attributes att, std::string text = std::string()) { nodes.push_back({std::move(text), att, 0}); }

    scr_size preferred_size{0, 0};
    std::vector<node_t> nodes;
    std::vector<hyperlink_t> links;
    char title[128];
    bool dirty = true;
    scr_coord last_offset = scr_coord::invalid;
    // The font the word widths were measured with (its advance table and line height).
    const void* measured_font = nullptr;
    int measured_height = 0;
};
