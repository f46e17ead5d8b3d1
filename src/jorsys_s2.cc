/*
 * Connects the program to SDL2. Drawing goes into a 16-bit memory surface, dr_textur copies
 * changed rectangles of it into a streaming texture, and dr_flush stretches that texture over the
 * window and presents it. Input runs the other way: the GetEvents functions translate SDL events
 * into the shared sys_event, with window positions converted to screen pixels. dr_os_init and
 * dr_auto_scale belong before dr_os_open, because the renderer reads sync_blit and the surface
 * size is derived from the scale. Resizing replaces surface, renderer and texture together, which
 * invalidates frame buffer pointers handed out earlier.
 */
#include "jorsys_s2.h"

#include <SDL2/SDL.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dataobj/environment.h"
#include "display/jorgraph.h"
#include "display/text.h"
#include "jordebug.h"
#include "jorversion.h"
#include "jorevent.h"
#include "unicode.h"

// The same version as the help text and the log: the one the build gives.
static const char* const WINDOW_TITLE = JOR_TITLE;

// Null while closed. The texture depends on the renderer and the renderer on the window, so
// teardown runs in reverse; screen is plain memory of the same size as the texture.
static SDL_Window* window = nullptr;
static SDL_Renderer* renderer = nullptr;
static SDL_Surface* screen = nullptr;
static SDL_Texture* screen_tx = nullptr;

// Window pixels per 32 screen pixels, so 32 means one to one. Screen to window is * scale / 32,
// window to screen is * 32 / scale: at 48, screen position 100 is window position 150. The
// divisions truncate.
static int x_scale = 32;
static int y_scale = 32;

// Read only when a renderer is created, so a change takes effect at the next open or resize.
static bool sync_blit = false;
// Decides who fills the texture: dr_textur piece by piece when true, dr_flush with the whole frame
// when false.
static bool use_dirty_tiles = true;

// Borrowed from SDL_GetCursor and often the same cursor as system_arrow, so it is not freed
// through this pointer.
static SDL_Cursor* arrow = nullptr;
static SDL_Cursor* system_arrow = nullptr; // made here, freed at closing
static SDL_Cursor* hourglass = nullptr;
static SDL_Cursor* blank = nullptr;

// Text of several characters delivered at once by the input method (EV_TEXT points here).
static char textinput[32];

static uint32 (*time_source)() = nullptr;

// One word per row with the leftmost pixel in the highest bit; dr_os_open splits the words into
// the bytes SDL expects. Where the mask bit is clear as well as the data bit, the pixel is
// transparent.
static const uint16 hourglass_data[22] = {0x3ffe, 0x3006, 0x3ffe, 0x1004, 0x1004, 0x12a4, 0x1144, 0x188c,
                                          0x0c18, 0x06b0, 0x0360, 0x0360, 0x0630, 0x0c98, 0x180c, 0x1084,
                                          0x1144, 0x12a4, 0x1554, 0x3ffe, 0x3006, 0x3ffe};
static const uint16 hourglass_mask[22] = {0x3ffe, 0x3ffe, 0x3ffe, 0x1ffc, 0x1ffc, 0x1ffc, 0x1ffc, 0x1ffc,
                                          0x0ff8, 0x07f0, 0x03e0, 0x03e0, 0x07f0, 0x0ff8, 0x1ffc, 0x1ffc,
                                          0x1ffc, 0x1ffc, 0x1ffc, 0x3ffe, 0x3ffe, 0x3ffe};

// Reads two entries of parameter: the first non-zero turns sync_blit on, the second non-zero turns
// dirty tiles off.
int dr_os_init(const int* parameter) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        fprintf(stderr, "Couldn't initialize SDL: %s\n", SDL_GetError());
        return 0;
    }
    printf("SDL Driver: %s\n", SDL_GetCurrentVideoDriver());

    // SDL drops these types before they reach the queue, so they do not wake GetEvents for
    // nothing.
    static const Uint32 unused_events[] = {
        SDL_TEXTEDITING, SDL_JOYAXISMOTION, SDL_JOYBALLMOTION, SDL_JOYHATMOTION, SDL_FINGERDOWN,
        SDL_FINGERUP,    SDL_FINGERMOTION,  SDL_DOLLARGESTURE, SDL_DOLLARRECORD, SDL_DROPFILE};
    for (Uint32 type : unused_events) SDL_EventState(type, SDL_IGNORE);

    sys_event = sys_event_t{};
    sync_blit = parameter[0] != 0;
    use_dirty_tiles = parameter[1] == 0;

    SDL_StartTextInput();

    // Keeps SDL_Quit registered once even if initialisation runs again.
    static bool quit_registered = false;
    if (!quit_registered) {
        atexit(SDL_Quit);
        quit_registered = true;
    }
    return 1;
}

