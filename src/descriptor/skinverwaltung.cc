/*
 * Keeps the program's skins in static pointers and ties each pointer to a name through tables, one
 * per kind plus one of optional skins. register_desc offers a loaded skin to the table of its kind
 * and, if no slot there takes it, falls back on the optional table, the extra list or a warning,
 * depending on the kind. After loading, successfully_loaded checks the required part of a table,
 * and get_extra searches the skins that went to the extra list. clear_descs empties all of this so
 * that another set can be registered.
 */
#include "descriptor/skinverwaltung.h"

#include <cstring>

#include "descriptor/skin_desc.h"
#include "jordebug.h"
#include "descriptor/special_obj_tpl.h"

// These pointers belong to the menu table below. They start as null, so code that runs before
// loading finds no skin here.
const skin_desc_t* skinverwaltung_t::button = nullptr;
const skin_desc_t* skinverwaltung_t::round_button = nullptr;
const skin_desc_t* skinverwaltung_t::check_button = nullptr;
const skin_desc_t* skinverwaltung_t::posbutton = nullptr;
const skin_desc_t* skinverwaltung_t::scrollbar = nullptr;
const skin_desc_t* skinverwaltung_t::divider = nullptr;
const skin_desc_t* skinverwaltung_t::editfield = nullptr;
const skin_desc_t* skinverwaltung_t::listbox = nullptr;
const skin_desc_t* skinverwaltung_t::back = nullptr;
const skin_desc_t* skinverwaltung_t::gadget = nullptr;
const skin_desc_t* skinverwaltung_t::tool_icons_general = nullptr;
const skin_desc_t* skinverwaltung_t::tool_icons_simple = nullptr;
const skin_desc_t* skinverwaltung_t::tool_icons_dialoge = nullptr;
const skin_desc_t* skinverwaltung_t::tool_icons_toolbars = nullptr;

// Slots of the cursor table.
const skin_desc_t* skinverwaltung_t::bauigelsymbol = nullptr;
const skin_desc_t* skinverwaltung_t::cursor_general = nullptr;
const skin_desc_t* skinverwaltung_t::belegtzeiger = nullptr;

// Slots of the symbol table.
const skin_desc_t* skinverwaltung_t::seasons_icons = nullptr;
const skin_desc_t* skinverwaltung_t::message_options = nullptr;
const skin_desc_t* skinverwaltung_t::color_options = nullptr;
const skin_desc_t* skinverwaltung_t::logosymbol = nullptr;
const skin_desc_t* skinverwaltung_t::neujahrsymbol = nullptr;
const skin_desc_t* skinverwaltung_t::neueweltsymbol = nullptr;
const skin_desc_t* skinverwaltung_t::flaggensymbol = nullptr;
const skin_desc_t* skinverwaltung_t::meldungsymbol = nullptr;
const skin_desc_t* skinverwaltung_t::electricity = nullptr;
const skin_desc_t* skinverwaltung_t::intown = nullptr;
const skin_desc_t* skinverwaltung_t::passengers = nullptr;
const skin_desc_t* skinverwaltung_t::mail = nullptr;
const skin_desc_t* skinverwaltung_t::goods = nullptr;

// Slots of the misc table; the first three may still be null after a successful check.
const skin_desc_t* skinverwaltung_t::ribi_arrow = nullptr;
const skin_desc_t* skinverwaltung_t::senke = nullptr;
const skin_desc_t* skinverwaltung_t::pumpe = nullptr;
const skin_desc_t* skinverwaltung_t::construction_site = nullptr;
const skin_desc_t* skinverwaltung_t::fussweg = nullptr;
const skin_desc_t* skinverwaltung_t::tunnel_texture = nullptr;

// Slots of the optional table. No completeness check covers them, so users must expect null even
// after loading.
const skin_desc_t* skinverwaltung_t::biglogosymbol = nullptr;
const skin_desc_t* skinverwaltung_t::mouse_cursor = nullptr;
const skin_desc_t* skinverwaltung_t::zughaltsymbol = nullptr;
const skin_desc_t* skinverwaltung_t::autohaltsymbol = nullptr;
const skin_desc_t* skinverwaltung_t::schiffshaltsymbol = nullptr;
const skin_desc_t* skinverwaltung_t::bushaltsymbol = nullptr;
const skin_desc_t* skinverwaltung_t::airhaltsymbol = nullptr;
const skin_desc_t* skinverwaltung_t::monorailhaltsymbol = nullptr;
const skin_desc_t* skinverwaltung_t::maglevhaltsymbol = nullptr;
const skin_desc_t* skinverwaltung_t::narrowgaugehaltsymbol = nullptr;
const skin_desc_t* skinverwaltung_t::tramhaltsymbol = nullptr;
const skin_desc_t* skinverwaltung_t::networksymbol = nullptr;
const skin_desc_t* skinverwaltung_t::timelinesymbol = nullptr;
const skin_desc_t* skinverwaltung_t::fastforwardsymbol = nullptr;
const skin_desc_t* skinverwaltung_t::pausesymbol = nullptr;
const skin_desc_t* skinverwaltung_t::station_type = nullptr;
const skin_desc_t* skinverwaltung_t::toolbar_background = nullptr;
const skin_desc_t* skinverwaltung_t::compass_iso = nullptr;
const skin_desc_t* skinverwaltung_t::compass_map = nullptr;

