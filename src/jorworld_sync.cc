// The world's sync lists: the objects the frame clock steps, in slot order, each in the frames it
// is due in. Most objects sleep through most frames, so a frame visits only the due ones.
#include <algorithm>
#include <iterator>

#include "jordebug.h"
#include "jorworld.h"

void karte_t::sync_list_t::queue_slot(uint32 i) {
    if (++last_id == 0) last_id = 1;
    entry_id[i] = last_id;
    queue.push_back({absolute(wake[i]), i, last_id});
    std::push_heap(queue.begin(), queue.end(), later);
}

void karte_t::sync_list_t::requeue_all() {
    queue.clear();
    awake.clear();
    next_awake.clear();
    for (uint32 i = 0; i < list.size(); i++) {
        if (++last_id == 0) last_id = 1;
        entry_id[i] = last_id;
        queue.push_back({absolute(wake[i]), i, last_id});
    }
    std::make_heap(queue.begin(), queue.end(), later);
}

void karte_t::sync_list_t::add(sync_steppable* obj) {
    if (sync_step_running) dbg->fatal("karte_t::sync_list_t::add()", "!sync_step_running");
    list.push_back(obj);
    wake.push_back(clock);
    entry_id.push_back(0);
    // Room for the stale entries between compactions and for a frame's due slots, so that the
    // frames themselves allocate nothing.
    const size_t n = list.size();
    if (queue.capacity() < 3 * n + 64) queue.reserve(6 * n + 128);
    if (due_slots.capacity() < n) {
        due_slots.reserve(2 * n);
        awake.reserve(2 * n);
        next_awake.reserve(2 * n);
    }
    queue_slot((uint32)list.size() - 1);
}

void karte_t::sync_list_t::remove(sync_steppable* obj) {
    if (sync_step_running) {
        if (obj == currently_deleting) return;
        dbg->fatal("karte_t::sync_list_t::remove()", "removing another object during its step");
    }
    // Sleepers remember their slot, which the removal moves.
    wake_all();
    for (uint32 i = 0; i < list.size(); i++) {
        if (list[i] == obj) {
            list.erase(list.begin() + i);
            wake.erase(wake.begin() + i);
            entry_id.pop_back();
            requeue_all();
            return;
        }
    }
}

void karte_t::sync_list_t::clear() {
    list.clear();
    wake.clear();
    entry_id.clear();
    queue.clear();
    awake.clear();
    next_awake.clear();
    due_slots.clear();
    currently_deleting = nullptr;
    sync_step_running = false;
    any_asleep = false;
}

void karte_t::sync_list_t::wake_all() {
    if (!any_asleep || sync_step_running) return;
    for (uint32 i = 0; i < list.size(); i++) {
        if ((sint32)(wake[i] - clock) > 0) list[i]->sync_wake();
        wake[i] = clock;
    }
    any_asleep = false;
    requeue_all();
}

void karte_t::sync_list_t::wake_slot(uint32 i) {
    if (i >= list.size()) return;
    wake[i] = clock + frame_delta;
    queue_slot(i);
    // Woken ahead of the step's place, it steps in this frame.
    if (sync_step_running && i > stepping_index) {
        const auto rest = due_slots.begin() + due_pos + 1;
        const auto at = std::lower_bound(rest, due_slots.end(), i);
        if (at == due_slots.end() || *at != i) due_slots.insert(at, i);
    }
}