bool dr_auto_scale(bool on) {
    if (on) {
        // The display query needs the video subsystem, and this may run before dr_os_init. SDL
        // counts the initialisations, so a second one does no harm.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
        float hdpi, vdpi;
        if (SDL_GetDisplayDPI(0, nullptr, &hdpi, &vdpi) != 0) return false;
        // 96 dots per inch counts as one to one: 96 gives 3073 / 96 = 32, and 144 gives 4609 / 96
        // = 48. When the query fails, the scales keep their former values.
        x_scale = ((int)hdpi * 32 + 1) / 96;
        y_scale = ((int)vdpi * 32 + 1) / 96;
        return true;
    }
    x_scale = 48;
    y_scale = 48;
    return false;
}

// Converts the desktop size with the current scale, so the scale has to be set first: 1920 x 1080
// at 48 gives 1280 x 720. The result stays 0 x 0 when SDL cannot tell the mode.
resolution dr_query_screen_resolution() {
    resolution res = {0, 0};
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(0, &mode) == 0) {
        dbg->message("dr_query_screen_resolution(SDL)", "screen resolution width=%d, height=%d", mode.w,
                     mode.h);
        res.w = mode.w * 32 / x_scale;
        res.h = mode.h * 32 / y_scale;
    }
    return res;
}

// Accepts a partly built set and repeated calls, since each pointer is tested and then cleared.
// The pixels go with the surface, so pointers from dr_textur_init are dead afterwards.
static void free_surfaces() {
    if (screen) SDL_FreeSurface(screen);
    screen = nullptr;
    // The texture belongs to the renderer and goes with it.
    if (renderer) SDL_DestroyRenderer(renderer);
    renderer = nullptr;
    screen_tx = nullptr;
}

// Needs an open window and cleared surface pointers. On failure it returns at once and leaves what
// was already made; both callers then run free_surfaces.
static bool internal_create_surfaces(int w, int h) {
    const int drivers = SDL_GetNumRenderDrivers();
    for (int i = 0; i < drivers; i++) {
        SDL_RendererInfo ri;
        if (SDL_GetRenderDriverInfo(i, &ri) != 0) continue;
        std::string formats;
        for (Uint32 f = 0; f < ri.num_texture_formats; f++) {
            formats += ", ";
            formats += SDL_GetPixelFormatName(ri.texture_formats[f]);
        }
        dbg->message("internal_create_surfaces()",
                     "Renderer: %s, Max_w: %d, Max_h: %d, Flags: %d, Formats: %d%s", ri.name,
                     ri.max_texture_width, ri.max_texture_height, (int)ri.flags, (int)ri.num_texture_formats,
                     formats.c_str());
    }

    // With this flag SDL_RenderPresent in dr_flush waits for the display's refresh.
    const Uint32 vsync = sync_blit ? SDL_RENDERER_PRESENTVSYNC : 0;
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | vsync);
    if (!renderer) {
        dbg->warning("internal_create_surfaces()", "Couldn't create accelerated renderer: %s",
                     SDL_GetError());
        // Index -1 lets SDL choose a driver that supports the flags; the software renderer is
        // tried only after the accelerated one failed.
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | vsync);
        if (!renderer) {
            dbg->error("internal_create_surfaces()", "No suitable SDL2 renderer found!");
            return false;
        }
        dbg->warning("internal_create_surfaces()",
                     "Using fallback software renderer instead of accelerated: Performance may be low!");
    }

    SDL_RendererInfo ri;
    if (SDL_GetRendererInfo(renderer, &ri) == 0) {
        dbg->message("internal_create_surfaces()",
                     "Using: Renderer: %s, Max_w: %d, Max_h: %d, Flags: %d, Formats: %d, %s", ri.name,
                     ri.max_texture_width, ri.max_texture_height, (int)ri.flags, (int)ri.num_texture_formats,
                     SDL_GetPixelFormatName(SDL_PIXELFORMAT_RGB565));
    }

    screen_tx = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!screen_tx) {
        dbg->error("internal_create_surfaces()", "Couldn't create texture: %s", SDL_GetError());
        return false;
    }

    int bpp;
    Uint32 rmask, gmask, bmask, amask;
    // The surface gets its masks from the texture's format, so rows can be copied between them
    // without conversion.
    if (!SDL_PixelFormatEnumToMasks(SDL_PIXELFORMAT_RGB565, &bpp, &rmask, &gmask, &bmask, &amask)) {
        dbg->error("internal_create_surfaces()", "Pixel format error. Couldn't generate masks: %s",
                   SDL_GetError());
        return false;
    }
    // The frame buffer is handed out as uint16 and dr_textur counts two bytes per pixel, so any
    // other depth would break both.
    if (bpp != 16 || amask != 0) {
        dbg->error("internal_create_surfaces()",
                   "Pixel format error. Bpp got %d, needed %d. Amask got %d, needed 0.", bpp, 16, (int)amask);
        return false;
    }

    screen = SDL_CreateRGBSurface(0, w, h, bpp, rmask, gmask, bmask, 0);
    if (!screen) {
        dbg->error("internal_create_surfaces()", "Couldn't get the window surface: %s", SDL_GetError());
        return false;
    }
    return true;
}

