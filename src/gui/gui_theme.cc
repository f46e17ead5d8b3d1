/*
 * Builds up the look of the window toolkit in layers, a later one overwriting parts of those
 * before: built-in defaults, sizes and images from the skins, the keys of a theme file, and last
 * the minimum heights the loaded font needs. themes_init runs the layers in that order, and the
 * order matters because a later step falls back on the value already there. The results sit in
 * static members, with further settings written to env_t and the tab panel. Sizes out of range are
 * reported and skipped; they do not fail the load.
 */
#include "gui/gui_theme.h"

#include <algorithm>
#include <memory>
#include <string>

#include "dataobj/environment.h"
#include "dataobj/tabfile.h"
#include "descriptor/image.h"
#include "descriptor/reader/obj_reader.h"
#include "descriptor/skin_desc.h"
#include "descriptor/skinverwaltung.h"
#include "display/colors.h"
#include "display/text.h"
#include "gui/components/gui_tab_panel.h"
#include "jordebug.h"
#include "jormenu_last_used.h"
#include "jortool.h"
#include "utils/jorstring.h"

// Values before the renderer's palette exists; init_gui_defaults sets the real ones.
PIXVAL gui_theme_t::gui_color_text = 0;
PIXVAL gui_theme_t::gui_color_text_highlight = 0xFFFF;
PIXVAL gui_theme_t::gui_color_text_shadow = 0;
PIXVAL gui_theme_t::gui_color_text_title = 0;
PIXVAL gui_theme_t::gui_color_text_strong = 0;
PIXVAL gui_theme_t::gui_color_text_minus = 0;
PIXVAL gui_theme_t::gui_color_text_plus = 0;
PIXVAL gui_theme_t::gui_color_text_unused = 0;
PIXVAL gui_theme_t::gui_color_edit_text = 0;
PIXVAL gui_theme_t::gui_color_edit_text_selected = 0;
PIXVAL gui_theme_t::gui_color_edit_text_disabled = 0;
PIXVAL gui_theme_t::gui_color_edit_background_selected = 0;
PIXVAL gui_theme_t::gui_color_edit_beam = 0;
PIXVAL gui_theme_t::gui_color_chart_background = 0;
PIXVAL gui_theme_t::gui_color_chart_lines_zero = 0;
PIXVAL gui_theme_t::gui_color_chart_lines_odd = 0;
PIXVAL gui_theme_t::gui_color_chart_lines_even = 0;
PIXVAL gui_theme_t::gui_color_list_text_selected_focus = 0;
PIXVAL gui_theme_t::gui_color_list_text_selected_nofocus = 0;
PIXVAL gui_theme_t::gui_color_list_background_selected_f = 0;
PIXVAL gui_theme_t::gui_color_list_background_selected_nf = 0;
PIXVAL gui_theme_t::gui_color_button_text = 0;
PIXVAL gui_theme_t::gui_color_button_text_disabled = 0;
PIXVAL gui_theme_t::gui_color_button_text_selected = 0;
PIXVAL gui_theme_t::gui_color_colored_button_text = 0;
PIXVAL gui_theme_t::gui_color_colored_button_text_selected = 0;
PIXVAL gui_theme_t::gui_color_checkbox_text = 0;
PIXVAL gui_theme_t::gui_color_checkbox_text_disabled = 0;
PIXVAL gui_theme_t::gui_color_ticker_background = 0xC618;
PIXVAL gui_theme_t::gui_color_ticker_divider = 0;
PIXVAL gui_theme_t::gui_color_statusbar_text = 0;
PIXVAL gui_theme_t::gui_color_statusbar_background = 0xC618;
PIXVAL gui_theme_t::gui_color_statusbar_divider = 0;
PIXVAL gui_theme_t::gui_highlight_color = 0xFFFF;
PIXVAL gui_theme_t::gui_shadow_color = 0;

