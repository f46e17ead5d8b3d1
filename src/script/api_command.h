// The values by which script methods act on the world: each names one tool call (an init, or a
// work at one or two positions) that its push checks and runs for the script's company.
#pragma once

#include "dataobj/koord3d.h"
#include "jortypes.h"
#include "script/api_param.h"
#include "squirrel/squirrel.h"
#include "utils/plainstring.h"

class player_t;
class tool_t;

namespace script_api {

class call_tool_base_t {
public:
    // an existing tool (not owned)
    call_tool_base_t(tool_t* tool, player_t* player) : tool(tool), player(player) {}
    // a tool made by id for this call; the text is copied
    call_tool_base_t(uint16 tool_id, const char* param, uint8 flags, player_t* player)
        : tool_id(tool_id), default_param(param), flags(flags), player(player) {}
    // an error value: runs nothing, its push raises the text
    explicit call_tool_base_t(const char* error) : error(error) {}

    // A new tool for tool_id carrying the value's parameter and flags; null for unknown ids.
    tool_t* create_tool() const;

    tool_t* tool = nullptr;
    uint16 tool_id = 0;
    plainstring default_param;
    uint8 flags = 0;
    player_t* player = nullptr;
    const char* error = nullptr;
};

// A tool whose init does its whole job.
class call_tool_init : public call_tool_base_t {
public:
    using call_tool_base_t::call_tool_base_t;
    // For methods that answer null: the script receives null instead of the init's result, in a
    // local game and after the network command alike.
    bool answers_null = false;
};

// A tool's work at start, or a first click at start and a second at end.
class call_tool_work : public call_tool_base_t {
public:
    call_tool_work(tool_t* tool, player_t* player, koord3d start)
        : call_tool_base_t(tool, player), start(start) {}
    call_tool_work(tool_t* tool, player_t* player, koord3d start, koord3d end)
        : call_tool_base_t(tool, player), start(start), end(end), twoclick(true) {}
    call_tool_work(uint16 tool_id, const char* param, uint8 flags, player_t* player, koord3d start)
        : call_tool_base_t(tool_id, param, flags, player), start(start) {}
    call_tool_work(uint16 tool_id, const char* param, uint8 flags, player_t* player, koord3d start,
                   koord3d end)
        : call_tool_base_t(tool_id, param, flags, player), start(start), end(end), twoclick(true) {}
    explicit call_tool_work(const char* error) : call_tool_base_t(error) {}

    koord3d start = koord3d::invalid;
    koord3d end = koord3d::invalid;
    bool twoclick = false;
};

// The native object of a "command_x" instance: its tool and the parameter of its last work.
struct my_tool_t {
    tool_t* tool = nullptr;
    plainstring default_param;
};

// Release hook of instances carrying a native T: deletes it.
template <class T>
SQInteger command_release_hook(SQUserPointer up, SQInteger) {
    delete static_cast<T*>(up);
    return 1;
}
template <>
SQInteger command_release_hook<my_tool_t>(SQUserPointer up, SQInteger);

// Rename values: "%c%s,%s" with the position, or "%c%u,%s" with the id.
call_tool_init command_rename(player_t* player, char kind, koord3d pos, const char* name);
call_tool_init command_rename(player_t* player, char kind, uint32 id, const char* name);

// Pushing runs the tool: one value pushed (1), the VM's suspension, or a raised error.
template <>
struct param<call_tool_init> {
    static SQInteger push(HSQUIRRELVM vm, const call_tool_init& v);
    static const char* typemask() { return "."; }
    static const char* squirrel_type() { return "string"; }
};
template <>
struct param<call_tool_work> {
    static SQInteger push(HSQUIRRELVM vm, const call_tool_work& v);
    static const char* typemask() { return "."; }
    static const char* squirrel_type() { return "string"; }
};

// The tool of a "command_x" instance; null for anything else.
template <>
struct param<tool_t*> {
    static tool_t* get(HSQUIRRELVM vm, SQInteger index);
    // The type tag of "command_x".
    static SQUserPointer tag();
    static const char* typemask() { return "x"; }
    static const char* squirrel_type() { return "command_x"; }
};

} // namespace script_api