int dr_os_open(int width, int height, bool fullscreen) {
    // Rounds the screen width up to a multiple of 16: 1000 at scale 48 gives 666, then 672. The
    // cap 32752 is itself a multiple of 16 (2047 * 16), and the lower bound keeps at least one
    // such step.
    int screen_w = (width * 32 / x_scale + 15) & ~15;
    if (screen_w > 32752) screen_w = 32752;
    if (screen_w <= 0) screen_w = 16;
    // Recomputed from the rounded width so that window and frame buffer agree: 672 at scale 48
    // needs 1008 window pixels, not the 1000 asked for.
    const int window_w = screen_w * x_scale / 32;

    Uint32 flags =
        SDL_WINDOW_ALLOW_HIGHDPI | (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : SDL_WINDOW_RESIZABLE);
    window = SDL_CreateWindow(WINDOW_TITLE, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, window_w,
                              height, flags);
    if (!window) {
        fprintf(stderr, "Couldn't open the window: %s\n", SDL_GetError());
        return 0;
    }

    const int screen_h = height * 32 / y_scale;
    if (!internal_create_surfaces(screen_w, screen_h)) {
        // Undoes everything, so a failed open leaves all pointers null and can be tried again.
        free_surfaces();
        SDL_DestroyWindow(window);
        window = nullptr;
        return 0;
    }

    dbg->message("dr_os_open(SDL)", "SDL realized screen size width=%d, height=%d (internal w=%d, h=%d)",
                 window_w, height, screen->w, screen->h);

    SDL_SetWindowSize(window, window_w, height);

    static Uint8 hg_data[44], hg_mask[44];
    for (int i = 0; i < 22; i++) {
        // High byte first, because SDL reads cursor rows from left to right: 0x3ffe becomes 0x3f,
        // 0xfe.
        hg_data[2 * i] = hourglass_data[i] >> 8;
        hg_data[2 * i + 1] = hourglass_data[i] & 0xFF;
        hg_mask[2 * i] = hourglass_mask[i] >> 8;
        hg_mask[2 * i + 1] = hourglass_mask[i] & 0xFF;
    }
    if (hourglass) SDL_FreeCursor(hourglass);
    hourglass = SDL_CreateCursor(hg_data, hg_mask, 16, 22, 8, 11);
    // SDL cursors are a multiple of 8 pixels wide, so two rows take one byte each; zero in both
    // data and mask makes every pixel transparent.
    static const Uint8 blank_bits[2] = {0, 0};
    if (blank) SDL_FreeCursor(blank);
    blank = SDL_CreateCursor(blank_bits, blank_bits, 8, 2, 0, 0);
    // The system's arrow, whose tip is the hot spot: the window's inherited cursor may be another
    // shape (a cross on a bare X server); SDL's current cursor where the system has no arrow.
    if (system_arrow) SDL_FreeCursor(system_arrow);
    system_arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    if (system_arrow) SDL_SetCursor(system_arrow);
    // Has to follow the replacement of system_arrow; otherwise arrow could still point to the
    // cursor just freed.
    arrow = SDL_GetCursor();
    SDL_ShowCursor(SDL_ENABLE);

    // Without hide_keyboard, text input stays on until dr_os_close, as dr_start_textinput and
    // dr_stop_textinput then do nothing.
    if (!env_t::hide_keyboard) SDL_StartTextInput();

    display_set_actual_width(screen_w);
    display_set_height(screen_h);
    return screen_w;
}

