// The sync list against a plain model that visits every slot in every frame: the same objects,
// steps, skips and wakes in the same order, whatever sleeps, leaves, wakes others or is added.
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "jorworld.h"

namespace {

// What a list offers the objects it steps.
struct list_api_t {
    std::function<void(uint32)> wake_slot;
    std::function<uint32()> stepping_index;
    std::function<uint32()> count;
    std::function<void(sync_steppable*)> remove;
};

// The plain frame: every slot looked at in every frame, a leaver's place taken by the last.
class model_list_t {
public:
    std::vector<sync_steppable*> list;
    std::vector<uint32> wake;
    uint32 clock = 0, frame_delta = 0, last_delta = 0, stepping = 0;
    bool running = false, any_asleep = false;
    sync_steppable* deleting = nullptr;

    void add(sync_steppable* o) {
        list.push_back(o);
        wake.push_back(clock);
    }
    void remove(sync_steppable* o) {
        if (running) {
            ASSERT_EQ(o, deleting);
            return;
        }
        wake_all();
        for (size_t i = 0; i < list.size(); i++) {
            if (list[i] != o) continue;
            list.erase(list.begin() + (std::ptrdiff_t)i);
            wake.erase(wake.begin() + (std::ptrdiff_t)i);
            return;
        }
    }
    void wake_all() {
        if (!any_asleep || running) return;
        for (size_t i = 0; i < list.size(); i++) {
            if ((sint32)(wake[i] - clock) > 0) list[i]->sync_wake();
            wake[i] = clock;
        }
        any_asleep = false;
    }
    void wake_slot(uint32 i) {
        if (i < list.size()) wake[i] = clock + frame_delta;
    }
    void step(uint32 delta_t) {
        if (delta_t != last_delta) {
            wake_all();
            last_delta = delta_t;
        }
        running = true;
        frame_delta = delta_t;
        const uint32 end = clock + delta_t;
        const auto due = [&](size_t i) { return (sint32)(wake[i] - end) <= 0; };
        for (size_t i = 0; i < list.size(); i++) {
            if (!due(i)) continue;
            sync_steppable* ss = list[i];
            stepping = (uint32)i;
            const sync_result r = ss->sync_step(delta_t);
            if (r == SYNC_SLEEP) {
                wake[i] = end + ss->get_sync_sleep();
                any_asleep = true;
                continue;
            }
            if (r != SYNC_DELETE && r != SYNC_REMOVE) {
                wake[i] = end;
                continue;
            }
            if (r == SYNC_DELETE) {
                deleting = ss;
                delete ss;
                deleting = nullptr;
            }
            sync_steppable* last = list.back();
            const uint32 last_wake = wake.back();
            list.pop_back();
            wake.pop_back();
            if (i < list.size()) {
                list[i] = last;
                wake[i] = last_wake;
                last->sync_skip(delta_t);
                if (!due(i)) wake[i] = last_wake + delta_t;
            }
        }
        clock = end;
        frame_delta = 0;
        running = false;
    }
};

// An object whose every step draws its answer from its own generator: most stay or sleep a
// while, some leave, some wake another slot (ahead of the step's place or behind it).
class scripted_t : public sync_steppable {
public:
    scripted_t(int tag, std::string& log, const list_api_t& api, std::set<scripted_t*>& alive)
        : tag(tag), log(log), api(api), alive(alive), rng((uint32)tag * 7919u + 1) {
        alive.insert(this);
    }
    ~scripted_t() override {
        alive.erase(this);
        if (in_list) api.remove(this);
    }
    sync_result sync_step(uint32 delta_t) override {
        log += "s" + std::to_string(tag) + "@" + std::to_string(api.stepping_index()) + "/" +
               std::to_string(delta_t) + " ";
        const uint32 roll = rng() % 100;
        // Some slot near its own, ahead, behind or itself.
        if (roll < 12) api.wake_slot((api.stepping_index() + api.count() * 2 + rng() % 17 - 8) % api.count());
        if (roll < 45) return SYNC_OK;
        if (roll < 98) {
            sleep = 1 + rng() % 300;
            return SYNC_SLEEP;
        }
        if (roll < 99) return SYNC_DELETE;
        in_list = false;
        return SYNC_REMOVE;
    }
    uint32 get_sync_sleep() const override { return sleep; }
    void sync_wake() override { log += "w" + std::to_string(tag) + " "; }
    void sync_skip(uint32 delta_t) override {
        log += "k" + std::to_string(tag) + "/" + std::to_string(delta_t) + " ";
    }

