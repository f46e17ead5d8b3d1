// The vehicle slots of a convoy: the front slot lives in the convoy itself, so the frame step
// reaches the front vehicle without reading a block of its own; the others lie in one array.
// There is always a front slot; every index is bounds checked.
#pragma once

#include "tpl/array_tpl.h"
#include "jortypes.h"

class vehicle_t;

class convoi_slots_t {
public:
    // n empty slots, at least the front one.
    explicit convoi_slots_t(uint32 n) : rest(n > 1 ? n - 1 : 0, nullptr) {}
    convoi_slots_t(const convoi_slots_t&) = delete;
    convoi_slots_t& operator=(const convoi_slots_t&) = delete;

    vehicle_t*& operator[](uint32 i) { return i == 0 ? front : rest[i - 1]; }
    vehicle_t* operator[](uint32 i) const { return i == 0 ? front : rest[i - 1]; }
    uint32 get_count() const { return rest.get_count() + 1; }
    // Grows to n slots, the added ones set to value; a smaller n changes nothing.
    void resize(uint32 n, vehicle_t* value) {
        if (n > get_count()) rest.resize(n - 1, value);
    }

private:
    vehicle_t* front = nullptr;
    array_tpl<vehicle_t*> rest;
};