void dr_os_close() {
    if (blank) SDL_FreeCursor(blank);
    blank = nullptr;
    if (hourglass) SDL_FreeCursor(hourglass);
    hourglass = nullptr;
    if (system_arrow) {
        // Switches to SDL's default cursor first, so the one freed next is no longer in use.
        SDL_SetCursor(SDL_GetDefaultCursor());
        SDL_FreeCursor(system_arrow);
    }
    system_arrow = nullptr;
    arrow = nullptr;
    free_surfaces();
    if (window) SDL_DestroyWindow(window);
    window = nullptr;
    SDL_StopTextInput();
}

// The pixels belong to screen: do not free them, and fetch the pointer again after a resize or
// reopening. Null when no surface exists.
uint16* dr_textur_init() {
    return screen ? (uint16*)screen->pixels : nullptr;
}

// An unchanged size keeps the surface and its pixels; any other size rebuilds everything and
// starts with a new buffer. Callers must take over *textur each time, and a result of 0 means
// there is nothing to draw into.
int dr_textur_resize(uint16** textur, int w, int h) {
    if (!screen || w != screen->w || h != screen->h) {
        free_surfaces();
        if (internal_create_surfaces(w, h)) {
            dbg->message("dr_textur_resize(SDL)",
                         "SDL realized screen size width=%d, height=%d (requested w=%d, h=%d)", screen->w,
                         screen->h, w, h);
        } else {
            // Creation may have failed after the renderer was made; clearing the rest leaves
            // screen null, which the test below relies on.
            free_surfaces();
            dbg->warning("dr_textur_resize(SDL)", "screen is NULL. Good luck!");
        }
        fflush(nullptr);
    }
    if (!screen) {
        // Nothing to draw into: the renderer must not keep the old, freed buffer.
        *textur = nullptr;
        return 0;
    }
    display_set_actual_width(screen->w);
    SDL_SetWindowSize(window, w * x_scale / 32, h * y_scale / 32);
    *textur = (uint16*)screen->pixels;
    return screen->w;
}

unsigned int get_system_color(unsigned int r, unsigned int g, unsigned int b) {
    static SDL_PixelFormat* fmt = SDL_AllocFormat(SDL_PIXELFORMAT_RGB565);
    // Packs 5, 6 and 5 bits by hand when SDL gives no format: (255, 128, 0) becomes 0xF800 |
    // 0x0400 = 0xFC00.
    if (!fmt) return ((r & 0xF8) << 8) | ((g & 0xFC) << 3) | (b >> 3);
    return SDL_MapRGB(fmt, (Uint8)r, (Uint8)g, (Uint8)b);
}

void dr_prepare_flush() {}

void dr_flush() {
    // Comes first, so that what it still draws or reports is in the texture before presenting.
    display_flush_buffer();
    if (!screen || !screen_tx) return;
    if (!use_dirty_tiles) SDL_UpdateTexture(screen_tx, nullptr, screen->pixels, screen->pitch);
    if (x_scale != 32 && y_scale != 32) {
        SDL_Rect src = {0, 0, screen->w, screen->h};
        // The target is given in window pixels: a 672 x 480 screen at scale 48 covers 1008 x 720.
        // In the other branch SDL stretches the texture over the whole output.
        SDL_Rect dst = {0, 0, screen->w * x_scale / 32, screen->h * y_scale / 32};
        SDL_RenderCopy(renderer, screen_tx, &src, &dst);
    } else {
        SDL_RenderCopy(renderer, screen_tx, nullptr, nullptr);
    }
    SDL_RenderPresent(renderer);
}