// From here on the starting sizes equal what init_gui_defaults sets for a line height of 11;
// another font changes the position button, label and edit field there.
scr_size gui_theme_t::gui_button_size{92, 14};
scr_size gui_theme_t::gui_color_button_size{92, 16};
scr_size gui_theme_t::gui_button_text_offset{0, 0};
scr_size gui_theme_t::gui_color_button_text_offset{0, 0};
scr_coord gui_theme_t::gui_button_text_offset_right{0, 0};
scr_coord gui_theme_t::gui_color_button_text_offset_right{0, 0};
scr_size gui_theme_t::gui_divider_size{92, 8};
scr_size gui_theme_t::gui_checkbox_size{10, 10};
scr_size gui_theme_t::gui_pos_button_size{14, 11};
scr_size gui_theme_t::gui_arrow_left_size{14, 14};
scr_size gui_theme_t::gui_arrow_right_size{14, 14};
scr_size gui_theme_t::gui_arrow_up_size{14, 14};
scr_size gui_theme_t::gui_arrow_down_size{14, 14};
scr_size gui_theme_t::gui_scrollbar_size{14, 14};
scr_size gui_theme_t::gui_min_scrollbar_size{3, 3};
scr_size gui_theme_t::gui_label_size{92, 11};
scr_size gui_theme_t::gui_edit_size{92, 14};
scr_size gui_theme_t::gui_gadget_size{16, 16};
scr_size gui_theme_t::gui_indicator_size{20, 4};
scr_coord gui_theme_t::gui_focus_offset{1, 1};
KOORD_VAL gui_theme_t::gui_titlebar_height = 16;
KOORD_VAL gui_theme_t::gui_frame_left = 10;
KOORD_VAL gui_theme_t::gui_frame_top = 10;
KOORD_VAL gui_theme_t::gui_frame_right = 10;
KOORD_VAL gui_theme_t::gui_frame_bottom = 10;
KOORD_VAL gui_theme_t::gui_hspace = 4;
KOORD_VAL gui_theme_t::gui_vspace = 4;
bool gui_theme_t::gui_drop_shadows = false;

// A static image_id array is zero-filled; the tables start empty as init_gui_from_images would
// leave them without a theme pak.
#define EMPTY3                                                                                               \
    { IMG_EMPTY, IMG_EMPTY, IMG_EMPTY }
#define EMPTY33                                                                                              \
    { EMPTY3, EMPTY3, EMPTY3 }
image_id gui_theme_t::button_tiles[3][3][3] = {EMPTY33, EMPTY33, EMPTY33};
image_id gui_theme_t::round_button_tiles[3][3][3] = {EMPTY33, EMPTY33, EMPTY33};
image_id gui_theme_t::button_color_tiles[2][3][3] = {EMPTY33, EMPTY33};
stretch_map_t gui_theme_t::h_scroll_back_tiles = EMPTY33;
stretch_map_t gui_theme_t::h_scroll_knob_tiles = EMPTY33;
stretch_map_t gui_theme_t::v_scroll_back_tiles = EMPTY33;
stretch_map_t gui_theme_t::v_scroll_knob_tiles = EMPTY33;
stretch_map_t gui_theme_t::divider = EMPTY33;
stretch_map_t gui_theme_t::editfield = EMPTY33;
stretch_map_t gui_theme_t::listbox = EMPTY33;
stretch_map_t gui_theme_t::windowback = EMPTY33;
image_id gui_theme_t::arrow_button_left_img[3] = EMPTY3;
image_id gui_theme_t::arrow_button_right_img[3] = EMPTY3;
image_id gui_theme_t::arrow_button_up_img[3] = EMPTY3;
image_id gui_theme_t::arrow_button_down_img[3] = EMPTY3;
image_id gui_theme_t::check_button_img[3] = EMPTY3;
image_id gui_theme_t::pos_button_img[3] = EMPTY3;
#undef EMPTY33
#undef EMPTY3

