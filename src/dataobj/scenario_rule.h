// One rule of a scenario: a tool forbidden for a company (15: all) and a way type (-1: all),
// everywhere or inside a box of tiles with a height range and an error text.
// Rules order by their key (type, company, tool, way type) only, so a sorted list bisects by key.
#pragma once

#include "dataobj/koord.h"
#include "dataobj/koord3d.h"
#include "jortypes.h"
#include "utils/plainstring.h"

class loadsave_t;

class scenario_rule_t {
public:
    enum forbid_type : uint8 { forbid_tool = 1, forbid_tool_rect = 2 };

    // A whole-tool rule (no box, every height).
    scenario_rule_t(forbid_type type, uint8 player_nr, uint16 toolnr, sint16 waytype)
        : type(type), player_nr(player_nr), toolnr(toolnr), waytype(waytype) {}
    // A box rule; the corners and heights are normalised.
    scenario_rule_t(uint8 player_nr, uint16 toolnr, sint16 waytype, koord a, koord b, sint8 h1 = -128,
                    sint8 h2 = 127);
    scenario_rule_t(const scenario_rule_t&) = default;
    scenario_rule_t& operator=(const scenario_rule_t&) = default;

    // Orders by key: type, company, tool (unsigned), way type (signed).
    bool operator<(const scenario_rule_t& o) const { return key_compare(o) < 0; }
    // Same key and, for boxes, the same corners and heights; error texts are not compared.
    bool operator==(const scenario_rule_t& o) const;
    bool same_key(const scenario_rule_t& o) const { return key_compare(o) == 0; }
    // Difference of the companies, else the tools, else the way types (rules of one type).
    int compare(const scenario_rule_t& o) const;
    int key_compare(const scenario_rule_t& o) const { return type != o.type ? type - o.type : compare(o); }
    // The key as one number of the same order, for bisecting without a rule at hand.
    static uint64 key_of(uint8 type, uint8 player_nr, uint16 toolnr, sint16 waytype) {
        return (uint64)type << 40 | (uint64)player_nr << 32 | (uint64)toolnr << 16 |
               (uint16)((uint16)waytype ^ 0x8000u);
    }
    uint64 key() const { return key_of(type, player_nr, toolnr, waytype); }
    bool contains(koord3d pos) const {
        return pos_nw.x <= pos.x && pos.x <= pos_se.x && pos_nw.y <= pos.y && pos.y <= pos_se.y &&
               hmin <= pos.z && pos.z <= hmax;
    }

    // Writes or reads the rule; a read one with a bad type or company is refused on the stream,
    // and its corners and heights are normalised.
    void rdwr(loadsave_t* file);
    // Turns the box with the map so that it covers the same tiles.
    void rotate90(sint16 y_size);

    uint8 type = forbid_tool;
    uint8 player_nr = 15;
    uint16 toolnr = 0;
    sint16 waytype = -1;
    koord pos_nw = koord::invalid;
    koord pos_se = koord::invalid;
    sint8 hmin = -128;
    sint8 hmax = 127;
    plainstring error;

    // The fewest bytes a rule takes in a binary stream.
    static constexpr uint32 MIN_BYTES = 18;

private:
    void normalise();
};
