// The tools that act on one clicked ground without building: the query tool opens what lies
// there, the schedule tools add the ground to the schedule being edited, and the reservation
// tool frees track and road reservations. Clearing a train's reservation walks every way of
// the track's way type once.
#pragma once

#include "jortool.h"

class grund_t;
class schedule_t;

class tool_query_t : public tool_t {
public:
    tool_query_t() : tool_t(uint16(int(TOOL_QUERY) | int(GENERAL_TOOL))) {}
    const char* get_tooltip(const player_t*) const override;
    // Opens the information windows of the stop, label, objects and ground at pos; with
    // env_t::single_info only the first (from the ground up with Ctrl).
    const char* work(player_t* player, koord3d pos) override;
    bool is_work_network_save() const override { return true; }
};

// The schedule editor hands over the schedule it edits; the parameter text never names one.
class tool_schedule_aux_t : public tool_t {
public:
    explicit tool_schedule_aux_t(uint16 id) : tool_t(id) {}
    // Adds the ground at pos; the schedule's refusal text or an owner refusal, else null.
    const char* work(player_t* player, koord3d pos) override;
    bool is_work_network_save() const override { return true; }

    // The schedule being edited, or null: a tool from a script, the menu or the network finds
    // none and does nothing.
    schedule_t* schedule = nullptr;

protected:
    // Enters the ground into the schedule.
    virtual void enter(schedule_t* s, const grund_t* gr) const = 0;
};

class tool_schedule_add_t : public tool_schedule_aux_t {
public:
    tool_schedule_add_t() : tool_schedule_aux_t(uint16(int(TOOL_SCHEDULE_ADD) | int(GENERAL_TOOL))) {}

protected:
    void enter(schedule_t* s, const grund_t* gr) const override;
};

class tool_schedule_ins_t : public tool_schedule_aux_t {
public:
    tool_schedule_ins_t() : tool_schedule_aux_t(uint16(int(TOOL_SCHEDULE_INS) | int(GENERAL_TOOL))) {}

protected:
    void enter(schedule_t* s, const grund_t* gr) const override;
};

class tool_clear_reservation_t : public tool_t {
public:
    tool_clear_reservation_t() : tool_t(uint16(int(TOOL_CLEAR_RESERVATION) | int(GENERAL_TOOL))) {}
    const char* get_tooltip(const player_t*) const override;
    // Shows reservations while selected (only for the local user).
    bool init(player_t*) override;
    bool exit(player_t*) override;
    // Frees the reservations of the train on the clicked track, or of the clicked road.
    const char* work(player_t* player, koord3d pos) override;
};