namespace {
// Every colour of the theme: its member, its built-in palette index and its theme key.
struct colour_entry_t {
    PIXVAL* colour;
    uint8 index;
    // Spelled out because it need not match the member: gui_color_list_background_selected_f is
    // read from the key gui_color_list_background_selected_focus.
    const char* key;
};
// Both init_gui_defaults and themes_init walk this table, so a new colour member needs a row here
// to get its palette default and its theme value.
const colour_entry_t theme_colours[] = {
    {&gui_theme_t::gui_color_text, 240, "gui_color_text"},
    {&gui_theme_t::gui_color_text_highlight, 215, "gui_color_text_highlight"},
    {&gui_theme_t::gui_color_text_shadow, 240, "gui_color_text_shadow"},
    {&gui_theme_t::gui_color_text_title, 207, "gui_color_text_title"},
    {&gui_theme_t::gui_color_text_strong, 131, "gui_color_text_strong"},
    {&gui_theme_t::gui_color_text_minus, 131, "gui_color_text_minus"},
    {&gui_theme_t::gui_color_text_plus, 240, "gui_color_text_plus"},
    {&gui_theme_t::gui_color_text_unused, 171, "gui_color_text_unused"},
    {&gui_theme_t::gui_color_edit_text, 215, "gui_color_edit_text"},
    {&gui_theme_t::gui_color_edit_text_selected, 213, "gui_color_edit_text_selected"},
    {&gui_theme_t::gui_color_edit_text_disabled, 212, "gui_color_edit_text_disabled"},
    {&gui_theme_t::gui_color_edit_background_selected, 210, "gui_color_edit_background_selected"},
    {&gui_theme_t::gui_color_edit_beam, 215, "gui_color_edit_beam"},
    {&gui_theme_t::gui_color_chart_background, 230, "gui_color_chart_background"},
    {&gui_theme_t::gui_color_chart_lines_zero, 233, "gui_color_chart_lines_zero"},
    {&gui_theme_t::gui_color_chart_lines_odd, 215, "gui_color_chart_lines_odd"},
    {&gui_theme_t::gui_color_chart_lines_even, 229, "gui_color_chart_lines_even"},
    {&gui_theme_t::gui_color_list_text_selected_focus, 215, "gui_color_list_text_selected_focus"},
    {&gui_theme_t::gui_color_list_text_selected_nofocus, 232, "gui_color_list_text_selected_nofocus"},
    {&gui_theme_t::gui_color_list_background_selected_f, 147, "gui_color_list_background_selected_focus"},
    {&gui_theme_t::gui_color_list_background_selected_nf, 103, "gui_color_list_background_selected_nofocus"},
    {&gui_theme_t::gui_color_button_text, 240, "gui_color_button_text"},
    {&gui_theme_t::gui_color_button_text_disabled, 229, "gui_color_button_text_disabled"},
    {&gui_theme_t::gui_color_button_text_selected, 240, "gui_color_button_text_selected"},
    {&gui_theme_t::gui_color_colored_button_text, 240, "gui_color_colored_button_text"},
    {&gui_theme_t::gui_color_colored_button_text_selected, 215, "gui_color_colored_button_text_selected"},
    {&gui_theme_t::gui_color_checkbox_text, 240, "gui_color_checkbox_text"},
    {&gui_theme_t::gui_color_checkbox_text_disabled, 229, "gui_color_checkbox_text_disabled"},
    {&gui_theme_t::gui_color_ticker_background, 231, "gui_color_ticker_background"},
    {&gui_theme_t::gui_color_ticker_divider, 240, "gui_color_ticker_divider"},
    {&gui_theme_t::gui_color_statusbar_text, 240, "gui_color_statusbar_text"},
    {&gui_theme_t::gui_color_statusbar_background, 230, "gui_color_statusbar_background"},
    {&gui_theme_t::gui_color_statusbar_divider, 233, "gui_color_statusbar_divider"},
    {&gui_theme_t::gui_highlight_color, 233, "gui_highlight_color"},
    {&gui_theme_t::gui_shadow_color, 229, "gui_shadow_color"},
};
} // namespace

// Needs the palette and a font in place, since it reads the line height and converts palette
// indices. themes_init calls it before applying a file, so a size set here that the new theme
// leaves out returns to its built-in value and does not linger from the theme before.
void gui_theme_t::init_gui_defaults() {
    const scr_coord_val linespace = large_font_total_height;
    for (const colour_entry_t& c : theme_colours) *c.colour = color_idx_to_rgb(c.index);

    gui_button_size = scr_size(92, 14);
    gui_color_button_size = scr_size(92, 16);
    gui_button_text_offset = scr_size(0, 0);
    gui_color_button_text_offset = scr_size(0, 0);
    gui_divider_size = scr_size(92, 8);
    gui_checkbox_size = scr_size(10, 10);
    gui_pos_button_size = scr_size(14, linespace);
    gui_arrow_left_size = gui_arrow_right_size = gui_arrow_up_size = gui_arrow_down_size = scr_size(14, 14);
    gui_scrollbar_size = scr_size(14, 14);
    gui_min_scrollbar_size = scr_size(3, 3);
    gui_label_size = scr_size(92, linespace);
    // Two more than the text line, but at least 14: a line height of 11 gives 14, one of 15 gives
    // 17.
    gui_edit_size = scr_size(92, std::max(linespace + 2, 14));
    gui_gadget_size = scr_size(16, 16);
    gui_indicator_size = scr_size(20, 4);
    gui_focus_offset = scr_coord(1, 1);
    gui_titlebar_height = 16;
    gui_frame_left = gui_frame_top = gui_frame_right = gui_frame_bottom = 10;
    gui_hspace = gui_vspace = 4;
    gui_drop_shadows = false;
}

