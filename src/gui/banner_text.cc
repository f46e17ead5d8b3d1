/*
 * Draws a box in which a table of text pairs scrolls upwards and starts over at its end. A single
 * number, line, holds the position in pixels; draw splits it into the first table row to show and
 * a shift within that row, paints six rows through a clip set to the box, and then moves the
 * position on by at most one pixel. Drawing is what drives the scrolling: without calls to draw
 * the text stands still. The row height follows the large font while the table's length is fixed,
 * so the position is checked both before and after painting.
 */
#include "gui/banner_text.h"

#include "display/colors.h"
#include "display/jorgraph.h"
#include "display/shapes.h"
#include "display/stretch.h"
#include "display/text.h"
#include "gui/gui_theme.h"
#include "jorsys_s2.h"

namespace {

// Row colours from the bottom row up; the top two rows are brighter still.
const uint8 colors[] = {215, 212, 11, 213, 15};

} // namespace

// Seven empty rows first, so the text rises from the bottom of the box.
const char* const banner_text_t::scrolltext[] = {"",
                                                 "",
                                                 "",
                                                 "",
                                                 "",
                                                 "",
                                                 "",
                                                 "",
                                                 "",
                                                 "",
                                                 "",
                                                 "",
                                                 "",
                                                 "",
                                                 "Current Team:",
                                                 "",
                                                 "",
                                                 "",
                                                 " Ansa Verhold",
                                                 "Lead programming",
                                                 " Brio Dalsnes",
                                                 "Network code",
                                                 " Cela Lunde",
                                                 "Window toolkit",
                                                 " Dagny Ulvik",
                                                 "Economy",
                                                 " Eskil Foss",
                                                 "Release builds",
                                                 " Farid Vik",
                                                 "Testing",
                                                 "",
                                                 "",
                                                 "Additional Programming:",
                                                 "",
                                                 "",
                                                 "",
                                                 " Greta Ness",
                                                 "Pathfinding",
                                                 " Halvar Åsen",
                                                 "Height maps",
                                                 " Iris Mo",
                                                 "Timeline",
                                                 " Jorun Strand",
                                                 "Fonts",
                                                 " Kasimir Fjell",
                                                 "Sound",
                                                 " Linnea Moen",
                                                 "Scripting",
                                                 " Mado Vang",
                                                 "Savegames",
                                                 " Nils Haug",
                                                 "Minimap",
                                                 "",
                                                 "",
                                                 "Game Design Assistance:",
                                                 "",
                                                 "",
                                                 "",
                                                 " Oda Aker",
                                                 "Economy",
                                                 " Per Roald",
                                                 "Passengers",
                                                 " Runa Bakke",
                                                 "Scenarios",
                                                 " Sindre Rø",
                                                 "Balancing",
                                                 "",
                                                 "",
                                                 "Graphics:",
                                                 "",
                                                 "",
                                                 "",
                                                 " Tove Aasmark",
                                                 "Demo set",
                                                 " Ulrik Grønvik",
                                                 "Demo set",
                                                 " Vesla Nygard",
                                                 "Vehicles",
                                                 " Wim Wold",
                                                 "Buildings",
                                                 " Ylva Lie",
                                                 "Trees",
                                                 " Zeno Bratt",
                                                 "Icons",
                                                 " Asger Sæter",
                                                 "Skins",
                                                 " Britt Fosse",
                                                 "Ground",
                                                 " Carlo Skog",
                                                 "Factories",
                                                 " Disa Lindqvist",
                                                 "Logo",
                                                 "",
                                                 "",
                                                 "and many more",
                                                 "",
                                                 "",
                                                 "",
                                                 "",
                                                 "",
                                                 "Translation:",
                                                 "",
                                                 "",
                                                 "",
                                                 " Elof Heggen",
                                                 "Deutsch",
                                                 " Frida Ormset",
                                                 "Norsk",
                                                 " Gorm Aune",
                                                 "Svenska",
                                                 " Hedda Nes",
                                                 "Suomi",
                                                 " Ivar Enge",
                                                 "Français",
                                                 " Jonna Tofte",
                                                 "Español",
                                                 " Knut Gjerde",
                                                 "Italiano",
                                                 " Liv Tollef",
                                                 "Polski",
                                                 " Mats Myrberg",
                                                 "Čeština",
                                                 " Nora Isaksen",
                                                 "Nederlands",
                                                 " Olle Ryen",
                                                 "Português",
                                                 " Pia Berg",
                                                 "Dansk",
                                                 "",
                                                 "",
                                                 "and many more",
                                                 "",
                                                 "",
                                                 "",
                                                 "",
                                                 "",
                                                 "Additional Thanks go to:",
                                                 "",
                                                 "",
                                                 "",
                                                 " Ragna Rud",
                                                 "",
                                                 "",
                                                 "for first network games",
                                                 " Sten Hovde",
                                                 "",
                                                 "",
                                                 "for bug reports",
                                                 " Tyra Ulset",
                                                 "",
                                                 "",
                                                 "for long test runs",
                                                 " Unni Hagen",
                                                 "",
                                                 "",
                                                 "for ideas",
                                                 " Vidar Urd",
                                                 "",
                                                 "",
                                                 "for the wiki",
                                                 " Alva Holt",
                                                 "",
                                                 "",
                                                 "for the forum",
                                                 " Bo Jorvik",
                                                 "",
                                                 "",
                                                 "for help pages",
                                                 " Cissi Solberg",
                                                 "",
                                                 "",
                                                 "for patience",
                                                 " Dag Dahl",
                                                 "",
                                                 "",
                                                 "for map designs",
                                                 " Edda Sand",
                                                 "",
                                                 "",
                                                 "for crash reports",
                                                 " Finn Kleiv",
                                                 "",
                                                 "",
                                                 "for fonts",
                                                 " Gull Viken",
                                                 "",
                                                 "",
                                                 "for music",
                                                 " Harald Krog",
                                                 "",
                                                 "",
                                                 "for the logo",
                                                 " Inga Vatn",
                                                 "",
                                                 "",
                                                 "for reviews",
                                                 " Joar Brekke",
                                                 "",
                                                 "",
                                                 "for tutorials",
                                                 " Kaja Kvam",
                                                 "",
                                                 "",
                                                 "for translations",
                                                 " Leif Tangen",
                                                 "",
                                                 "",
                                                 "for testing scenarios",
                                                 " Marit Eide",
                                                 "",
                                                 "",
                                                 "for speed tests",
                                                 " Njål Tveit",
                                                 "",
                                                 "",
                                                 "for the demo set",
                                                 " Oline Mork",
                                                 "",
                                                 "",
                                                 "for everything else",
                                                 "",
                                                 "",
                                                 "Thanks to everyone who tested the nightly builds,",
                                                 "",
                                                 "to the players who told us what broke,",
                                                 "",
                                                 "and to all who keep playing Jorvalund.",
                                                 "",
                                                 "",
                                                 "",
                                                 "",
                                                 "",
                                                 "",
                                                 "",
                                                 "",
                                                 "",
                                                 "",
                                                 "",
                                                 "",
                                                 "",
                                                 "",
                                                 "",
                                                 "",
                                                 "",
                                                 nullptr};