// Menu skins that matched no slot. The list holds pointers only and does not own the skins.
slist_tpl<const skin_desc_t*> skinverwaltung_t::extra_obj;

namespace {

typedef special_obj_tpl<skin_desc_t> slot_t;

// The entry with a null name ends each table, and clear_descs relies on it to stop. Button has to
// stay first, because successfully_loaded skips exactly one entry.
const slot_t menu_objekte[] = {
    {&skinverwaltung_t::button, "Button"},
    {&skinverwaltung_t::round_button, "Roundbutton"},
    {&skinverwaltung_t::check_button, "Checkbutton"},
    {&skinverwaltung_t::posbutton, "Posbutton"},
    {&skinverwaltung_t::scrollbar, "Scrollbar"},
    {&skinverwaltung_t::divider, "Divider"},
    {&skinverwaltung_t::editfield, "Editfield"},
    {&skinverwaltung_t::listbox, "Listbox"},
    {&skinverwaltung_t::back, "Back"},
    {&skinverwaltung_t::gadget, "Gadget"},
    {&skinverwaltung_t::tool_icons_general, "GeneralTools"},
    {&skinverwaltung_t::tool_icons_simple, "SimpleTools"},
    {&skinverwaltung_t::tool_icons_dialoge, "DialogeTools"},
    {&skinverwaltung_t::tool_icons_toolbars, "BarTools"},
    {nullptr, nullptr},
};

// GeneralTools also occurs in the menu table. This works because the kind selects the table first,
// so a name needs to be unique only within the tables searched for one kind.
const slot_t cursor_objekte[] = {
    {&skinverwaltung_t::bauigelsymbol, "Builder"},
    {&skinverwaltung_t::cursor_general, "GeneralTools"},
    {&skinverwaltung_t::belegtzeiger, "Marked"},
    {nullptr, nullptr},
};

// The strings are keys that belong to the skins' names, not display text, so they must not be
// translated or tidied up.
const slot_t symbol_objekte[] = {
    {&skinverwaltung_t::seasons_icons, "Seasons"},
    {&skinverwaltung_t::message_options, "MessageOptions"},
    {&skinverwaltung_t::color_options, "ColorOptions"},
    {&skinverwaltung_t::logosymbol, "Logo"},
    {&skinverwaltung_t::neujahrsymbol, "NewYear"},
    {&skinverwaltung_t::neueweltsymbol, "NewWorld"},
    {&skinverwaltung_t::flaggensymbol, "Flags"},
    {&skinverwaltung_t::meldungsymbol, "Message"},
    {&skinverwaltung_t::electricity, "Electricity"},
    {&skinverwaltung_t::intown, "InTown"},
    {&skinverwaltung_t::passengers, "Passagiere"},
    {&skinverwaltung_t::mail, "Post"},
    {&skinverwaltung_t::goods, "Waren"},
    {nullptr, nullptr},
};

// The order matters: successfully_loaded skips the first three entries, so a new required skin
// belongs after them and a new one that may be missing needs the skip count raised.
const slot_t misc_objekte[] = {
    {&skinverwaltung_t::ribi_arrow, "RibiArrow"},
    {&skinverwaltung_t::senke, "PowerDest"},
    {&skinverwaltung_t::pumpe, "PowerSource"},
    {&skinverwaltung_t::construction_site, "Construction"},
    {&skinverwaltung_t::fussweg, "Sidewalk"},
    {&skinverwaltung_t::tunnel_texture, "TunnelTexture"},
    {nullptr, nullptr},
};

// Belongs to no kind of its own: table_of never returns it, and register_desc tries it only for
// cursors and symbols.
const slot_t fakultative_objekte[] = {
    {&skinverwaltung_t::biglogosymbol, "BigLogo"},
    {&skinverwaltung_t::mouse_cursor, "Mouse"},
    {&skinverwaltung_t::zughaltsymbol, "TrainStop"},
    {&skinverwaltung_t::autohaltsymbol, "CarStop"},
    {&skinverwaltung_t::schiffshaltsymbol, "ShipStop"},
    {&skinverwaltung_t::bushaltsymbol, "BusStop"},
    {&skinverwaltung_t::airhaltsymbol, "AirStop"},
    {&skinverwaltung_t::monorailhaltsymbol, "MonorailStop"},
    {&skinverwaltung_t::maglevhaltsymbol, "MaglevStop"},
    {&skinverwaltung_t::narrowgaugehaltsymbol, "NarrowgaugeStop"},
    {&skinverwaltung_t::tramhaltsymbol, "TramStop"},
    {&skinverwaltung_t::networksymbol, "networksym"},
    {&skinverwaltung_t::timelinesymbol, "timelinesym"},
    {&skinverwaltung_t::fastforwardsymbol, "fastforwardsym"},
    {&skinverwaltung_t::pausesymbol, "pausesym"},
    {&skinverwaltung_t::station_type, "station_type"},
    {&skinverwaltung_t::toolbar_background, "ToolsBackground"},
    {&skinverwaltung_t::compass_iso, "CompassIso"},
    {&skinverwaltung_t::compass_map, "CompassMap"},
    {nullptr, nullptr},
};

// The table of a kind; null for nothing and unknown kinds.
const slot_t* table_of(skinverwaltung_t::skintyp_t kind) {
    switch (kind) {
    case skinverwaltung_t::menu:
        return menu_objekte;
    case skinverwaltung_t::cursor:
        return cursor_objekte;
    case skinverwaltung_t::symbol:
        return symbol_objekte;
    case skinverwaltung_t::misc:
        return misc_objekte;
    default:
        return nullptr;
    }
}

} // namespace

