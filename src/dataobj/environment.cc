#include "dataobj/environment.h"

uint8 env_t::verbose_debug = 0;
std::string env_t::fontname = "font/prop.fnt";

// The display pixels start as the RGB565 form of their 0xRRGGBB twins.
static constexpr PIXVAL rgb565(uint32 rgb) {
    return (PIXVAL)(((rgb >> 19) & 0x1F) << 11 | ((rgb >> 10) & 0x3F) << 5 | ((rgb >> 3) & 0x1F));
}
uint32 env_t::tooltip_color_rgb = 0x3964D0;
PIXVAL env_t::tooltip_color = rgb565(0x3964D0);
uint32 env_t::tooltip_textcolor_rgb = 0x000000;
PIXVAL env_t::tooltip_textcolor = rgb565(0x000000);
uint32 env_t::front_window_text_color_rgb = 0xFFFFFF;
PIXVAL env_t::front_window_text_color = rgb565(0xFFFFFF);
uint32 env_t::bottom_window_text_color_rgb = 0xDDDDDD;
PIXVAL env_t::bottom_window_text_color = rgb565(0xDDDDDD);
uint32 env_t::default_window_title_color_rgb = 0xD76B00;
PIXVAL env_t::default_window_title_color = rgb565(0xD76B00);
uint32 env_t::cursor_overlay_color_rgb = 0xFF8000;
PIXVAL env_t::cursor_overlay_color = rgb565(0xFF8000);
uint32 env_t::background_color_rgb = 0x404040;
PIXVAL env_t::background_color = rgb565(0x404040);