// Adding the offset counts the space before the image too: one at x 2, y 1 with 12x10 pixels gives
// 14x11. Accepting null lets callers pass the result of skin_reader_t::image straight in.
void gui_theme_t::init_size_from_image(const image_t* image, scr_size& size) {
    if (image) size = scr_size(image->x + image->w, image->y + image->h);
}

namespace {

// Image i of a skin; a skin without it is reported once per call of init_gui_from_images.
struct skin_reader_t {
    const skin_desc_t* skin;
    const char* name;
    // Shared by image and id, so after the first missing image the rest of the skin is read
    // silently. Setting it beforehand silences the reader altogether.
    bool warned = false;

    // Returns null for a missing image, after at most one warning per reader. The caller gives
    // null its meaning: init_size_from_image keeps the old size, while id turns it into IMG_EMPTY.
    const image_t* image(uint32 i) {
        const image_t* img = skin ? skin->get_image(i) : nullptr;
        if (!img && !warned) {
            warned = true;
            dbg->warning("gui_theme_t::init_gui_from_images()",
                         skin ? "Skin \"%s\" has no image %u; the defaults stay"
                              : "Skin \"%s\" is missing; the defaults stay",
                         name, (unsigned)i);
        }
        return img;
    }
    image_id id(uint32 i) {
        const image_t* img = image(i);
        return img ? img->get_id() : IMG_EMPTY;
    }
};

// The skin stores the nine pieces row by row while the table is indexed column first, hence the
// remainder for the column and the quotient for the row. Image first + 5 lands in tiles[2][1], the
// right column of the middle row.
void fill_nine(skin_reader_t& skin, uint32 first, image_id (&tiles)[3][3]) {
    for (uint32 k = 0; k < 9; k++) tiles[k % 3][k / 3] = skin.id(first + k);
}

void clear_nine(image_id (&tiles)[3][3]) {
    for (auto& column : tiles) {
        for (image_id& id : column) id = IMG_EMPTY;
    }
}

} // namespace