void skinverwaltung_t::clear_descs() {
    // The optional table is named here explicitly, since it cannot be reached through a kind. A
    // table missing from this list would keep pointers to the previous set.
    for (const slot_t* table :
         {menu_objekte, cursor_objekte, symbol_objekte, misc_objekte, fakultative_objekte}) {
        // The tables are const, but the pointers they refer to are not, so the slots can be reset
        // through them. The skins themselves are not freed.
        for (const slot_t* so = table; so->name; ++so) *so->desc = nullptr;
    }
    extra_obj.clear();
}

// Returns false for an unknown kind and for a cursor or symbol that neither table takes. A skin of
// kind nothing is accepted without being stored.
bool skinverwaltung_t::register_desc(skintyp_t kind, const skin_desc_t* skin) {
    if (kind == nothing) return true;
    const slot_t* table = table_of(kind);
    if (!table) return false;
    // The leading :: is needed: inside the class the plain name would find this member and not the
    // template function for tables.
    if (::register_desc(table, skin)) return true;
    switch (kind) {
    case cursor:
    case symbol:
        // A cursor named Mouse has no slot in cursor_objekte and is found here. The kind is not
        // passed on, so a symbol of that name would reach the same slot.
        return ::register_desc(fakultative_objekte, skin);
    case misc:
        // Counts as success although nothing keeps the skin, so an unused misc skin does not make
        // registration fail.
        dbg->warning("skinverwaltung_t::register_desc()",
                     "Spurious object '%s' loaded (will not be referenced anyway)!", skin->get_name());
        return true;
    default: // menu
        // Menu skins may have free names; they are kept for get_extra instead of being refused.
        extra_obj.insert(skin);
        dbg->message("skinverwaltung_t::register_desc()", "Extra object %s added.", skin->get_name());
        return true;
    }
}

// Expects registration of this kind to be finished, since it looks at the slots as they are now.
bool skinverwaltung_t::successfully_loaded(skintyp_t kind) {
    if (kind == nothing) return true;
    const slot_t* table = table_of(kind);
    if (!table) return false;
    // Button and the first misc images may be missing; the checks start behind them.
    switch (kind) {
    case menu:
        table += 1;
        break;
    case misc:
        // The sidewalk stands in for a missing tunnel texture. This has to come before the check,
        // because TunnelTexture lies in the checked part; if both are missing, the slot stays
        // null.
        if (!tunnel_texture) tunnel_texture = fussweg;
        // Skips RibiArrow, PowerDest and PowerSource, so the check begins at Construction.
        table += 3;
        break;
    default:
        break;
    }
    return ::successfully_loaded(table);
}

// Compares at most len characters, so name need not end at len, and a skin whose name merely
// begins with them matches too: "Tool" with len 4 finds "Toolbox". The first match in list order
// wins, and a len of 0 matches the first skin in the list.
const skin_desc_t* skinverwaltung_t::get_extra(const char* name, int len) {
    for (const skin_desc_t* s : extra_obj) {
        if (strncmp(name, s->get_name(), len) == 0) return s;
    }
    return nullptr;
}
