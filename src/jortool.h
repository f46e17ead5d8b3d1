// Tools: everything the player does to the world goes through one. A tool is selected with
// init, applied at a position with work and left with exit; the world decides whether that
// happens at once or as a network command. Also the menu life cycle the start-up drives.
#pragma once

#include <string>

#include "dataobj/koord.h"
#include "dataobj/koord3d.h"
#include "display/image_id.h"
#include "display/scr_coord.h"
#include "jortypes.h"
#include "tpl/vector_tpl.h"

class memory_rw_t;
class player_t;
class tabfileobj_t;
class toolbar_t;
class zeiger_t;

class tool_t {
public:
    // Flags of one call.
    enum {
        WFL_SHIFT = 1,  // Shift held
        WFL_CTRL = 2,   // Ctrl held
        WFL_LOCAL = 4,  // runs on the machine that started it
        WFL_SCRIPT = 8, // started by a script
        WFL_NO_CHK = 16 // skips scenario and password checks
    };
    // Family bits of tool ids.
    enum { GENERAL_TOOL = 0x1000, SIMPLE_TOOL = 0x2000, DIALOG_TOOL = 0x4000, TOOLBAR_TOOL = 0x8000 };
    // Tool ids the world itself uses.
    enum { TOOL_CHANGE_PLAYER = 28 | SIMPLE_TOOL, TOOL_ADD_MESSAGE = 32 | SIMPLE_TOOL };
    // Numbers of simple tools named elsewhere (their ids add SIMPLE_TOOL), and the table sizes.
    enum {
        TOOL_SHOW_UNDERGROUND = 15,
        TOOL_CHANGE_CONVOI = 24,
        TOOL_CHANGE_LINE = 25,
        TOOL_CHANGE_DEPOT = 26,
        UNUSED_WKZ_PWDHASH_TOOL = 27,
        TOOL_RENAME = 31,
        SIMPLE_TOOL_COUNT = 39,
        DIALOG_TOOL_COUNT = 32
    };
    // Numbers of the general tools: each one's index in general_tool (its id adds GENERAL_TOOL).
    enum {
        TOOL_QUERY = 0,
        TOOL_REMOVER,
        TOOL_RAISE_LAND,
        TOOL_LOWER_LAND,
        TOOL_SETSLOPE,
        TOOL_RESTORESLOPE,
        TOOL_MARKER,
        TOOL_CLEAR_RESERVATION,
        TOOL_TRANSFORMER,
        TOOL_ADD_CITY,
        TOOL_CHANGE_CITY_SIZE,
        TOOL_PLANT_TREE,
        TOOL_SCHEDULE_ADD,
        TOOL_SCHEDULE_INS,
        TOOL_BUILD_WAY,
        TOOL_BUILD_BRIDGE,
        TOOL_BUILD_TUNNEL,
        TOOL_WAYREMOVER,
        TOOL_BUILD_WAYOBJ,
        TOOL_BUILD_STATION,
        TOOL_BUILD_ROADSIGN,
        TOOL_BUILD_DEPOT,
        TOOL_BUILD_HOUSE,
        TOOL_BUILD_LAND_CHAIN,
        TOOL_CITY_CHAIN,
        TOOL_BUILD_FACTORY,
        TOOL_LINK_FACTORY,
        TOOL_HEADQUARTER,
        TOOL_LOCK_GAME,
        TOOL_ADD_CITYCAR,
        TOOL_FOREST,
        TOOL_STOP_MOVER,
        TOOL_MAKE_STOP_PUBLIC,
        TOOL_REMOVE_WAYOBJ,
        TOOL_SLICED_AND_UNDERGROUND_VIEW,
        TOOL_BUY_HOUSE,
        TOOL_BUILD_CITYROAD,
        TOOL_ERROR_MESSAGE,
        TOOL_CHANGE_WATER_HEIGHT,
        TOOL_SET_CLIMATE,
        TOOL_ROTATE_BUILDING,
        TOOL_MERGE_STOP,
        GENERAL_TOOL_COUNT
    };

    explicit tool_t(uint16 id = 0) : id(id) {}
    // Leaves the world's selection: a tool freed with its object set must not be exited later.
    virtual ~tool_t();
    tool_t(const tool_t&) = delete;
    tool_t& operator=(const tool_t&) = delete;

    uint16 get_id() const { return id; }
    virtual image_id get_icon(player_t*) const { return icon; }
    virtual const char* get_default_param(player_t* = nullptr) const { return default_param.c_str(); }
    // Out of line: inlined with a literal, g++ 12 warns of an overlap it cannot have.
    void set_default_param(const char* p);
    // The tool's state that a network command carries beside id, parameter and flags.
    virtual void rdwr_custom_data(memory_rw_t*) {}
    // The active company has this tool selected.
    virtual bool is_selected() const;
    // Whether init, move, work and work at pos change nothing that other machines of a network
    // game must see; only such calls run at once in a network game. Init is safe unless a tool
    // says otherwise, as nearly every tool's is; one that is not must return false from init.
    virtual bool is_init_network_save() const { return true; }
    virtual bool is_move_network_save(player_t*) const { return true; }
    virtual bool is_work_network_save() const { return false; }
    virtual bool is_work_here_network_save(player_t*, koord3d) { return false; }
    // Draws the icon once more, highlighted, over its toolbar cell at pos while it is selected.
    virtual void draw_after(scr_coord pos, bool dirty) const;
    virtual const char* get_tooltip(const player_t*) const { return nullptr; }
    // Works on grid corners instead of tiles.
    virtual bool is_grid_tool() const { return false; }
    // Selected for player; false when the tool does its job at once and is not kept.
    virtual bool init(player_t*) { return true; }
    // Deselected.
    virtual bool exit(player_t*) { return true; }
    // "" when the ground at pos is hidden by the underground view (the click is then ignored),
    // else null.
    virtual const char* check_pos(player_t*, koord3d pos);
    // Applies the tool at pos; null on success, "" for a silent refusal, else an error text.
    virtual const char* work(player_t*, koord3d) { return nullptr; }
    // The pointer moved to pos with buttonstate; only tools whose move_has_effects get calls.
    virtual const char* move(player_t*, uint16 /*buttonstate*/, koord3d) { return ""; }
    virtual bool move_has_effects() const { return false; }
    // Whether the cursor position is recomputed after a successful click.
    virtual bool update_pos_after_use() const { return false; }
    // The way type the scenario rules apply to this tool.
    virtual waytype_t get_waytype() const { return invalid_wt; }