void gui_theme_t::init_gui_from_images() {
    // Tested before the first write; the other skins may be missing and then only cause warnings.
    if (!skinverwaltung_t::divider) dbg->fatal("gui_theme_t::init_gui_from_images()", "Wrong theme loaded");
    const scr_coord_val linespace = large_font_total_height;

    skin_reader_t pos{skinverwaltung_t::posbutton, "Posbutton"};
    skin_reader_t check{skinverwaltung_t::check_button, "Checkbutton"};
    init_size_from_image(pos.image(0), gui_pos_button_size);
    init_size_from_image(check.image(0), gui_checkbox_size);
    for (uint32 i = 0; i < 3; i++) {
        pos_button_img[i] = pos.id(i);
        check_button_img[i] = check.id(i);
    }

    skin_reader_t button{skinverwaltung_t::button, "Button"};
    skin_reader_t round{skinverwaltung_t::round_button, "Roundbutton"};
    // Nine images per state: state 0 takes images 0 to 8, state 1 takes 9 to 17 and state 2 takes
    // 18 to 26.
    for (uint32 s = 0; s < 3; s++) {
        fill_nine(button, 9 * s, button_tiles[s]);
        fill_nine(round, 9 * s, round_button_tiles[s]);
    }
    // The coloured tiles are optional: a "Button" skin of 27 images is complete.
    skin_reader_t coloured{skinverwaltung_t::button, "Button"};
    // Suppresses the missing-image warning for this reader only; the first reader of the same skin
    // still reports a gap in images 0 to 26.
    coloured.warned = true;
    for (uint32 s = 0; s < 2; s++) fill_nine(coloured, 27 + 9 * s, button_color_tiles[s]);
    // State 1 falls back to state 0 only if all nine of its tiles are empty; a single image
    // present keeps the set as it was read.
    bool pressed_empty = true;
    for (auto& column : button_color_tiles[1]) {
        for (image_id id : column) pressed_empty &= id == IMG_EMPTY;
    }
    // The nine ids lie next to each other in memory, so one flat copy covers the table. With a
    // skin of 36 images both states use images 27 to 35; with 27 images both stay empty.
    if (pressed_empty)
        std::copy(&button_color_tiles[0][0][0], &button_color_tiles[0][0][0] + 9,
                  &button_color_tiles[1][0][0]);

    skin_reader_t edit{skinverwaltung_t::editfield, "Editfield"};
    skin_reader_t list{skinverwaltung_t::listbox, "Listbox"};
    skin_reader_t back{skinverwaltung_t::back, "Back"};
    fill_nine(edit, 0, editfield);
    fill_nine(list, 0, listbox);
    fill_nine(back, 0, windowback);

    skin_reader_t div{skinverwaltung_t::divider, "Divider"};
    init_size_from_image(div.image(1), gui_divider_size);
    // Only the top row is used: the three images go left, middle and right, and rows 1 and 2 stay
    // empty.
    clear_nine(divider);
    for (uint32 i = 0; i < 3; i++) divider[i][0] = div.id(i);

    skin_reader_t scroll{skinverwaltung_t::scrollbar, "Scrollbar"};
    init_size_from_image(scroll.image(SKIN_BUTTON_ARROW_LEFT), gui_arrow_left_size);
    init_size_from_image(scroll.image(SKIN_BUTTON_ARROW_RIGHT), gui_arrow_right_size);
    init_size_from_image(scroll.image(SKIN_BUTTON_ARROW_UP), gui_arrow_up_size);
    init_size_from_image(scroll.image(SKIN_BUTTON_ARROW_DOWN), gui_arrow_down_size);
    // The enum keeps the normal, pressed and disabled image of an arrow at consecutive indices, so
    // adding i steps through the states: the right arrow takes images 3, 4 and 5.
    for (uint32 i = 0; i < 3; i++) {
        arrow_button_left_img[i] = scroll.id(SKIN_BUTTON_ARROW_LEFT + i);
        arrow_button_right_img[i] = scroll.id(SKIN_BUTTON_ARROW_RIGHT + i);
        arrow_button_up_img[i] = scroll.id(SKIN_BUTTON_ARROW_UP + i);
        arrow_button_down_img[i] = scroll.id(SKIN_BUTTON_ARROW_DOWN + i);
    }
    // A difference only warns, because themes_init later copies the left size to the right arrow
    // and the up size to the down arrow.
    if (gui_arrow_left_size != gui_arrow_right_size) {
        dbg->warning("gui_theme_t::init_gui_from_images()", "Size of left and right arrows differ");
    }
    if (gui_arrow_up_size != gui_arrow_down_size) {
        dbg->warning("gui_theme_t::init_gui_from_images()", "Size of up and down arrows differ");
    }
    // The arrow sizes must be known by now. The tallest of both horizontal arrows and the text
    // line plus 2 wins: arrows of 14 and 18 with a line height of 11 give 18.
    gui_edit_size = scr_size(92, std::max({gui_arrow_left_size.h, gui_arrow_right_size.h, linespace + 2}));

    clear_nine(h_scroll_back_tiles);
    clear_nine(h_scroll_knob_tiles);
    clear_nine(v_scroll_back_tiles);
    clear_nine(v_scroll_knob_tiles);
    // Horizontal parts run along the columns of row 0, vertical parts down the rows of column 0.
    // The three pieces of a part have adjacent indices, so the vertical knob takes images 21, 22
    // and 23.
    for (uint32 i = 0; i < 3; i++) {
        h_scroll_back_tiles[i][0] = scroll.id(SKIN_SCROLLBAR_H_BACKGROUND_LEFT + i);
        h_scroll_knob_tiles[i][0] = scroll.id(SKIN_SCROLLBAR_H_KNOB_LEFT + i);
        v_scroll_back_tiles[0][i] = scroll.id(SKIN_SCROLLBAR_V_BACKGROUND_TOP + i);
        v_scroll_knob_tiles[0][i] = scroll.id(SKIN_SCROLLBAR_V_KNOB_TOP + i);
    }
    // Reused for four pairs of images, so each result has to be stored before the next pair is
    // measured.
    scr_size a(0, 0), b(0, 0);
    init_size_from_image(scroll.image(SKIN_SCROLLBAR_V_BACKGROUND), a);
    init_size_from_image(scroll.image(SKIN_SCROLLBAR_V_KNOB_BODY), b);
    gui_scrollbar_size.w = std::max(a.w, b.w);
    init_size_from_image(scroll.image(SKIN_SCROLLBAR_H_BACKGROUND), a);
    init_size_from_image(scroll.image(SKIN_SCROLLBAR_H_KNOB_BODY), b);
    gui_scrollbar_size.h = std::max(a.h, b.h);
    init_size_from_image(scroll.image(SKIN_SCROLLBAR_H_KNOB_LEFT), a);
    init_size_from_image(scroll.image(SKIN_SCROLLBAR_H_KNOB_RIGHT), b);
    // Both end pieces side by side set the minimum: widths of 5 and 6 give 11. themes_init later
    // uses it as the lower bound of the scrollbar size.
    gui_min_scrollbar_size.w = a.w + b.w;
    init_size_from_image(scroll.image(SKIN_SCROLLBAR_V_KNOB_TOP), a);
    init_size_from_image(scroll.image(SKIN_SCROLLBAR_V_KNOB_BOTTOM), b);
    gui_min_scrollbar_size.h = a.h + b.h;

    skin_reader_t gadget{skinverwaltung_t::gadget, "Gadget"};
    init_size_from_image(gadget.image(SKIN_GADGET_CLOSE), gui_gadget_size);
    // The gadget boxes are laid out by this width; an empty image would stack them all at one place.
    if (gui_gadget_size.w <= 0 || gui_gadget_size.h <= 0) {
        dbg->warning("gui_theme_t::init_gui_from_images()",
                     "Skin \"Gadget\" image 0 is empty; size 16x16 used");
        // Both parts are replaced even if only one was zero, so an image measuring 20x0 also gives
        // 16x16.
        gui_gadget_size = scr_size(16, 16);
    }
}