// Setting the clock 70 ms back makes the first step due as soon as the time has moved on by 1 ms:
// built at 1000, last_ms is 930, and a drawing at 1001 finds 930 + 70 < 1001 and scrolls. A
// drawing still at 1000 does not, as the comparison is strict.
banner_text_t::banner_text_t() : last_ms((sint32)(dr_time() - 70)), line(0) {}

scr_size banner_text_t::get_min_size() const {
    // The width of 0 makes no demand; only the height matters. It is five rows plus one pixel
    // above, where draw starts its text at y + 1, and one below: a font of 14 pixels gives 5 * 14
    // + 2 = 72. draw paints six rows all the same, because while the text is shifted the top row
    // is cut and part of a sixth shows at the bottom.
    return scr_size(0, 5 * large_font_total_height + 2);
}

namespace {
// A row is two strings, left and right, and the closing null belongs to no row: 245 entries give
// (245 - 1) / 2 = 122 rows, numbered 0 to 121. New text must therefore be added in pairs. A single
// extra string would swap left and right for all that follows it, and the division would drop the
// last string. sizeof needs an array of known length, which the definition above supplies.
const int row_count = (int)(sizeof(banner_text_t::scrolltext) / sizeof(banner_text_t::scrolltext[0]) - 1) / 2;
} // namespace