    // Sets up the map cursor for this tool: image, height offset and marked area.
    void init_cursor(zeiger_t* zeiger) const;
    // Whether k is a tile of the map (a grid corner, including the far edge, for grid tools).
    bool check_valid_pos(koord k) const;

    // Copies every setting (icon, id, parameter, cursor, sound, callback, flags, key) of other.
    void copy_settings_from(const tool_t& other);

    // Toolbar icon; IMG_EMPTY keeps the tool out of toolbars.
    image_id icon = IMG_EMPTY;
    uint16 id;
    std::string default_param;
    // Cursor of the tool: image, marked area (centred or at cursor_offset), and its height
    // offset: 4 for tools that point at tiles, 0 for those pointing at grid corners.
    image_id cursor = IMG_EMPTY;
    koord cursor_area{1, 1};
    bool cursor_centered = false;
    koord cursor_offset{0, 0};
    sint8 offset = 4;
    // Played after a successful work; negative for none.
    sint16 ok_sound = -1;
    // Under which a script waits for the result of its call; 0 for none.
    uint32 callback_id = 0;
    uint8 flags = 0;
    // Key bound to the tool: 0 none, 1 marks a toolbar placeholder.
    uint16 command_key = 0;

    // Played when a tool reports an error; negative for none.
    static sint16 failure_sound;
    // The text buffer all tools build their tooltips in.
    static char toolstr[1024];

    // All general tools: entry n is the tool of number n (0 the query tool, the tool every
    // company starts with) once init_menu ran; the registries' builder tools and the menu's own
    // copies follow.
    static vector_tpl<tool_t*> general_tool;
    // Simple and dialog tools by number (simple 27 is an empty slot), then the menu's copies.
    static vector_tpl<tool_t*> simple_tool;
    static vector_tpl<tool_t*> dialog_tool;
    // The toolbar separator (never selected).
    static tool_t* dummy;
    // The tools bound to a key, sorted by compare_tool.
    static vector_tpl<tool_t*> char_to_tool;
    // The toolbars; after read_menu entry 0 is the main menu.
    static vector_tpl<toolbar_t*> toolbar_tool;

    // Puts one object of every general tool number in front of general_tool and fills
    // simple_tool and dialog_tool (null in the empty slot); runs before the pak files are
    // loaded. Again without exit_menu it does nothing.
    static void init_menu();
    // Reads pak_folder + "config/menuconf.tab" (fatal when an entry names the main menu): the settings of the
    // numbered tools, char_to_tool and the toolbars.
    static void read_menu(const std::string& pak_folder);
    // read_menu on a file already read; the text of the fatal error, else null. The toolbars
    // read up to an error stay, with the last-used toolbar listed last.
    static const char* read_menu_entries(tabfileobj_t& menuconf);
    // Deletes the objects init_menu and read_menu made and every toolbar; the registries'
    // builder tools stay in general_tool, owned by their descriptors.
    static void exit_menu();
    // Rebuilds the toolbars after the available tools changed.
    static void update_toolbars();
    // The waytype a parameter gives by number; invalid_wt for none or a number no waytype has
    // room for (parameters arrive from the network).
    static waytype_t waytype_param(const char* param);
};

class obj_desc_timelined_t;

// The key code of a key text of the menu configuration; 0xFFFF for a text no key gives.
uint16 str_to_key(const char* text);
// For a general tool id and a parameter naming a way, bridge, tunnel, way object, sign or
// building: that descriptor and its builder tool; both unchanged when there is none.
void general_tool_get_desc_builder(uint16 id, const char* param, const obj_desc_timelined_t*& desc,
                                   tool_t*& builder);
// Whether a tool that builds a dated descriptor is on sale in month time (year * 12 + month, low
// 16 bits; 0 for no timeline); true for every other tool and for a descriptor not found.
bool check_tool_availability(const tool_t* tool, uint64 time);
// Orders tools by key, the two cases of a letter together, the upper case first.
bool compare_tool(const tool_t* a, const tool_t* b);

// A new tool of that id (the caller owns it), or null, logged, for an id no tool has.
tool_t* create_tool(int id);
// A new tool of that number of its kind, or null, logged, for a number outside the table.
tool_t* create_general_tool(int number);
tool_t* create_simple_tool(int number);
tool_t* create_dialog_tool(int number);