    int tag;
    std::string& log;
    const list_api_t& api;
    std::set<scripted_t*>& alive;
    std::mt19937 rng;
    uint32 sleep = 0;
    bool in_list = true;
};

// Runs the same scenario on a list: frames of two lengths with adds, removals, wakes of all and
// of single slots between them. Returns the log of everything the objects were asked to do.
template <class Add, class Remove, class Step, class WakeAll, class WakeSlot, class Count, class At>
std::string run_scenario(uint32 seed, const list_api_t& api, Add add, Remove remove, Step step,
                         WakeAll wake_all, WakeSlot wake_slot, Count count, At at) {
    std::string log;
    std::set<scripted_t*> alive;
    std::mt19937 rng(seed);
    int next_tag = 0;
    for (; next_tag < 70; next_tag++) add(new scripted_t(next_tag, log, api, alive));
    uint32 delta = 20;
    for (int frame = 0; frame < 1500; frame++) {
        if (rng() % 4 == 0) add(new scripted_t(next_tag++, log, api, alive));
        const uint32 roll = rng() % 100;
        if (roll < 4 && count() > 0) {
            auto* o = static_cast<scripted_t*>(at(rng() % count()));
            o->in_list = false;
            remove(o);
        } else if (roll < 14) {
            wake_all();
        } else if (roll < 16) {
            delta = delta == 20 ? 10 : 20;
        } else if (roll < 20 && count() > 0) {
            wake_slot(rng() % count());
        }
        step(delta);
        log += "| ";
    }
    // Everything not deleted by the list is deleted here, out of the list first.
    while (count() > 0) {
        auto* o = static_cast<scripted_t*>(at(count() - 1));
        o->in_list = false;
        remove(o);
    }
    while (!alive.empty()) delete *alive.begin();
    return log;
}

TEST(sync_list_test, StepsSkipsAndWakesAsAListThatVisitsEverySlot) {
    for (uint32 seed : {1u, 2u, 3u, 4711u}) {
        model_list_t model;
        list_api_t model_api{[&](uint32 i) { model.wake_slot(i); }, [&] { return model.stepping; },
                             [&] { return (uint32)model.list.size(); },
                             [&](sync_steppable* o) { model.remove(o); }};
        const std::string expected = run_scenario(
            seed, model_api, [&](sync_steppable* o) { model.add(o); },
            [&](sync_steppable* o) { model.remove(o); }, [&](uint32 d) { model.step(d); },
            [&] { model.wake_all(); }, [&](uint32 i) { model.wake_slot(i); },
            [&] { return (uint32)model.list.size(); }, [&](uint32 i) { return model.list[i]; });

        karte_t::sync_list_t list;
        list_api_t api{[&](uint32 i) { list.wake_slot(i); }, [&] { return list.get_stepping_index(); },
                       [&] { return list.get_count(); }, [&](sync_steppable* o) { list.remove(o); }};
        const std::string got = run_scenario(
            seed, api, [&](sync_steppable* o) { list.add(o); }, [&](sync_steppable* o) { list.remove(o); },
            [&](uint32 d) { list.sync_step(d); }, [&] { list.wake_all(); },
            [&](uint32 i) { list.wake_slot(i); }, [&] { return list.get_count(); },
            [&](uint32 i) { return list[i]; });

        // The first difference, with some context, rather than two long strings.
        size_t diff = 0;
        while (diff < expected.size() && diff < got.size() && expected[diff] == got[diff]) diff++;
        const size_t from = diff > 200 ? diff - 200 : 0;
        EXPECT_EQ(got.size(), expected.size()) << "seed " << seed;
        EXPECT_EQ(got.substr(from, 400), expected.substr(from, 400)) << "seed " << seed << " at " << diff;
        EXPECT_GT(expected.size(), 100000u);
    }
}

} // namespace
