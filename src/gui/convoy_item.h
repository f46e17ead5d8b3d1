// An entry of a convoy in combo boxes and scrolled lists: the convoy's full name ("(id) name")
// in its status colour; editing the text renames the convoy through the rename tool.
#pragma once

#include "convoihandle_t.h"
#include "gui/components/gui_scrolled_list.h"

class convoy_scrollitem_t : public gui_scrolled_list_t::const_text_scrollitem_t {
public:
    explicit convoy_scrollitem_t(convoihandle_t cnv);

    PIXVAL get_color() const override;
    const char* get_text() const override;
    // Renames the convoy by the rename tool; null, empty or unchanged texts issue nothing.
    void set_text(const char* text) override;
    bool is_valid() const override { return cnv.is_bound(); }
    bool is_editable() const override { return true; }
    convoihandle_t get_convoy() const { return cnv; }

private:
    convoihandle_t cnv;
};