void dr_textur(int x, int y, int w, int h) {
    if (!use_dirty_tiles || !screen || !screen_tx) return;
    // Clips to the surface, since the copy below computes raw addresses. A rectangle at x = -5
    // with width 20 becomes x = 0, width 15; one wholly outside ends with no size and is dropped.
    if (x < 0) {
        w += x;
        x = 0;
    }
    if (y < 0) {
        h += y;
        y = 0;
    }
    if (x + w > screen->w) w = screen->w - x;
    if (y + h > screen->h) h = screen->h - y;
    if (w <= 0 || h <= 0) return;
    SDL_Rect r = {x, y, w, h};
    // pitch counts bytes and may exceed two per pixel times the width, so rows are stepped by it.
    // The same pitch goes to SDL, which skips from row to row of the full surface.
    const Uint8* pixels = (const Uint8*)screen->pixels + y * screen->pitch + x * 2;
    SDL_UpdateTexture(screen_tx, &r, pixels, screen->pitch);
}

static int screenshot_failures = 0;

// The rectangle arguments are unnamed because the whole surface is saved whatever they say. Each
// failure is counted for dr_screenshot_failures.
int dr_screenshot(const char* filename, int, int, int, int) {
    if (screen && SDL_SaveBMP(screen, filename) == 0) return 1;
    fprintf(stderr, "Could not save the screenshot %s: %s\n", filename,
            screen ? SDL_GetError() : "there is no screen");
    screenshot_failures++;
    return -1;
}

int dr_screenshot_failures() {
    return screenshot_failures;
}

void move_pointer(int x, int y) {
    if (window) SDL_WarpMouseInWindow(window, x * x_scale / 32, y * y_scale / 32);
}

// Before dr_os_open the cursors are null, and the call then leaves the pointer as it is.
void set_pointer(int loading) {
    SDL_Cursor* c = loading ? hourglass : arrow;
    if (c) SDL_SetCursor(c);
}

// Shares the one current cursor with set_pointer, so showing the arrow also ends the hourglass.
void show_pointer(int yes) {
    SDL_Cursor* c = yes ? arrow : blank;
    if (c) SDL_SetCursor(c);
}

// Left and right keys count alike; modifiers other than Shift and Ctrl are dropped.
static uint32 mod_bits(Uint16 mod) {
    return ((mod & KMOD_SHIFT) ? MOD_SHIFT : 0) | ((mod & KMOD_CTRL) ? MOD_CTRL : 0);
}

// SDL's own order has the middle button before the right one, so the bits are rearranged: left
// plus right is 5 in SDL and 3 here.
static sint32 button_bits(Uint32 sdl_state) {
    return ((sdl_state & SDL_BUTTON_LMASK) ? 1 : 0) | ((sdl_state & SDL_BUTTON_RMASK) ? 2 : 0) |
           ((sdl_state & SDL_BUTTON_MMASK) ? 4 : 0);
}

// Window position 150 at scale 48 becomes screen position 100.
static void set_position(int wx, int wy) {
    sys_event.mx = wx * 32 / x_scale;
    sys_event.my = wy * 32 / y_scale;
}

