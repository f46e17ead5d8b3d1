// The ordered list of places a convoy or line visits (stops, waypoints, depots) with the entry it
// heads for; one kind per waytype decides which tiles may be entries. At most 254 entries.
#pragma once

#include "dataobj/koord3d.h"
#include "halthandle_t.h"
#include "jortypes.h"
#include "tpl/minivec_tpl.h"

class cbuffer_t;
class grund_t;
class karte_t;
class loadsave_t;
class player_t;

struct schedule_entry_t {
    koord3d pos = koord3d(-1, -1, -1);
    // Load in percent the convoy waits for; 0: leave when loading is done.
    uint8 minimum_loading = 0;
    // Longest wait: a month's ticks shifted right by 16 minus this; 0: no limit.
    sint8 waiting_time_shift = 0;
    // 0 none, 1 wait here to be coupled, 2 look here for a convoy to couple with.
    uint8 coupling_point = 0;
    bool operator==(const schedule_entry_t& o) const {
        return pos == o.pos && minimum_loading == o.minimum_loading &&
               waiting_time_shift == o.waiting_time_shift && coupling_point == o.coupling_point;
    }
};

class schedule_t {
public:
    enum schedule_type {
        schedule = 0,
        truck_schedule = 1,
        train_schedule = 2,
        ship_schedule = 3,
        airplane_schedule = 4,
        monorail_schedule = 5,
        tram_schedule = 6,
        maglev_schedule = 7,
        narrowgauge_schedule = 8
    };
    // The most entries a schedule holds.
    static constexpr uint8 MAX_ENTRIES = 254;
    // Returned wherever an entry is asked of an empty schedule.
    static const schedule_entry_t dummy_entry;

    // Translation key shown when a tile may not be an entry.
    virtual const char* get_error_msg() const = 0;
    virtual schedule_type get_type() const = 0;
    virtual waytype_t get_waytype() const = 0;
    virtual ~schedule_t() = default;
    // A new schedule of the same kind holding a copy of this one.
    virtual schedule_t* copy() = 0;

    bool empty() const { return entries.empty(); }
    uint8 get_count() const { return entries.get_count(); }
    uint8 get_current_stop() const { return current_stop; }
    const schedule_entry_t& get_current_entry() const {
        return current_stop < entries.get_count() ? entries[current_stop] : dummy_entry;
    }
    const schedule_entry_t& get_entry(uint8 i) const {
        return i < entries.get_count() ? entries[i] : dummy_entry;
    }
    minivec_tpl<schedule_entry_t>& get_entries() { return entries; }
    // Sets the current entry, cut to the last one.
    void set_current_stop(uint8 n) {
        current_stop = n;
        make_current_stop_valid();
    }
    // Heads for the next entry, wrapping after the last.
    void advance() {
        if (!entries.empty()) current_stop = (uint8)((current_stop + 1) % entries.get_count());
    }
    bool is_editing_finished() const { return editing_finished; }
    void finish_editing() { editing_finished = true; }
    void start_editing() { editing_finished = false; }

    // Whether the ground may be an entry of this kind of schedule.
    bool is_stop_allowed(const grund_t* gr) const;
    // Inserts an entry for the ground before the current entry; false (with a news window) when
    // full or not allowed.
    bool insert(const grund_t* gr, uint8 minimum_loading = 0, uint8 waiting_time_shift = 0,
                uint8 coupling_point = 0);
    // Appends an entry for the ground; false (with a news window) when full or not allowed.
    bool append(const grund_t* gr, uint8 minimum_loading = 0, uint8 waiting_time_shift = 0,
                uint8 coupling_point = 0);
    // Removes the current entry; the next one becomes current.
    bool remove();
    // Removes entries repeating the one before them (cyclically) and invalid ones.
    void cleanup();
    // Makes this schedule a copy of src (entries, current entry, editing flag).
    void copy_from(const schedule_t* src);
    // The entry after the current one, wrapping.
    const schedule_entry_t& get_next_entry() const;
    // The first stop after the current entry that the player may use, other than halt.
    halthandle_t get_next_halt(player_t* player, halthandle_t halt) const;
    // The nearest stop before the current entry that the player may use.
    halthandle_t get_prev_halt(player_t* player) const;
    void rotate90(sint16 y_size);
    // The "fahrplan_t" record.
    void rdwr(loadsave_t* file);