// Paints first and moves afterwards. The method changes line and last_ms, so it is more than a
// picture of the current state: a second call in the same frame can scroll one more pixel if the
// time base lags behind.
void banner_text_t::draw(scr_coord offset) {
    // Read at every drawing, since the font can change. line counts pixels, so the same value
    // means another row under another font: 1500 is row 75 at 20 pixels a row but row 150 at 10,
    // and 150 + 6 is beyond 122 rows, so the text starts over. Without that test the loop would
    // read past the table. h must not be 0, as line is divided by it.
    const scr_coord_val h = (scr_coord_val)large_font_total_height;
    // A font changed since the last drawing may put the position beyond the table.
    if (line / h + 6 > row_count) line = 0;
    // With h = 14 and line = 30 the first row is 30 / 14 = 2 and the shift 30 % 14 = 2. At line =
    // 42 the shift falls back to 0 and the row becomes 3, so the picture still moves by a single
    // pixel there.
    const int row = line / h, shift = line % h;
    const scr_coord_val x = pos.x + offset.x + gui_theme_t::gui_frame_left;
    const scr_coord_val y = pos.y + offset.y;
    const scr_coord_val w = size.w - gui_theme_t::gui_frame_left - gui_theme_t::gui_frame_right;

    // The clip is shared with other drawing code. It is kept here and put back at the end, else
    // whatever is drawn next would be cut to this box.
    const clip_dimension old = display_get_clip_wh();
    // The first row may start above y and the sixth may end below the box. Both are painted whole
    // and left to the clip, so the loop needs no special case for half-visible rows.
    display_set_clip_wh(x, y, w, size.h, 0, true);
    // Wipes the last picture before the text goes on. The rows move, so without a fresh ground the
    // old letters would show between the new ones.
    display_fillbox_wh_clip_rgb(x, y, w, size.h, color_idx_to_rgb(208), true);
    // The loop needs no check of its own: the tests on line keep row at 116 or less, so row + 5 is
    // at most 121, the last row.
    for (int k = 0; k < 6; k++) {
        // Colour belongs to the place in the box, not to the text, so a line changes colour as it
        // climbs. For k = 5, 4, 3, 2 the index is 1, 2, 3, 4, which gives 212, 11, 213, 15. For k
        // = 0 and 1 it would be 6 and 5, past the end of the five entries, hence the fixed 215.
        const PIXVAL colour = color_idx_to_rgb(k < 2 ? 215 : colors[6 - k]);
        // Row 9, for example, is entries 18 and 19. The strings are drawn as they stand, without a
        // look-up in the translator.
        const char* left = scrolltext[(row + k) * 2];
        const char* right = scrolltext[(row + k) * 2 + 1];
        // The 1 is the spare pixel counted in get_min_size. At h = 14 and shift 2, k = 0 starts at
        // y - 1 and k = 5 at y + 69, so a box 72 high shows three pixel rows of the sixth.
        const scr_coord_val ry = y + 1 - shift + k * h;
        display_text_proportional_len_clip_rgb(x + 4, ry, left, ALIGN_LEFT | DT_CLIP, colour, true, -1);
        // Ends 4 pixels inside the box, as the left text starts 4 inside. The two are not measured
        // against each other, so a new pair has to be short enough to share the width.
        display_text_proportional_len_clip_rgb(x + w - 4, ry, right, ALIGN_RIGHT | DT_CLIP, colour, true, -1);
    }
    display_set_clip_wh(old.x, old.y, old.w, old.h);

    // At most one pixel per drawing; a lagging time base catches up one pixel per frame.
    if ((uint32)last_ms + 70 < dr_time()) {
        // A full round takes 116 * h steps, as the test below resets line once the first row would
        // be 116: at h = 14 that is 1624 pixels, or nearly two minutes at 70 ms each.
        line++;
        // Adding 70 instead of storing the current time keeps the average pace at 70 ms a pixel
        // when drawings come unevenly. After a pause of 700 ms about ten drawings in a row scroll
        // one pixel each, until last_ms has caught up.
        last_ms += 70;
    }
    // The row after the six shown is the end marker: start again from the empty rows.
    if (line / h + 6 >= row_count) line = 0;
}
