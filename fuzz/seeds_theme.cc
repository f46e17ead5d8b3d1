// Writes starting inputs for fuzz_theme: theme files using sizes, settings and colours.
#include <fstream>
#include <sstream>
#include <string>

// Writes four hand-made theme files, numbered from seed_0, and adds a copy of the game's own theme
// if it can be read. The hand-made ones mix ordinary values with negative, very large, hexadecimal
// and malformed ones.
int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const char* seeds[] = {
        "name=Test\ngui_titlebar_height=18\ngui_frame_left=10\ngui_button_width=92\nicon_width=32\n",
        "gui_hspace=99999\ngui_vspace=-5\nicon_width=0\ngui_scrollbar_width=0x10\ngui_divider_vsize=012\n",
        ("window_buttons_right=1\ntooltip_delay=100\ntoolbar_max_width=3\ntoolbar_max_height=300\n"
         "default_window_title_color=#FF0000\ncursor_overlay_color=17\ntooltip_text_color=#zz\n"),
        ("gui_button_text_offset=2,3,4\ngui_color_button_text_offset=1,2\ngui_color_text=0x83\n"
         "gui_color_list_background_selected_focus=#00FF00\ngui_tab_header_vsize=20\n"),
    };
    int n = 0;
    for (const char* s : seeds) {
        std::ofstream out(std::string(argv[1]) + "/seed_" + std::to_string(n++), std::ios::binary);
        out << s;
    }
    // The game's own theme.
    std::ifstream own(std::string(JOR_SOURCE_DIR) + "/data/themes/themes.tab", std::ios::binary);
    // If the file is missing or empty, text stays empty and the extra seed is left out. Otherwise
    // n is 4 after the loop, so the copy becomes seed_4.
    std::stringstream text;
    text << own.rdbuf();
    if (!text.str().empty())
        std::ofstream(std::string(argv[1]) + "/seed_" + std::to_string(n), std::ios::binary) << text.str();
    return 0;
}
