// Base of every window: a grid container holding the window's content below the title bar, plus
// what the window manager asks of a window (title, owning company, size and minimum size, resize
// mode, opacity, which gadgets to show). The window manager owns the position and draws the
// title bar; windows belong to it from create_win on and it deletes them when they are closed.
#pragma once

#include "dataobj/koord3d.h"
#include "display/jorgraph.h"
#include "gui/components/gui_aligned_container.h"

class loadsave_t;
class player_t;
class karte_ptr_t;

// A pixel value that may carry the renderer's player-colour flag.
typedef uint32 FLAGGED_PIXVAL;

class gui_scrollpane_t;

class gui_frame_t : public gui_aligned_container_t {
public:
    enum resize_modes { no_resize = 0, vertical_resize = 1, horizontal_resize = 2, diagonal_resize = 3 };

    explicit gui_frame_t(const char* name = nullptr, const player_t* owner = nullptr);
    ~gui_frame_t() override = default;

    // Changes the window size by delta (at least the minimum) and moves the drag start along.
    virtual void resize(scr_coord delta);
    // Id of the window in savegames; 0: the window is not saved.
    virtual uint32 get_rdwr_id() { return 0; }
    virtual void rdwr(loadsave_t*) {}
    // The title bar's colour: the owner's first company colour, else the default title colour.
    virtual FLAGGED_PIXVAL get_titlecolor() const;
    // Largest window side in pixels, far beyond any screen.
    static constexpr scr_coord_val max_side = 8192;
    // Sets the size (at least the minimum, at most max_side a side) and lays the content out.
    virtual void set_windowsize(scr_size new_size);
    // The help file of the help gadget, or null (no gadget).
    virtual const char* get_help_filename() const { return nullptr; }
    virtual bool has_min_sizer() const { return false; }
    virtual bool has_next() const { return false; }
    virtual bool has_prev() const { return has_next(); }
    virtual bool has_sticky() const { return true; }
    virtual bool has_title() const { return true; }
    // The map position of the go-to gadget (koord3d::invalid: none); going: the user asks to go.
    virtual koord3d get_weltpos(bool going) {
        (void)going;
        return koord3d::invalid;
    }
    // True when the main view already shows get_weltpos.
    virtual bool is_weltpos() { return false; }
    // Hit test in window coordinates.
    virtual bool is_hit(int x, int y) { return 0 <= x && x < windowsize.w && 0 <= y && y < windowsize.h; }
    // Handles an event in window coordinates; true when used.
    bool infowin_event(const event_t* ev) override;
    // Draws the body and the content at the window's screen position in the window's size.
    virtual void draw(scr_coord pos, scr_size size);
    // Windows holding map positions turn them with the map.
    virtual void map_rotate90(sint16 new_ysize) { (void)new_ysize; }
    gui_component_t* get_focus() override { return gui_aligned_container_t::get_focus(); }

    const char* get_name() const { return name; }
    void set_name(const char* n) { name = n; }
    void set_owner(const player_t* o) { owner = o; }
    const player_t* get_owner() const { return owner; }
    void set_dirty() { dirty = true; }
    void unset_dirty() { dirty = false; }
    bool is_dirty() const { return dirty; }
    scr_size get_windowsize() const { return windowsize; }
    // The size without the title bar.
    scr_size get_client_windowsize() const { return scr_size(windowsize.w, windowsize.h - title_height()); }
    void set_min_windowsize(scr_size s) { min_windowsize = s; }
    scr_size get_min_windowsize() const { return min_windowsize; }
    // The minimum becomes the content's minimum; a window at its old minimum follows it.
    void reset_min_windowsize();
    // Opens the window at its minimum grown by what pane hides of its content, so that a list
    // shows its rows whole; the window manager keeps it within the screen.
    void set_windowsize_showing(const gui_scrollpane_t& pane);
    void set_resizemode(resize_modes m) { resize_mode = m; }
    resize_modes get_resizemode() const { return resize_mode; }
    // The body blends colour at percent per cent; 0 makes it opaque again.
    void set_transparent(uint8 percent, PIXVAL colour) {
        percent_transparent = percent;
        color_transparent = colour;
        opaque = percent == 0;
    }
    bool is_opaque() const { return opaque; }
    // Whether the last draw filled the whole body with plain colour, so that nothing beneath the
    // body shows (a frame drawing itself without this class's draw never does).
    virtual bool filled_its_body() const { return body_filled; }

protected:
    // The height of the title bar, 0 without one.
    scr_coord_val title_height() const;

    static karte_ptr_t welt;

private:
    // The container's own drawing, reached only through the two-argument draw.
    using gui_aligned_container_t::draw;

    const char* name;
    scr_size windowsize{200, 100};
    scr_size min_windowsize{0, 0};
    resize_modes resize_mode = no_resize;
    const player_t* owner;
    bool dirty = true;
    bool opaque = true;
    bool body_filled = false;
    uint8 percent_transparent = 0;
    PIXVAL color_transparent = 0;
};