    // ---- text form and comparison (schedule_text.cc)
    // Appends the text form "current|type|" then "x,y,z,load,shift,coupling|" per entry.
    void sprintf_schedule(cbuffer_t& buf) const;
    // Replaces entries and current entry by those of a text; false (logged) on malformed text, on
    // another schedule type or past MAX_ENTRIES entries. The current entry is kept in range.
    bool sscanf_schedule(const char* text);
    // Same positions in the same order, depot entries of either passed over.
    bool matches(karte_t* welt, const schedule_t* other) const;
    // Same set of stops usable by player, whatever order, repetition, waypoints and depots.
    bool similar(const schedule_t* other, const player_t* player) const;
    // Appends the entries back from the last but one to the second (3 to 126 entries only).
    void add_return_way();
    // Appends an entry's display name; max_chars > 0 shortens it, else load and position are added.
    static void gimme_stop_name(cbuffer_t& buf, karte_t* welt, const player_t* player,
                                const schedule_entry_t& entry, int max_chars);

protected:
    schedule_t() = default;
    // 0 for an empty schedule, the last entry when at or past the count.
    void make_current_stop_valid() {
        const uint8 n = entries.get_count();
        if (n == 0) {
            current_stop = 0;
        } else if (current_stop >= n) {
            current_stop = (uint8)(n - 1);
        }
    }

private:
    // Opens a self-closing news window with the translated text.
    static void news(const char* text);

    bool editing_finished = false;
    uint8 current_stop = 0;
    minivec_tpl<schedule_entry_t> entries;
};

template <class K, schedule_t::schedule_type T, waytype_t W>
class schedule_kind_t : public schedule_t {
public:
    schedule_type get_type() const override { return T; }
    waytype_t get_waytype() const override { return W; }
    schedule_t* copy() override {
        K* s = new K();
        s->copy_from(this);
        return s;
    }
};

class truck_schedule_t : public schedule_kind_t<truck_schedule_t, schedule_t::truck_schedule, road_wt> {
public:
    const char* get_error_msg() const override { return "Autohalt muss auf\nStrasse liegen!\n"; }
};

class train_schedule_t : public schedule_kind_t<train_schedule_t, schedule_t::train_schedule, track_wt> {
public:
    const char* get_error_msg() const override { return "Zughalt muss auf\nSchiene liegen!\n"; }
};

class tram_schedule_t : public train_schedule_t {
public:
    schedule_type get_type() const override { return tram_schedule; }
    waytype_t get_waytype() const override { return tram_wt; }
    schedule_t* copy() override {
        tram_schedule_t* s = new tram_schedule_t();
        s->copy_from(this);
        return s;
    }
};

class ship_schedule_t : public schedule_kind_t<ship_schedule_t, schedule_t::ship_schedule, water_wt> {
public:
    const char* get_error_msg() const override { return "Schiffhalt muss im\nWasser liegen!\n"; }
};

class airplane_schedule_t
    : public schedule_kind_t<airplane_schedule_t, schedule_t::airplane_schedule, air_wt> {
public:
    const char* get_error_msg() const override { return "Flugzeughalt muss auf\nRunway liegen!\n"; }
};

class monorail_schedule_t
    : public schedule_kind_t<monorail_schedule_t, schedule_t::monorail_schedule, monorail_wt> {
public:
    const char* get_error_msg() const override { return "Monorailhalt muss auf\nMonorail liegen!\n"; }
};

class maglev_schedule_t : public schedule_kind_t<maglev_schedule_t, schedule_t::maglev_schedule, maglev_wt> {
public:
    const char* get_error_msg() const override { return "Maglevhalt muss auf\nMaglevschiene liegen!\n"; }
};

class narrowgauge_schedule_t
    : public schedule_kind_t<narrowgauge_schedule_t, schedule_t::narrowgauge_schedule, narrowgauge_wt> {
public:
    const char* get_error_msg() const override { return "On narrowgauge track only!\n"; }
};