// Returns 0 for keys without a code here. Printable characters are among them: they arrive as
// SDL_TEXTINPUT, and a code from both events would enter them twice.
static uint32 key_code(const SDL_Keysym& k) {
    const bool numlock = (k.mod & KMOD_NUM) != 0;
    switch (k.sym) {
    case SDLK_BACKSPACE:
        return KEYCODE_BACKSPACE;
    case SDLK_TAB:
        return KEYCODE_TAB;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return KEYCODE_ENTER;
    case SDLK_ESCAPE:
        return KEYCODE_ESCAPE;
    case SDLK_DELETE:
        return KEYCODE_DELETE;
    case SDLK_PAUSE:
        return KEYCODE_PAUSE;
    case SDLK_HOME:
        return KEYCODE_HOME;
    case SDLK_PAGEUP:
        return KEYCODE_PGUP;
    case SDLK_END:
        return KEYCODE_END;
    case SDLK_PAGEDOWN:
        return KEYCODE_PGDN;
    case SDLK_RIGHT:
        return KEYCODE_RIGHT;
    case SDLK_LEFT:
        return KEYCODE_LEFT;
    case SDLK_DOWN:
        return KEYCODE_DOWN;
    case SDLK_UP:
        return KEYCODE_UP;
    // With Num Lock on the digit arrives as text input instead.
    case SDLK_KP_1:
        return numlock ? 0 : KEYCODE_END;
    case SDLK_KP_2:
        return numlock ? 0 : KEYCODE_DOWN;
    case SDLK_KP_3:
        return numlock ? 0 : KEYCODE_PGDN;
    case SDLK_KP_4:
        return numlock ? 0 : KEYCODE_LEFT;
    case SDLK_KP_6:
        return numlock ? 0 : KEYCODE_RIGHT;
    case SDLK_KP_7:
        return numlock ? 0 : KEYCODE_HOME;
    case SDLK_KP_8:
        return numlock ? 0 : KEYCODE_UP;
    case SDLK_KP_9:
        return numlock ? 0 : KEYCODE_PGUP;
    case SDLK_KP_PERIOD:
        return numlock ? 0 : KEYCODE_DELETE;
    case SDLK_KP_0:
    case SDLK_KP_5:
        return 0;
    default:
        break;
    }
    if (k.sym >= SDLK_F1 && k.sym <= SDLK_F12) return KEYCODE_F1 + (k.sym - SDLK_F1);
    // SDL's values for F13 to F15 do not follow on from F12, so they need a range of their own;
    // F13 becomes KEYCODE_F1 + 12.
    if (k.sym >= SDLK_F13 && k.sym <= SDLK_F15) return KEYCODE_F1 + 12 + (k.sym - SDLK_F13);
    // Ctrl with a letter gives the classic control codes, Ctrl+A = 1 to Ctrl+Z = 26.
    if ((k.mod & KMOD_CTRL) && k.sym >= SDLK_a && k.sym <= SDLK_z) return 1 + (k.sym - SDLK_a);
    return 0;
}

// Writes only the fields that the event carries; the others keep their earlier values, so a key
// event still shows the last mouse position.
static void internal_GetEvents(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        sys_event.type = SYSEV_SYSTEM;
        sys_event.code = SYSCODE_QUIT;
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            sys_event.type = SYSEV_SYSTEM;
            sys_event.code = SYSCODE_RESIZED;
            // The window width is rounded up to a multiple of 8 before scaling: 1001 becomes 1008,
            // which is 672 screen pixels at scale 48. The height is only scaled.
            sys_event.size_x = ((event.window.data1 + 7) & ~7) * 32 / x_scale;
            sys_event.size_y = event.window.data2 * 32 / y_scale;
        }
        break;
    case SDL_KEYDOWN:
        sys_event.type = SYSEV_KEY;
        sys_event.key_mod = mod_bits(event.key.keysym.mod);
        sys_event.code = key_code(event.key.keysym);
        break;
    case SDL_KEYUP:
        sys_event.type = SYSEV_KEY;
        sys_event.code = 0;
        break;
    case SDL_TEXTINPUT: {
        size_t len;
        const uint32 cp = utf8_decoder_t::decode((const utf8*)event.text.text, len);
        // len is the byte length of the first character. If the text ends there, it is a single
        // character and goes out as a key code; otherwise the whole string is passed on.
        if (event.text.text[len] == 0) {
            sys_event.type = SYSEV_KEY;
            sys_event.code = cp;
        } else {
            // The event is a local of the caller, so the text is copied to static storage.
            // sys_event.ptr stays usable until the next longer text overwrites it.
            strncpy(textinput, event.text.text, sizeof(textinput) - 1);
            textinput[sizeof(textinput) - 1] = 0;
            sys_event.type = SYSEV_TEXT;
            sys_event.ptr = textinput;
        }
        sys_event.key_mod = mod_bits(SDL_GetModState());
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const bool down = event.type == SDL_MOUSEBUTTONDOWN;
        // Releases are 1 to 3 and presses 4 to 6 for left, right and middle. The extra buttons
        // share 8 and 9 with the wheel and report code 0 on release.
        uint64 code = 0;
        switch (event.button.button) {
        case SDL_BUTTON_LEFT:
            code = down ? 4 : 1;
            break;
        case SDL_BUTTON_RIGHT:
            code = down ? 5 : 2;
            break;
        case SDL_BUTTON_MIDDLE:
            code = down ? 6 : 3;
            break;
        case SDL_BUTTON_X1:
            code = down ? 8 : 0;
            break;
        case SDL_BUTTON_X2:
            code = down ? 9 : 0;
            break;
        default:
            break;
        }
        sys_event.type = SYSEV_BUTTON;
        sys_event.code = code;
        set_position(event.button.x, event.button.y);
        // The event names just the button that changed, so the set of buttons held is asked from
        // SDL.
        sys_event.mb = button_bits(SDL_GetMouseState(nullptr, nullptr));
        sys_event.key_mod = mod_bits(SDL_GetModState());
        break;
    }
    case SDL_MOUSEWHEEL:
        sys_event.type = SYSEV_BUTTON;
        sys_event.code = event.wheel.y > 0 ? 8 : 9;
        sys_event.key_mod = mod_bits(SDL_GetModState());
        break;
    default:
        sys_event.type = SYSEV_IGNORED;
        sys_event.code = 0;
        break;
    }
}

