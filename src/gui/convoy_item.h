// A convoy's entry in the depot window's convoy selector: its full name in its state colour;
// editing the text renames the convoy through the rename tool. Draws the name each frame.
#pragma once

#include "convoihandle_t.h"
#include "gui/components/gui_scrolled_list.h"

class convoy_scrollitem_t : public gui_scrolled_list_t::const_text_scrollitem_t {
public:
    explicit convoy_scrollitem_t(convoihandle_t cnv);
    PIXVAL get_color() const override;
    const char* get_text() const override;
    // Renames the convoy by the rename tool, the text cut to 256 bytes on a character boundary;
    // null, empty or unchanged texts issue nothing.
    void set_text(const char* text) override;
    bool is_valid() const override { return cnv.is_bound(); }
    bool is_editable() const override { return true; }
    convoihandle_t get_convoy() const { return cnv; }

private:
    convoihandle_t cnv;
};
