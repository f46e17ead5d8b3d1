// The information window of a ground: its description text, kept under the ground's address
// as its window kind. The view of the place comes with "Information windows I".
#pragma once

#include "gui/base_info.h"

class grund_t;

class grund_info_t : public base_infowin_t {
public:
    explicit grund_info_t(const grund_t* gr);
    const grund_t* get_ground() const { return gr; }
    // Opens the window of gr (or raises the open one).
    static void open_for(const grund_t* gr);

private:
    const grund_t* gr;
};