namespace {
// A size key of the theme: values outside 0..1024 keep the default with a warning.
template <class T>
void read_size(tabfileobj_t& contents, const char* key, T& value) {
    // The current value serves as the default, so an absent key leaves the earlier layer in place.
    // Both ends of the range are accepted: 1024 is taken, while 1025 and -1 are refused.
    const int read = contents.get_int(key, (int)value);
    if (read < 0 || read > 1024) {
        dbg->warning("gui_theme_t::themes_init()", "%s %d outside 0..1024; %d kept", key, read, (int)value);
        return;
    }
    // The range check has to come first because T can be as narrow as the 16-bit KOORD_VAL, which
    // holds 1024 without loss.
    value = (T)read;
}

// A boolean or counter key of the environment, the current value as default.
template <class T>
void read_value(tabfileobj_t& contents, const char* key, T& value) {
    // For a bool the current value goes in as 0 or 1, and a nonzero number comes back as true.
    value = (T)contents.get_int(key, (int)value);
}

// "x,y,right": a button text's inset from the top left and from the right; fewer than three values
// change nothing, and values outside 0..1024 keep all three with a warning.
void read_text_offset(tabfileobj_t& contents, const char* key, scr_size& offset, scr_coord& right) {
    // Element 0 holds the number of values that follow, so the values themselves start at 1. The
    // array is owned here and freed on whichever return is taken.
    const std::unique_ptr<int[]> values(contents.get_ints(key));
    if (values[0] < 3) return;
    // All three are checked before the first write, so a bad third value cannot leave the inset
    // half changed.
    for (int i = 1; i <= 3; i++) {
        if (values[i] < 0 || values[i] > 1024) {
            dbg->warning("gui_theme_t::themes_init()", "%s %d outside 0..1024; kept", key, values[i]);
            return;
        }
    }
    offset = scr_size(values[1], values[2]);
    right = scr_coord(values[3], 0);
}

// An environment colour with its RGB copy.
void read_env_color(tabfileobj_t& contents, const char* key, PIXVAL& color, uint32& rgb) {
    color = contents.get_color(key, color, &rgb);
}
} // namespace

