#include "gui/gui_theme.h"

#include "dataobj/tabfile.h"
#include "display/text.h"
#include "jordebug.h"
#include "utils/jorstring.h"

PIXVAL gui_theme_t::gui_color_text_highlight = 0xFFFF;
PIXVAL gui_theme_t::gui_color_ticker_background = 0xC618;
scr_coord_val gui_theme_t::gui_hspace = 4;

bool gui_theme_t::themes_init(const char* filename, bool init_fonts) {
    tabfile_t file;
    if (!file.open(filename)) return false;
    tabfileobj_t contents;
    file.read(contents);
    gui_hspace = (scr_coord_val)contents.get_int("gui_hspace", gui_hspace);
    gui_color_text_highlight = contents.get_color("gui_color_text_highlight", gui_color_text_highlight);
    gui_color_ticker_background =
        contents.get_color("gui_color_ticker_background", gui_color_ticker_background);
    if (init_fonts) {
        const char* font = contents.get("font");
        if (*font && is_safe_relative_path(font)) display_load_font(font);
    }
    dbg->message("gui_theme_t::themes_init()", "theme %s loaded", filename);
    return true;
}
