/*
 * Fills a frame from top to bottom with nested tables: title and version, credits beside the logo,
 * support lines, a scrolling banner_text_t and the buttons. add_table opens a table inside the
 * frame and later components go into it until end_table, so the calls must stay paired and in
 * order. The frame listens to its own buttons: a press reaches action_triggered, which closes the
 * windows and then opens the one that fits, if there is one. The first draw also logs where the
 * buttons lie.
 */
#include "gui/banner.h"

#include "dataobj/environment.h"
#include "descriptor/skin_desc.h"
#include "descriptor/skinverwaltung.h"
#include "display/colors.h"
#include "display/shapes.h"
#include "gui/banner_text.h"
#include "gui/components/gui_empty.h"
#include "gui/components/gui_fill.h"
#include "gui/components/gui_image.h"
#include "gui/components/gui_label.h"
#include "gui/gui_theme.h"
#include "gui/jorwin.h"
#include "gui/loadsave_frame.h"
#include "gui/scenario_frame.h"
#include "gui/server_frame.h"
#include "jordebug.h"
#include "jorevent.h"
#include "jorversion.h"

namespace {

#ifdef NDEBUG
#define BANNER_DEBUG_MARK ""
#else
#define BANNER_DEBUG_MARK " (debug)"
#endif

// The compiler joins neighbouring string literals, so the version and revision macros must be
// quoted strings, not numbers. The date is the day this source was compiled.
const char version_text[] = "Version " JOR_VERSION_STRING " " __DATE__ " r" JOR_REVISION BANNER_DEBUG_MARK;

// Adds to the table open in where at that moment and returns the label, so that the caller can go
// on with it, as the version line does.
gui_label_t* add_label(gui_aligned_container_t* where, const char* text, PIXVAL colour) {
    gui_label_t* label = where->new_component<gui_label_t>(text, colour, gui_label_t::left);
    label->set_shadow(gui_theme_t::gui_color_text_shadow, true);
    return label;
}

} // namespace

banner_t::banner_t() : gui_frame_t("") {
    set_table_layout(1, 0);
    add_label(this, "This is Jorvalund Nightly", gui_theme_t::gui_color_text_title);
    add_label(this, nullptr, gui_theme_t::gui_color_text_highlight)->set_text_pointer(version_text);

    // Five columns: the heading spans the first row, then gap, credits, gap, logo and gap fill the
    // second. Leaving one cell out would shift the rest.
    add_table(5, 0);
    {
        gui_label_t* by = new_component_span<gui_label_t>(
            5, "The version is developed by", gui_theme_t::gui_color_text_title, gui_label_t::left);
        by->set_shadow(gui_theme_t::gui_color_text_shadow, true);
        new_component<gui_fill_t>();
        add_table(1, 0);
        {
            add_label(this, "the Jorvalund team", gui_theme_t::gui_color_text_highlight);
            add_label(this, "under the Artistic Licence", gui_theme_t::gui_color_text_highlight);
            add_label(this, "grown from the Jorvalund 0.1 series", gui_theme_t::gui_color_text_highlight);
        }
        end_table();
        new_component<gui_fill_t>();
        // A skin set may lack the logo; IMG_EMPTY then keeps the cell filled.
        const image_id logo =
            skinverwaltung_t::logosymbol ? skinverwaltung_t::logosymbol->get_image_id(0) : IMG_EMPTY;
        new_component<gui_image_t>(logo, 0, gui_image_t::ALIGN_NONE, true);
        new_component<gui_fill_t>();
    }
    end_table();

    add_label(this, "Selling of the program is forbidden.", color_idx_to_rgb(155));
    add_label(this, "For questions and support please visit:", gui_theme_t::gui_color_text_title);
    add_table(3, 0);
    {
        new_component<gui_fill_t>();
        add_table(1, 0);
        {
            add_label(this, "https://jorvalund.example.org", gui_theme_t::gui_color_text_highlight);
            add_label(this, "https://forum.jorvalund.example.org", gui_theme_t::gui_color_text_highlight);
            add_label(this, "https://wiki.jorvalund.example.org", gui_theme_t::gui_color_text_highlight);
        }
        end_table();
        new_component<gui_fill_t>();
    }
    end_table();

    new_component<banner_text_t>();

    // Kept because the buttons' positions count from this table; draw adds its position in.
    button_table = add_table(3, 2);
    button_table->set_force_equal_columns(true);
    {
        // The cells fill row by row: the null entry leaves the first cell of the second row empty,
        // which puts join_map under load_map and quit under load_scenario.
        const struct {
            button_t* button;
            const char* text;
        } buttons[] = {{&new_map, "Neue Karte"}, {&load_map, "Load game"}, {&load_scenario, "Load scenario"},
                       {nullptr, nullptr},       {&join_map, "join game"}, {&quit, "Beenden"}};
        for (const auto& b : buttons) {
            if (!b.button) {
                new_component<gui_empty_t>();
                continue;
            }
            b.button->init((button_t::type)(button_t::roundbox | button_t::flexible), b.text, scr_coord(0, 0),
                           scr_size::invalid);
            b.button->add_listener(this);
            add_component(b.button);
        }
    }
    end_table();

    reset_min_windowsize();
    set_windowsize(get_min_windowsize());
}

FLAGGED_PIXVAL banner_t::get_titlecolor() const {
    return env_t::default_window_title_color;
}

bool banner_t::infowin_event(const event_t* ev) {
    const scr_size size = get_windowsize();
    if (0 <= ev->cx && ev->cx < size.w && 0 <= ev->cy && ev->cy < size.h) gui_frame_t::infowin_event(ev);
    return false;
}

void banner_t::draw(scr_coord pos, scr_size size) {
    if (!logged_place) {
        // Where the buttons lie on the screen, for scripted runs that click through.
        logged_place = true;
        for (const button_t* b : {&new_map, &load_map, &load_scenario, &join_map, &quit}) {
            // Window, table and button offsets add up: 100 + 10 + 130 puts a button at x 240.
            const scr_coord at = pos + button_table->get_pos() + b->get_pos();
            const char* text = b->get_text();
            dbg->message("banner_t", "\"%s\" at %d,%d size %dx%d", text ? text : "", at.x, at.y,
                         b->get_size().w, b->get_size().h);
        }
    }
    gui_frame_t::draw(pos, size);
    display_fillbox_wh_clip_rgb(pos.x, pos.y, size.w, 1, color_idx_to_rgb(15), true);
}

bool banner_t::action_triggered(gui_action_creator_t* comp, value_t) {
    if (comp == &quit) env_t::quit_jorvalund = true;
    // Closing comes first, or it would take the new window away too. For new_map nothing more is
    // opened here, and quit has only raised its flag.
    destroy_all_win(true);
    if (comp == &load_map) {
        create_win(new loadsave_frame_t(true), w_info, magic_load_t);
    } else if (comp == &load_scenario) {
        create_win(new scenario_frame_t(), w_info, magic_load_t);
    } else if (comp == &join_map) {
        create_win(new server_frame_t(), w_info, magic_server_frame_t);
    }
    return true;
}
