// News windows: a short translated text titled "Meldung", with an image (news_img) or with the
// map position it is about (news_loc). They are handed to the window manager with create_win.
#pragma once

#include <string>

#include "dataobj/koord.h"
#include "display/image_id.h"
#include "gui/gui_frame.h"
#include "jortypes.h"

class news_window : public gui_frame_t {
public:
    // text is translated here; color is a display colour.
    news_window(const char* text, uint32 color);
    const char* get_text() const { return text.c_str(); }
    const char* get_title() const { return title.c_str(); }
    uint32 get_color() const { return color; }
    void draw(scr_coord pos, scr_size size) override;

private:
    std::string title;
    std::string text;
    uint32 color;
};

// A news window with an image beside the text (none: IMG_EMPTY).
class news_img : public news_window {
public:
    explicit news_img(const char* text, image_id image = IMG_EMPTY, uint32 color = 0);
    image_id get_image() const { return image; }

private:
    image_id image;
};

// A news window that shows where on the map its news happened.
class news_loc : public news_window {
public:
    news_loc(const char* text, koord pos, uint32 color = 0);
    // The map position the news is about.
    koord get_map_pos() const { return pos; }

private:
    koord pos;
};
