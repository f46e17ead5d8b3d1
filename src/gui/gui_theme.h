// The theme: every size, spacing, colour and skin image the window toolkit draws with, the
// built-in defaults, the sizes taken from the theme pak's skin images and the reading of theme
// files. Static members only; main thread only, set between frames.
#pragma once

#include "display/image_id.h"
#include "display/jorgraph.h"
#include "display/scr_coord.h"
#include "display/stretch.h"

class image_t;

typedef sint16 KOORD_VAL;

// Indices of the skin images inside the "Scrollbar", "Checkbutton", "Posbutton" and "Gadget"
// skins; the gadget numbers also index the window manager's pressed-gadget bits.
enum {
    SKIN_BUTTON_ARROW_LEFT = 0,
    SKIN_BUTTON_ARROW_LEFT_PRESSED = 1,
    SKIN_BUTTON_ARROW_LEFT_DISABLED = 2,
    SKIN_BUTTON_ARROW_RIGHT = 3,
    SKIN_BUTTON_ARROW_RIGHT_PRESSED = 4,
    SKIN_BUTTON_ARROW_RIGHT_DISABLED = 5,
    SKIN_SCROLLBAR_H_BACKGROUND_LEFT = 6,
    SKIN_SCROLLBAR_H_BACKGROUND = 7,
    SKIN_SCROLLBAR_H_BACKGROUND_RIGHT = 8,
    SKIN_SCROLLBAR_H_KNOB_LEFT = 9,
    SKIN_SCROLLBAR_H_KNOB_BODY = 10,
    SKIN_SCROLLBAR_H_KNOB_RIGHT = 11,
    SKIN_BUTTON_ARROW_UP = 12,
    SKIN_BUTTON_ARROW_UP_PRESSED = 13,
    SKIN_BUTTON_ARROW_UP_DISABLED = 14,
    SKIN_BUTTON_ARROW_DOWN = 15,
    SKIN_BUTTON_ARROW_DOWN_PRESSED = 16,
    SKIN_BUTTON_ARROW_DOWN_DISABLED = 17,
    SKIN_SCROLLBAR_V_BACKGROUND_TOP = 18,
    SKIN_SCROLLBAR_V_BACKGROUND = 19,
    SKIN_SCROLLBAR_V_BACKGROUND_BOTTOM = 20,
    SKIN_SCROLLBAR_V_KNOB_TOP = 21,
    SKIN_SCROLLBAR_V_KNOB_BODY = 22,
    SKIN_SCROLLBAR_V_KNOB_BOTTOM = 23,

    SKIN_BUTTON_CHECKBOX = 0,
    SKIN_BUTTON_CHECKBOX_PRESSED = 1,
    SKIN_BUTTON_CHECKBOX_DISABLED = 2,
    SKIN_BUTTON_POS = 0,
    SKIN_BUTTON_POS_PRESSED = 1,
    SKIN_BUTTON_POS_DISABLED = 2,

    SKIN_GADGET_CLOSE = 0,
    SKIN_GADGET_HELP = 1,
    SKIN_GADGET_MINIMIZE = 2,
    SKIN_BUTTON_PREVIOUS = 3,
    SKIN_BUTTON_NEXT = 4,
    SKIN_GADGET_NOTPINNED = 5,
    SKIN_GADGET_PINNED = 6,
    SKIN_WINDOW_RESIZE = 7,
    SKIN_GADGET_GOTOPOS = 8,
    SKIN_GADGET_COUNT = 9,

    SKIN_WINDOW_BACKGROUND = 0
};