void karte_t::sync_list_t::sync_step(uint32 delta_t, bool may_sleep) {
    // Sleepers make up their skipped frames as frames of one length.
    if (delta_t != last_delta) {
        wake_all();
        last_delta = delta_t;
    }
    sync_step_running = true;
    sleep_allowed = may_sleep;
    frame_delta = delta_t;
    currently_deleting = nullptr;
    const uint32 end = clock + delta_t;
    const uint64 end_abs = clock_abs + delta_t;
    // Nothing is added during the step and only a pop takes one away, so the storage stays put
    // and the count changes only where an object leaves: plain arrays spare the index checks.
    sync_steppable** const objs = list.data();
    uint32* const wakes = wake.data();
    uint32 count = (uint32)list.size();

    // The due slots: the sleepers whose time came, merged with the slots awake since the last
    // frame (both ascending, and a slot stands in at most one of them).
    due_slots.clear();
    while (!queue.empty() && queue.front().at <= end_abs) {
        const due_entry_t e = queue.front();
        std::pop_heap(queue.begin(), queue.end(), later);
        queue.pop_back();
        if (e.slot < count && entry_id[e.slot] == e.id) due_slots.push_back(e.slot);
    }
    std::sort(due_slots.begin(), due_slots.end());
    size_t a = 0;
    for (const uint32 s : awake) {
        if (s < count && entry_id[s] == 0) awake[a++] = s;
    }
    awake.resize(a);
    if (due_slots.empty()) {
        std::swap(due_slots, awake);
    } else {
        next_awake.clear();
        std::merge(due_slots.begin(), due_slots.end(), awake.begin(), awake.end(),
                   std::back_inserter(next_awake));
        std::swap(due_slots, next_awake);
    }
    next_awake.clear();

    // Whether the object at i steps in this frame.
    const auto due = [&](uint32 i) { return (sint32)(wakes[i] - end) <= 0; };
    bool fell_asleep = false;
    // The objects lie scattered over the heap: the first three lines of each (a convoy's frame
    // and world step fields) are asked for twelve due objects ahead, and what it reads through
    // its first pointer (its hint) six ahead, once its own line is in. The first twelve are
    // asked for at once, so that their misses overlap (a frame has few due objects).
    constexpr uint32 ahead_objects = 12, ahead_hints = 6;
    const auto ask_object = [&](uint32 k) {
        if (k >= due_slots.size() || due_slots[k] >= count) return;
        const char* ahead = reinterpret_cast<const char*>(objs[due_slots[k]]);
        __builtin_prefetch(ahead - 64);
        __builtin_prefetch(ahead);
        __builtin_prefetch(ahead + 64);
        __builtin_prefetch(ahead + 128);
    };
    for (uint32 k = 0; k < ahead_objects; k++) ask_object(k);
    for (due_pos = 0; due_pos < due_slots.size(); due_pos++) {
        const uint32 i = due_slots[due_pos];
        // Ascending, and past the count only where the last objects left.
        if (i >= count) break;
        ask_object(due_pos + ahead_objects);
        if (due_pos + ahead_hints < due_slots.size() && due_slots[due_pos + ahead_hints] < count) {
            const sync_steppable* h = objs[due_slots[due_pos + ahead_hints]];
            if (const char* hint = static_cast<const char*>(h->get_sync_prefetch())) {
                __builtin_prefetch(hint);
                __builtin_prefetch(hint + 64);
            }
        }
        sync_steppable* ss = objs[i];
        stepping_index = i;
        const sync_result r = ss->sync_step(delta_t);
        if (r == SYNC_SLEEP) {
            wakes[i] = end + ss->get_sync_sleep();
            fell_asleep = true;
            queue_slot(i);
            continue;
        }
        if (r != SYNC_DELETE && r != SYNC_REMOVE) {
            wakes[i] = end;
            entry_id[i] = 0;
            next_awake.push_back(i);
            continue;
        }
        if (r == SYNC_DELETE) {
            currently_deleting = ss;
            delete ss;
            currently_deleting = nullptr;
        }
        sync_steppable* last = list.back();
        list.pop_back();
        const uint32 last_wake = wake.back();
        wake.pop_back();
        entry_id.pop_back();
        count = (uint32)list.size();
        if (i < count) {
            objs[i] = last;
            wakes[i] = last_wake;
            // The moved object misses this frame (a sleeping one as well, even if it was due).
            last->sync_skip(delta_t);
            if (!due(i)) wakes[i] = last_wake + delta_t;
            queue_slot(i);
        }
    }
    std::swap(awake, next_awake);
    any_asleep |= fell_asleep;
    clock = end;
    clock_abs = end_abs;
    frame_delta = 0;
    sync_step_running = false;
    // Stale entries pile up only where slots are woken again and again: dropped now and then.
    if (queue.size() > 2 * (size_t)count + 64) requeue_all();
}