// Code 7 marks motion, next to the button codes 1 to 6 and the wheel's 8 and 9.
static void write_motion(const SDL_Event& event) {
    sys_event.type = SYSEV_MOVE;
    sys_event.code = 7;
    set_position(event.motion.x, event.motion.y);
    sys_event.mb = button_bits(event.motion.state);
    sys_event.key_mod = mod_bits(SDL_GetModState());
}

void GetEvents() {
    SDL_Event event;
    // A motion with more events waiting behind it is stale: only the newest position matters.
    do {
        // Blocks until an event arrives. The loop test passes null to SDL_PollEvent, which only
        // asks whether more is waiting and removes nothing.
        if (!SDL_WaitEvent(&event)) return;
    } while (event.type == SDL_MOUSEMOTION && SDL_PollEvent(nullptr));
    if (event.type == SDL_MOUSEMOTION) {
        write_motion(event);
    } else {
        internal_GetEvents(event);
    }
}

// SYSEV_NONE is set first and remains when the queue is empty. Queued motions are merged, but each
// is written before the next event is fetched, so a key event behind them finds the newest
// position in sys_event.
void GetEventsNoWait() {
    sys_event.type = SYSEV_NONE;
    sys_event.code = 0;
    SDL_Event event;
    if (!SDL_PollEvent(&event)) return;
    while (event.type == SDL_MOUSEMOTION) {
        write_motion(event);
        if (!SDL_PollEvent(&event)) return;
    }
    internal_GetEvents(event);
}

// Only fills SDL's queue; sys_event changes when GetEvents or GetEventsNoWait takes the events
// out.
void ex_ord_update_mx_my() {
    SDL_PumpEvents();
}

uint32 dr_time() {
    return time_source ? time_source() : SDL_GetTicks();
}

// Waits in real time even when dr_set_time_source has replaced the clock.
void dr_sleep(uint32 ms) {
    SDL_Delay(ms);
}

void dr_set_time_source(uint32 (*source)()) {
    time_source = source;
}

void dr_start_textinput() {
    if (env_t::hide_keyboard) SDL_StartTextInput();
}

void dr_stop_textinput() {
    if (env_t::hide_keyboard) SDL_StopTextInput();
}

void dr_notify_input_pos(int x, int y) {
    // SDL wants window pixels. The font height moves the point below the text line: y = 100 with a
    // height of 14 at scale 48 gives 114 * 48 / 32 = 171.
    SDL_Rect r = {x * x_scale / 32, (y + large_font_total_height) * y_scale / 32, 1, 1};
    SDL_SetTextInputRect(&r);
}