class gui_theme_t {
public:
    static PIXVAL gui_color_text;
    static PIXVAL gui_color_text_highlight;
    static PIXVAL gui_color_text_shadow;
    static PIXVAL gui_color_text_title;
    static PIXVAL gui_color_text_strong;
    static PIXVAL gui_color_text_minus;
    static PIXVAL gui_color_text_plus;
    static PIXVAL gui_color_text_unused;
    static PIXVAL gui_color_edit_text;
    static PIXVAL gui_color_edit_text_selected;
    static PIXVAL gui_color_edit_text_disabled;
    static PIXVAL gui_color_edit_background_selected;
    static PIXVAL gui_color_edit_beam;
    static PIXVAL gui_color_chart_background;
    static PIXVAL gui_color_chart_lines_zero;
    static PIXVAL gui_color_chart_lines_odd;
    static PIXVAL gui_color_chart_lines_even;
    static PIXVAL gui_color_list_text_selected_focus;
    static PIXVAL gui_color_list_text_selected_nofocus;
    static PIXVAL gui_color_list_background_selected_f;
    static PIXVAL gui_color_list_background_selected_nf;
    static PIXVAL gui_color_button_text;
    static PIXVAL gui_color_button_text_disabled;
    static PIXVAL gui_color_button_text_selected;
    static PIXVAL gui_color_colored_button_text;
    static PIXVAL gui_color_colored_button_text_selected;
    static PIXVAL gui_color_checkbox_text;
    static PIXVAL gui_color_checkbox_text_disabled;
    static PIXVAL gui_color_ticker_background;
    static PIXVAL gui_color_ticker_divider;
    static PIXVAL gui_color_statusbar_text;
    static PIXVAL gui_color_statusbar_background;
    static PIXVAL gui_color_statusbar_divider;
    static PIXVAL gui_highlight_color;
    static PIXVAL gui_shadow_color;

    static scr_size gui_button_size;
    static scr_size gui_color_button_size;
    static scr_size gui_button_text_offset;
    static scr_size gui_color_button_text_offset;
    static scr_coord gui_button_text_offset_right;
    static scr_coord gui_color_button_text_offset_right;
    static scr_size gui_divider_size;
    static scr_size gui_checkbox_size;
    static scr_size gui_pos_button_size;
    static scr_size gui_arrow_left_size;
    static scr_size gui_arrow_right_size;
    static scr_size gui_arrow_up_size;
    static scr_size gui_arrow_down_size;
    static scr_size gui_scrollbar_size;
    static scr_size gui_min_scrollbar_size;
    static scr_size gui_label_size;
    static scr_size gui_edit_size;
    static scr_size gui_gadget_size;
    static scr_size gui_indicator_size;
    static scr_coord gui_focus_offset;
    static KOORD_VAL gui_titlebar_height;
    static KOORD_VAL gui_frame_left;
    static KOORD_VAL gui_frame_top;
    static KOORD_VAL gui_frame_right;
    static KOORD_VAL gui_frame_bottom;
    static KOORD_VAL gui_hspace;
    static KOORD_VAL gui_vspace;
    static bool gui_drop_shadows;

    // Skin images, [state][column][row] or [column][row]; IMG_EMPTY where the theme pak has none.
    static image_id button_tiles[3][3][3];
    static image_id round_button_tiles[3][3][3];
    static image_id button_color_tiles[2][3][3];
    static stretch_map_t h_scroll_back_tiles;
    static stretch_map_t h_scroll_knob_tiles;
    static stretch_map_t v_scroll_back_tiles;
    static stretch_map_t v_scroll_knob_tiles;
    static stretch_map_t divider;
    static stretch_map_t editfield;
    static stretch_map_t listbox;
    static stretch_map_t windowback;
    static image_id arrow_button_left_img[3];
    static image_id arrow_button_right_img[3];
    static image_id arrow_button_up_img[3];
    static image_id arrow_button_down_img[3];
    static image_id check_button_img[3];
    static image_id pos_button_img[3];

    // Sets every size, spacing and colour to its built-in default (line heights from the font
    // loaded now); the skin images and the right text offsets stay.
    static void init_gui_defaults();
    // size becomes the image's offset plus its dimensions; a null image leaves it.
    static void init_size_from_image(const image_t* image, scr_size& size);
    // Fills the skin image tables and the sizes they set from the registered menu skins. A skin
    // that is missing or too small keeps the defaults, with a warning naming it; without a
    // "Divider" skin the program stops ("Wrong theme loaded").
    static void init_gui_from_images();

    // Loads the theme file filename (relative to the current folder; with init_fonts also its font
    // size) and remembers the name as given in env_t::default_theme; false when it cannot be read.
    static bool themes_init(const char* filename, bool init_fonts);
};
