// The skin registry: named static slots for the user interface controls, cursors, symbols and
// map graphics the program draws, plus a list of extra menu skins. Filled while paks load.
#pragma once

#include "jortypes.h"
#include "tpl/slist_tpl.h"

class skin_desc_t;

class skinverwaltung_t {
public:
    enum skintyp_t { nothing = 0, menu = 1, cursor = 2, symbol = 3, misc = 4 };

    // Menu skins.
    static const skin_desc_t* button;
    static const skin_desc_t* round_button;
    static const skin_desc_t* check_button;
    static const skin_desc_t* posbutton;
    static const skin_desc_t* scrollbar;
    static const skin_desc_t* divider;
    static const skin_desc_t* editfield;
    static const skin_desc_t* listbox;
    static const skin_desc_t* back;
    static const skin_desc_t* gadget;
    static const skin_desc_t* tool_icons_general;
    static const skin_desc_t* tool_icons_simple;
    static const skin_desc_t* tool_icons_dialoge;
    static const skin_desc_t* tool_icons_toolbars;

    // Cursor skins.
    static const skin_desc_t* bauigelsymbol;
    static const skin_desc_t* cursor_general;
    static const skin_desc_t* belegtzeiger;

    // Symbol skins.
    static const skin_desc_t* seasons_icons;
    static const skin_desc_t* message_options;
    static const skin_desc_t* color_options;
    static const skin_desc_t* logosymbol;
    static const skin_desc_t* neujahrsymbol;
    static const skin_desc_t* neueweltsymbol;
    static const skin_desc_t* flaggensymbol;
    static const skin_desc_t* meldungsymbol;
    static const skin_desc_t* electricity;
    static const skin_desc_t* intown;
    static const skin_desc_t* passengers;
    static const skin_desc_t* mail;
    static const skin_desc_t* goods;

    // Miscellaneous map graphics.
    static const skin_desc_t* ribi_arrow;
    static const skin_desc_t* senke;
    static const skin_desc_t* pumpe;
    static const skin_desc_t* construction_site;
    static const skin_desc_t* fussweg;
    static const skin_desc_t* tunnel_texture;

    // Optional skins, reached from cursor and symbol skins.
    static const skin_desc_t* biglogosymbol;
    static const skin_desc_t* mouse_cursor;
    static const skin_desc_t* zughaltsymbol;
    static const skin_desc_t* autohaltsymbol;
    static const skin_desc_t* schiffshaltsymbol;
    static const skin_desc_t* bushaltsymbol;
    static const skin_desc_t* airhaltsymbol;
    static const skin_desc_t* monorailhaltsymbol;
    static const skin_desc_t* maglevhaltsymbol;
    static const skin_desc_t* narrowgaugehaltsymbol;
    static const skin_desc_t* tramhaltsymbol;
    static const skin_desc_t* networksymbol;
    static const skin_desc_t* timelinesymbol;
    static const skin_desc_t* fastforwardsymbol;
    static const skin_desc_t* pausesymbol;
    static const skin_desc_t* station_type;
    static const skin_desc_t* toolbar_background;
    static const skin_desc_t* compass_iso;
    static const skin_desc_t* compass_map;

    // Additional menu skins, newest first.
    static slist_tpl<const skin_desc_t*> extra_obj;

    // Puts a skin of that kind into its slot; unknown menu skins become extras.
    static bool register_desc(skintyp_t kind, const skin_desc_t* skin);
    // Empties every slot and the extras (freeing is the caller's, see obj_reader_t::unload_all).
    static void clear_descs();
    // Stops the program at the first missing mandatory skin of that kind.
    static bool successfully_loaded(skintyp_t kind);
    // The newest extra skin whose name agrees with name in the first len characters, or null.
    static const skin_desc_t* get_extra(const char* name, int len);
};