// With init_fonts false, neither the font size nor the font is changed. A rejected size or image
// path still counts as success; false means that the file did not open, and then no setting has
// been touched.
bool gui_theme_t::themes_init(const char* filename, bool init_fonts) {
    tabfile_t file;
    if (!file.open(filename)) {
        dbg->warning("gui_theme_t::themes_init()", "Can't read themes from %s", filename);
        return false;
    }
    tabfileobj_t contents;
    file.read(contents);
    init_gui_defaults();
    // A new font size reloads the current font; the size counts once that succeeded.
    const uint8 font_size = (uint8)contents.get_int("font_size", env_t::fontsize);
    if (font_size != 0 && init_fonts && font_size != env_t::fontsize &&
        display_load_font(env_t::fontname.c_str(), false)) {
        env_t::fontsize = font_size;
    }
    // The theme's skin images, named relative to the theme file's folder and kept inside it.
    const char* images = contents.get("themeimages");
    // Without this key the image tables keep the ids they had, as init_gui_defaults does not touch
    // them, and the sizes start from the built-in ones.
    if (*images) {
        if (is_safe_relative_path(images)) {
            const std::string name = filename;
            // A backslash is looked for only when there is no forward slash. The name
            // "themes/blue/theme.tab" gives the folder "themes/blue/", and a bare file name gives
            // an empty folder.
            const size_t slash = name.find_last_of('/') != std::string::npos ? name.find_last_of('/')
                                                                             : name.find_last_of('\\');
            const std::string folder = slash == std::string::npos ? "" : name.substr(0, slash + 1);
            obj_reader_t::read_file((folder + images).c_str());
            init_gui_from_images();
        } else {
            dbg->warning("gui_theme_t::themes_init()", "themeimages %s leaves the theme folder; not read",
                         images);
        }
    }
    read_size(contents, "gui_titlebar_height", gui_titlebar_height);
    read_size(contents, "gui_frame_left", gui_frame_left);
    read_size(contents, "gui_frame_top", gui_frame_top);
    read_size(contents, "gui_frame_right", gui_frame_right);
    read_size(contents, "gui_frame_bottom", gui_frame_bottom);
    read_size(contents, "gui_hspace", gui_hspace);
    read_size(contents, "gui_vspace", gui_vspace);
    read_size(contents, "gui_button_width", gui_button_size.w);
    read_size(contents, "gui_button_height", gui_button_size.h);
    read_size(contents, "gui_edit_height", gui_edit_size.h);
    read_size(contents, "gui_checkbox_width", gui_checkbox_size.w);
    read_size(contents, "gui_checkbox_height", gui_checkbox_size.h);
    read_size(contents, "gui_horizontal_arrow_width", gui_arrow_left_size.w);
    read_size(contents, "gui_horizontal_arrow_height", gui_arrow_left_size.h);
    // One pair of keys serves both directions; without the keys this still brings the right arrow
    // to the size of the left one.
    gui_arrow_right_size = gui_arrow_left_size;
    read_size(contents, "gui_vertical_arrow_width", gui_arrow_up_size.w);
    read_size(contents, "gui_vertical_arrow_height", gui_arrow_up_size.h);
    gui_arrow_down_size = gui_arrow_up_size;
    read_size(contents, "gui_scrollbar_width", gui_scrollbar_size.w);
    read_size(contents, "gui_scrollbar_height", gui_scrollbar_size.h);
    // Applied after the keys, so a theme cannot make the bar smaller than the two knob ends: a key
    // of 8 with a minimum of 11 gives 11.
    gui_scrollbar_size.w = std::max(gui_scrollbar_size.w, gui_min_scrollbar_size.w);
    gui_scrollbar_size.h = std::max(gui_scrollbar_size.h, gui_min_scrollbar_size.h);
    read_size(contents, "gui_posbutton_width", gui_pos_button_size.w);
    read_size(contents, "gui_posbutton_height", gui_pos_button_size.h);
    read_text_offset(contents, "gui_color_button_text_offset", gui_color_button_text_offset,
                     gui_color_button_text_offset_right);
    read_text_offset(contents, "gui_button_text_offset", gui_button_text_offset,
                     gui_button_text_offset_right);
    // Adds the spacing above and below, so it has to follow the gui_vspace key. The defaults give
    // 8 + 2 * 4 = 16; an explicit gui_divider_vsize replaces that sum and gets no spacing added.
    gui_divider_size.h += 2 * gui_vspace;
    read_size(contents, "gui_divider_vsize", gui_divider_size.h);

    // Width and height are judged as a pair, so 20x2000 is refused as a whole.
    const scr_size indicator = contents.get_scr_size("gui_indicator_size", gui_indicator_size);
    if (indicator.w >= 0 && indicator.w <= 1024 && indicator.h >= 0 && indicator.h <= 1024) {
        gui_indicator_size = indicator;
    } else {
        dbg->warning("gui_theme_t::themes_init()", "gui_indicator_size outside 0..1024; kept");
    }
    // This size belongs to the tab panel and is not reset by init_gui_defaults, so without the key
    // it keeps its present value.
    read_size(contents, "gui_tab_header_vsize", gui_tab_panel_t::header_vsize);

    for (const colour_entry_t& c : theme_colours) *c.colour = contents.get_color(c.key, *c.colour);
    // The menu bar tiles its background by the icon width: a width of 0 or less would divide by it.
    const int icon_width = contents.get_int("icon_width", env_t::iconsize.w);
    if (icon_width > 0 && icon_width <= 1024) {
        env_t::iconsize = scr_size(icon_width, icon_width);
    } else {
        dbg->warning("gui_theme_t::themes_init()", "icon_width %d is not in 1..1024; %d kept", icon_width,
                     (int)env_t::iconsize.w);
    }
    // Unlike the theme's own sizes, the env_t settings are not reset first, so an absent key keeps
    // the setting in force before the call.
    read_value(contents, "window_buttons_right", env_t::window_buttons_right);
    read_value(contents, "left_to_right_graphs", env_t::left_to_right_graphs);
    read_value(contents, "window_frame_active", env_t::window_frame_active);
    read_value(contents, "second_open_closes_win", env_t::second_open_closes_win);
    read_value(contents, "remember_window_positions", env_t::remember_window_positions);
    read_value(contents, "window_snap_distance", env_t::window_snap_distance);
    read_value(contents, "gui_drop_shadows", gui_drop_shadows);
    read_value(contents, "bottom_window_darkness", env_t::bottom_window_darkness);
    read_env_color(contents, "default_window_title_color", env_t::default_window_title_color,
                   env_t::default_window_title_color_rgb);
    read_env_color(contents, "front_window_text_color", env_t::front_window_text_color,
                   env_t::front_window_text_color_rgb);
    read_env_color(contents, "bottom_window_text_color", env_t::bottom_window_text_color,
                   env_t::bottom_window_text_color_rgb);
    read_env_color(contents, "cursor_overlay_color", env_t::cursor_overlay_color,
                   env_t::cursor_overlay_color_rgb);
    read_env_color(contents, "tooltip_background_color", env_t::tooltip_color, env_t::tooltip_color_rgb);
    read_env_color(contents, "tooltip_text_color", env_t::tooltip_textcolor, env_t::tooltip_textcolor_rgb);
    read_value(contents, "show_tooltips", env_t::show_tooltips);
    read_value(contents, "tooltip_delay", env_t::tooltip_delay);
    read_value(contents, "tooltip_duration", env_t::tooltip_duration);
    read_value(contents, "toolbar_max_width", env_t::toolbar_max_width);
    read_value(contents, "toolbar_max_height", env_t::toolbar_max_height);
    if (init_fonts) {
        const char* font = contents.get("font");
        if (*font && is_safe_relative_path(font)) display_load_font(font);
    }
    // Read only now, after both places that may load a font, since the minimums below must fit the
    // font finally in use.
    const scr_coord_val linespace = large_font_total_height;
    // Raises but never lowers: with a line height of 20, a title bar of 16 becomes 22 and one of
    // 30 stays 30. The explicit int is needed because KOORD_VAL and linespace + 2 differ in type.
    gui_titlebar_height = (KOORD_VAL)std::max<int>(gui_titlebar_height, linespace + 2);
    gui_button_size.h = std::max(gui_button_size.h, linespace + 2);
    gui_edit_size.h = std::max(gui_edit_size.h, linespace + 2);
    // The toolbars are updated after the icon size and the toolbar limits are stored; while
    // last_used_tools is unset this is skipped.
    if (toolbar_last_used_t::last_used_tools) tool_t::update_toolbars();
    dbg->message("gui_theme_t::themes_init()", "theme %s loaded", filename);
    // Remembered as given (last: filename may be the remembered text itself), so a font change
    // reloads the same file and the settings keep it.
    env_t::default_theme = filename;
    return true;
}
