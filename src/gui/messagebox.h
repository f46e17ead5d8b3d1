// News windows: a short translated text titled "Meldung", with an image (news_img), with a live
// view of the map position it is about (news_loc), or half a screen wide for a fatal error
// (fatal_news). They are handed to the window manager with create_win, which deletes them.
#pragma once

#include "dataobj/koord.h"
#include "display/image_id.h"
#include "gui/base_info.h"
#include "gui/components/gui_image.h"
#include "gui/components/location_view.h"

class news_window : public base_infowin_t {
public:
    // text is translated here; title_color is a display colour, possibly with flag bits.
    news_window(const char* text, FLAGGED_PIXVAL title_color);
    ~news_window() override = default;
    FLAGGED_PIXVAL get_titlecolor() const override { return color; }
    // The translated text shown.
    const char* get_text() const { return buf.get_str(); }

private:
    FLAGGED_PIXVAL color;
};

// A news window with a picture at the top right: the message symbol, or a given image.
class news_img : public news_window {
public:
    // With the message symbol of the skins, when they have one.
    explicit news_img(const char* text);
    news_img(const char* text, image_id id, FLAGGED_PIXVAL color);
    ~news_img() override = default;
    // Shows id at the top right; the empty image leaves the window text only.
    void init(image_id id);
    // The image shown, IMG_EMPTY when the window has none.
    image_id get_image() const { return get_embedded() ? image.get_image() : IMG_EMPTY; }

private:
    gui_image_t image;
};

// A news window with a live view of the map position it is about; the title-bar gadget and a
// click on the view move the main view there. A position off the map gives the text alone.
class news_loc : public news_window {
public:
    news_loc(const char* text, koord pos, FLAGGED_PIXVAL color);
    ~news_loc() override;
    // The position shown; koord3d::invalid when it was not on the map.
    koord3d get_weltpos(bool going) override;
    void map_rotate90(sint16 new_ysize) override;
    // The view, null for a position off the map.
    const location_view_t* get_view() const { return view; }

private:
    location_view_t* view = nullptr;
};

// The window of a fatal error, half the screen wide.
class fatal_news : public news_window {
public:
    explicit fatal_news(const char* text);
    ~fatal_news() override = default;

    // Closes all windows and shows text centred until a key is pressed or the window is no longer
    // on top; false when there is no display. Installed as the log's fatal-error window.
    static bool show(const char* text);
};
