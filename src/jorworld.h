// The world: the map squares with grid and water heights, the registries of convoys, factories,
// attractions, cities and labels, the sixteen company slots, the frame clock (sync_step) and
// the step clock (step) with months and years, tool calls and the main loop. One world per
// program run. Map lookups are inline and cost a bounds check and an index; a step costs
// nothing per tile except the season sweep, which visits a bounded slice of squares.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "convoihandle_t.h"
#include "dataobj/koord.h"
#include "dataobj/koord3d.h"
#include "dataobj/loadsave.h"
#include "dataobj/records.h"
#include "dataobj/scenario.h"
#include "dataobj/ribi.h"
#include "dataobj/settings.h"
#include "descriptor/ground_desc_world.h"
#include "jorfab_rest_slot.h"
#include "jormesg.h"
#include "jorplan.h"
#include "jortypes.h"
#include "network/checklist.h"
#include "player/jorplay.h"
#include "sync_steppable.h"
#include "tpl/plainstringhashtable_tpl.h"
#include "tpl/slist_tpl.h"
#include "tpl/vector_tpl.h"
#include "tpl/weighted_vector_tpl.h"

class fabrik_t;
class goods_desc_t;
class gebaeude_t;
class grund_t;
class interaction_t;
class main_view_t;
class network_world_command_t;
class stadt_t;
class tool_t;
class viewport_t;
class cbuffer_t;
class way_desc_t;
class zeiger_t;

class rect_t;

class karte_t final : public ground_world_t {
public:
    enum step_mode_t { NORMAL = 0, PAUSE_FLAG = 1, FAST_FORWARD = 2, FIX_RATIO = 4 };

    // Columns of the world statistics.
    enum player_cost {
        WORLD_CITICENS = 0,
        WORLD_GROWTH,
        WORLD_TOWNS,
        WORLD_FACTORIES,
        WORLD_CONVOIS,
        WORLD_CITYCARS,
        WORLD_PAS_RATIO,
        WORLD_PAS_GENERATED,
        WORLD_MAIL_RATIO,
        WORLD_MAIL_GENERATED,
        WORLD_GOODS_RATIO,
        WORLD_TRANSPORTED_GOODS,
        MAX_WORLD_COST
    };
    static constexpr int MAX_WORLD_HISTORY_YEARS = 12;
    static constexpr int MAX_WORLD_HISTORY_MONTHS = 12;

    // Company changes that windows and scripts ask for.
    enum change_player_tool_cmds { new_player = 1, toggle_freeplay = 2, delete_player = 3 };

    // Severity of a pak object missing while loading.
    enum missing_level_t {
        NOT_MISSING = 0,
        MISSING_FACTORY = 1,
        MISSING_VEHICLE = 2,
        MISSING_SIGN = 3,
        MISSING_WAYOBJ = 4,
        MISSING_ERROR = 4,
        MISSING_BRIDGE = 5,
        MISSING_BUILDING = 6,
        MISSING_WAY = 7
    };
    // Objects stepped by the frame clock. Adding while the list is stepped is fatal; an object
    // leaves during its own step by its return value. A frame costs the objects due in it (those
    // stepped in the last frame and the sleepers whose time came), not the sleepers passed over.
    class sync_list_t {
    public:
        void add(sync_steppable* obj);
        // Outside a step: removes the first occurrence keeping the order (waking the sleepers, whose
        // slots move). During a step only the object being deleted may call this (and it does
        // nothing).
        void remove(sync_steppable* obj);
        // Forgets all objects without touching them.
        void clear();
        // Steps every object that is due (a sleeping one skips frames while its sleep lasts); a
        // leaving object's place is taken by the last one, which is then first stepped in the
        // next call. Objects may fall asleep only if may_sleep; a frame of another length than
        // the last wakes them all first.
        void sync_step(uint32 delta_t, bool may_sleep = true);
        // Wakes every sleeping object (before anything reads or draws them whole).
        void wake_all();
        // The object at slot i steps again from the clock's current place on: in this frame if
        // the step has not passed it yet, else in the next.
        void wake_slot(uint32 i);
        // During a step the slot of the object being stepped (or just moved into its place).
        uint32 get_stepping_index() const { return stepping_index; }
        uint32 get_count() const { return (uint32)list.size(); }
        sync_steppable* operator[](uint32 i) const { return list[i]; }
        // Milliseconds stepped so far (wrapping): during a step the time at its start.
        uint32 get_clock() const { return clock; }
        // Length of the frame being stepped, 0 outside a step.
        uint32 get_frame_delta() const { return frame_delta; }
        bool is_stepping() const { return sync_step_running; }
        // Whether objects stepped now may fall asleep.
        bool may_sleep_now() const { return sync_step_running && sleep_allowed; }

    private:
        // A slot's next step at the absolute time at; stale once the slot's entry id moved on.
        struct due_entry_t {
            uint64 at;
            uint32 slot;
            uint32 id;
        };
        // Orders the queue as a min-heap by time.
        static bool later(const due_entry_t& a, const due_entry_t& b) { return a.at > b.at; }
        // Gives slot i a new entry in the queue at its wake time (its older entries go stale).
        void queue_slot(uint32 i);
        // Queues every slot anew from wake (after slots moved or all woke).
        void requeue_all();
        // The absolute time of the wrapping clock time t, near the clock.
        uint64 absolute(uint32 t) const { return clock_abs + (uint64)(sint64)(sint32)(t - clock); }

        // All in std::vector: the queue is a heap of the standard algorithms, the due slots take
        // merges, truncations and ordered inserts, and the frame loop indexes them unchecked.
        std::vector<sync_steppable*> list;
        // Clock time at which each object of list must step next (compared wrapping).
        std::vector<uint32> wake;
        // Per slot: 0 while it stands in awake (due in the next frame), else the id of its entry
        // in queue.
        std::vector<uint32> entry_id;
        // Min-heap by time of the slots not in awake, with stale entries dropped as they come up.
        std::vector<due_entry_t> queue;
        // Ascending slots stepped in the last frame that stay due in the next.
        std::vector<uint32> awake, next_awake;
        // The ascending slots due in the frame being stepped and the place stepped in them.
        std::vector<uint32> due_slots;
        uint32 due_pos = 0;
        uint32 last_id = 0;
        uint64 clock_abs = 0;
        sync_steppable* currently_deleting = nullptr;
        uint32 clock = 0;
        uint32 frame_delta = 0;
        // The length of the last frame stepped: sleepers count their frames by it.
        uint32 last_delta = 0;
        uint32 stepping_index = 0;
        bool sync_step_running = false;
        bool sleep_allowed = false;
        bool any_asleep = false;
    };

    // The single world, null before it is created.
    static karte_t* world;

    // An empty, paused world.
    karte_t();
    ~karte_t();
    karte_t(const karte_t&) = delete;
    karte_t& operator=(const karte_t&) = delete;

    // Frees the map and everything on it; the object stays usable for the next map.
    void destroy();
    bool is_destroying() const { return destroying; }
    // Returns once the memory of every world destroyed before is freed.
    static void wait_for_old_worlds();

    // Replaces the map by w x h empty squares with grid and water heights 0 and resets what
    // belongs with a new map: companies 0 and 1 only, average speeds, frame ring, histories,
    // speed records and the handle tables of convoys, lines and stops (so every machine
    // hands out the same ids); a cursor is made. w and h at most 32766.
    void init_tiles(sint16 w, sint16 h);

    // ---- frame clock and sync lists
    // Advances the frame clock by delta_t ms (at most 10000) when do_sync_step, stepping the
    // eye-candy, smoke and main lists in that order, and with display draws one frame.
    void sync_step(uint32 delta_t, bool do_sync_step, bool display);
    void sync_add(sync_steppable* obj) { sync.add(obj); }
    void sync_remove(sync_steppable* obj) { sync.remove(obj); }
    // Wakes the sleeping objects of the frame clock (see sync_list_t::wake_all).
    void sync_wake_all() { sync.wake_all(); }
    // The object at slot i of the frame clock's list steps again from the clock's place on.
    void sync_wake_slot(uint32 i) { sync.wake_slot(i); }
    void sync_eyecandy_add(sync_steppable* obj) { sync_eyecandy.add(obj); }
    void sync_eyecandy_remove(sync_steppable* obj) { sync_eyecandy.remove(obj); }
    void sync_way_eyecandy_add(sync_steppable* obj) { sync_way_eyecandy.add(obj); }
    void sync_way_eyecandy_remove(sync_steppable* obj) { sync_way_eyecandy.remove(obj); }
    const sync_list_t& get_sync_list() const { return sync; }
    const sync_list_t& get_sync_eyecandy_list() const { return sync_eyecandy; }
    const sync_list_t& get_sync_way_eyecandy_list() const { return sync_way_eyecandy; }

    // ---- main loop and step clock
    // Runs the game until stop() or until the month count reaches quit_month; returns whether
    // the loop was finished by stop().
    bool interactive(uint32 quit_month);
    // One step of game logic.
    void step();
    // Restarts step and frame timing for the current step mode.
    void reset_timer();
    void set_pause(bool pause);
    // Ignored in network games and while paused.
    void set_fast_forward(bool ff);
    // Speed change in sixteenths; in fast forward changes the maximum acceleration instead.
    void change_time_multiplier(sint32 delta);
    // Game speed in sixteenths (16 is normal); the maximum acceleration in fast forward.
    sint32 get_time_multiplier() const;
    void set_time_multiplier(sint32 m) { time_multiplier = (uint32)m; }
    // Ends the main loop; exit_game also quits the program.
    void stop(bool exit_game);
    bool is_loop_finished() const { return finish_loop; }
    // The main loop passed now (a long step shows as a large gap).
    void reset_interaction();
    void set_mouse_rest_time(uint32 t) { mouse_rest_time = t; }
    void set_sound_wait_time(uint32 t) { sound_wait_time = t; }
    uint32 get_sound_wait_time() const { return sound_wait_time; }

    uint8 get_step_mode() const { return step_mode; }
    void set_step_mode(uint8 mode) { step_mode = mode; }
    bool is_paused() const { return (step_mode & PAUSE_FLAG) != 0; }
    bool is_fast_forward() const { return step_mode == FAST_FORWARD; }

    // The frame clock in milliseconds.
    uint32 get_ticks() const { return ticks; }
    void set_ticks(uint32 t) { ticks = t; }
    uint32 get_next_month_ticks() const { return next_month_ticks; }
    void set_next_month_ticks(uint32 t) { next_month_ticks = t; }
    // A month lasts 2^shift ticks.
    uint32 ticks_per_world_month() const { return ticks_per_world_month_v; }
    uint32 get_ticks_per_world_month_shift() const { return ticks_per_world_month_shift; }
    void set_ticks_per_world_month_shift(uint32 shift);
    // -- month-length scaling of sums
    // amount scaled from the standard month of 2^18 ticks to this world's month length: shifted
    // left, or arithmetically right for a shorter month (so -3 at shift 17 gives -2).
    sint64 scale_with_month_length(sint64 amount) const {
        const sint32 d = (sint32)ticks_per_world_month_shift - 18;
        if (d >= 0) return (sint64)((uint64)amount << (d > 63 ? 63 : d));
        return amount >> (-d > 63 ? 63 : -d);
    }
    // As scale_with_month_length, but a shorter month divides rounding toward zero: the stop
    // merge and ownership transfer sums are booked so, and worlds keep playing as they did.
    sint64 scale_sum_with_month_length(sint64 amount) const {
        const sint32 d = (sint32)ticks_per_world_month_shift - 18;
        if (d >= 0) return scale_with_month_length(amount);
        return -d > 62 ? 0 : amount / ((sint64)1 << -d);
    }

    sint32 get_steps() const { return steps; }
    uint32 get_sync_steps() const { return sync_steps; }
    uint32 get_sync_steps_barrier() const { return sync_steps_barrier; }
    void set_sync_steps_barrier(uint32 s) { sync_steps_barrier = s; }
    uint32 get_next_step_time() const { return next_step_time; }
    uint32 get_idle_time() const { return idle_time; }
    // Frames per second x 16.
    uint32 get_realFPS() const { return realFPS; }
    // Steps per second x 10.
    uint32 get_jorloops() const { return jorloops; }
    // Puts the main loop's measured figures (frame rate x 16, step rate x 10, idle ms) in place, as
    // a loop that ran would leave them; for showing them without running the loop.
    void set_measured_rates(uint32 fps16, uint32 loops10, uint32 idle_ms) {
        realFPS = fps16;
        jorloops = loops10;
        idle_time = idle_ms;
    }
    sint32 get_fix_ratio_frame_time() const { return fix_ratio_frame_time; }
    // When a network client's next frame is due: F ms after the due time (or now, when late,
    // counting the lateness), corrected by a tenth of its clamped difference to the server,
    // which the correction then reduces.
    static uint32 next_client_frame(uint32 now, uint32 due, sint32& ms_difference, sint32 F);

    // The ambient sound id of a ground under the cursor, or NO_SOUND.
    sint16 get_sound_id(const grund_t* gr) const;
    // Plays a sound at a map position, quieter with the distance to the cursor; true when the
    // place is near the cursor (distance below 25).
    bool play_sound_area_clipped(koord pos, sint16 id) const;
    void set_sound(bool on) { is_sound = on; }

    // ---- calendar, season and statistics
    // Calendar: month 0..11, year, season 0..3 (current_month = year * 12 + month).
    sint32 get_last_month() const { return last_month; }
    sint32 get_last_year() const { return last_year; }
    uint8 get_season() const { return season; }
    uint32 get_current_month() const { return (uint32)current_month; }
    void set_date(sint32 year, sint32 month, uint8 season);
    sint16 get_snowline() const override { return snowline; }
    sint8 get_pending_season_change() const { return pending_season_change; }
    sint8 get_pending_snowline_change() const { return pending_snowline_change; }
    uint32 get_tile_counter() const { return tile_counter; }
    // Recomputes season and snow line for the time of the month; with set_pending a change
    // schedules a sweep over all squares.
    void recalc_season_snowline(bool set_pending);

    // Closes the month for every part of the world; the new year in January; the autosave.
    void new_month();
    void new_year();
    // Runs months months at once (none for 0 or less), then restarts the timer.
    void step_month(sint16 months = 1);
    // Jumps a year ahead without moving the histories.
    void step_year();
    // Rebuilds the structural columns of row 0 of both histories.
    void update_history();
    // Fills the citizen, passenger, mail and goods columns of a world history row from the
    // cities' rows of the same age (monthly or yearly tables).
    void fill_city_history_row(sint64* r, int row, bool monthly) const;
    // -- history repair for old savegames (jorworld_history.cc)
    // Rebuilds rows 1 to 11 of both histories from the companies' transported goods and, unless
    // transported_only, from the cities; then update_history.
    void restore_history(bool transported_only);
    // Reference speeds per way type and the city road for the current month.
    void recalc_average_speed();
    // Adds amount to row 0 of both histories in column type (fatal for a type out of range).
    void buche(sint64 amount, int type);
    sint64 get_finance_history_month(int month, int type) const;
    sint64 get_finance_history_year(int year, int type) const;
    // The whole tables, 12 rows of MAX_WORLD_COST values, row 0 the current month or year.
    const sint64* get_finance_history_month() const { return &finance_history_month[0][0]; }
    const sint64* get_finance_history_year() const { return &finance_history_year[0][0]; }
    void set_finance_history_month(int month, int type, sint64 value);
    sint32 get_average_speed(int waytype_index) const;
    // Sets one entry of the average speed table (the yearly speed bonus reading fills it).
    void set_average_speed(int waytype_index, sint32 kmh) {
        if (waytype_index >= 0 && waytype_index < 8) average_speed[waytype_index] = kmh;
    }
    // The road type cities build now, null when none is known.
    const way_desc_t* get_city_road() const { return city_road; }

    // ---- saving, loading and rotating
    // Writes the whole world into a stream opened for writing, in the savegame order; first
    // turns the map while a building would be saved damaged or not at all. Silent saves keep
    // the frame clock running instead of showing a loading screen.
    void save(loadsave_t* file, bool silent);
    // Writes the world to filename through a temporary name (last character '_') that is moved
    // over filename only when the stream closed without error; false on failure.
    bool save(const char* filename, loadsave_t::mode_t savemode, const char* version_str, bool silent);
    // The autosave's file name for a month 0..11.
    static std::string autosave_name(sint32 month);
    // Replaces the world by the one in a stream opened for reading. False when the stream is
    // refused or spoilt on the way: the world is then incomplete and must be replaced.
    bool load(loadsave_t* file);
    // Loads a game file ("net:" joins a server): true when a world was loaded. A file that is
    // refused before reading leaves the world as it was; one that fails while being read leaves
    // the default world in its place.
    bool load(const char* filename);
    // Joins the server at address (ends a running network game first); on success the game file
    // that arrived is named in file_name, on failure the error is shown and false returned.
    bool join_server(const char* address, std::string& file_name);
    // Finishes the squares of an area after loading (objects, heights, images), but for those
    // that finish_read_row marked in finished (by x + y * width).
    void plans_finish_rd(sint16 x_min, sint16 x_max, sint16 y_min, sint16 y_max,
                         const std::vector<bool>& finished);
    // Finishes the squares of row y that nothing read after the squares can change, while they
    // are still in the cache, and marks them in finished; every other surface ground gets its
    // picture and back walls already, which the squares after it read. Rows up to y + 1 are read.
    void finish_read_row(sint16 y, std::vector<bool>& finished);
    // Records a pak object missing while loading; the first report of a name wins.
    void add_missing_paks(const char* name, missing_level_t level);
    // The level of a name reported missing by the last load, NOT_MISSING when none.
    missing_level_t get_missing_level(const char* name) const;
    uint32 get_missing_pak_count() const;
    // The missing-pak report of the last load as shown to the player; empty when none.
    std::string missing_paks_text() const;
    // A fresh 64 x 64 world with the player's company and the public service, for a start
    // without a game and after a load that failed half-way.
    void init_default_world();
    // The most squares a savegame may ask for; larger maps are refused.
    static uint64 max_load_tiles;
    // The savegame version while loading, else the program's own.
    uint32 get_load_version() const { return load_version; }
    uint8 get_loaded_rotation() const { return loaded_rotation; }
    // Turns the whole world a quarter turn clockwise; images are not recomputed.
    void rotate90();
    void rotate90_plans(sint16 x_min, sint16 x_max, sint16 y_min, sint16 y_max);
    // Buildings that cannot be shown correctly (warning) or placed at all in the current
    // rotation say so while they rotate; saving then looks for another rotation.
    void set_nosave_warning() { nosave_warning = true; }
    void set_nosave() {
        nosave = true;
        nosave_warning = true;
    }
    bool is_nosave() const { return nosave; }
    bool is_nosave_warning() const { return nosave_warning; }
    scenario_t* get_scenario() const { return scenario.get(); }
    // Installs a scenario the world takes ownership of; the one it replaces is deleted.
    void set_scenario(scenario_t* s);

    // ---- tool calls and network commands
    // Selects a tool for a player (runs its init), locally or through the server; false when
    // it was dropped (loading, forbidden by the scenario, locked company).
    bool set_tool(tool_t* tool, player_t* player);
    // When set, set_tool hands every tool to it first; true means it took the call and nothing
    // runs. Tests record what windows send through it.
    static std::function<bool(tool_t* tool, player_t* player)> set_tool_tap;
    void local_set_tool(tool_t* tool, player_t* player);
    // Applies a tool at pos: at once, or in a network game as a command for a later sync step
    // (suspended is then true and the result null).
    const char* call_work(tool_t* tool, player_t* player, koord3d pos, bool& suspended);
    // Drops a tool that is being deleted from every slot's selection.
    void forget_tool(const tool_t* tool) {
        for (tool_t*& t : selected_tool)
            if (t == tool) t = nullptr;
    }
    // The tool a slot has selected.
    tool_t* get_tool(uint8 player_nr) const { return player_nr < 16 ? selected_tool[player_nr] : nullptr; }
    // Queues a command by its sync step behind those of the same step; the queue owns it.
    static void command_queue_append(network_world_command_t* nwc);
    static void clear_command_queue();
    // Takes the queued commands of one map counter out of the queue, in queue order; the caller
    // owns them (a client keeps what the server sent for the world it is about to reload).
    static vector_tpl<network_world_command_t*> take_queued_commands(uint32 map_counter);
    // The sync step of the next queued command; 0xFFFFFFFF when there is none.
    static uint32 get_next_command_step();
    // Executes a due command after checking its map and checklist.
    void do_network_world_command(network_world_command_t* nwc);
    // Takes in received commands and executes those that are due (network games).
    void process_network_commands(sint32* ms_difference);
    // Leaves the network game after lost synchronisation.
    void network_disconnect();
    // Pauses or resumes a network game at a sync step (a client joined or resynchronised);
    // outside network games the same as set_pause.
    void network_game_set_pause(bool pause, uint32 syncsteps);
    // Turns the running game into a server (or, when already serving, resets the server) or
    // back into a local game; with port_forwarding the server looks up its public address.
    void switch_server(bool start_server, bool port_forwarding);
    // Posts the server's figures to the server list (status 0 start, 1 update, 2 leaving); only
    // on a server with announcements on.
    void announce_server(int status);
    // The announcement's form body for a status (starting with "&dns=").
    void build_announcement(cbuffer_t& buf, int status) const;
    // Appends text percent-encoded: all but ASCII letters, digits and "-._~".
    static void encode_URI(cbuffer_t& buf, const char* text);
    // The version text of the announcement's ver field.
    static const char* get_announce_version();
    uint32 get_server_last_announce_time() const { return server_last_announce_time; }
    // Forgets the playing-client count, so that the next server step announces it.
    static void reset_client_count() { last_clients = -1; }
    uint32 get_map_counter() const { return map_counter; }
    // On a server the counter also becomes one that clients may report ready with.
    void set_map_counter(uint32 counter);
    static uint32 generate_new_map_counter();
    // The checklist stored for a sync step (a ring of the last 64).
    const checklist_t& get_checklist_at(uint32 sync_step) const { return last_checklists[sync_step % 64]; }
    void set_checklist_at(uint32 sync_step, const checklist_t& c) { last_checklists[sync_step % 64] = c; }
    // The current state's checklist.
    checklist_t generate_checklist() const;

    // ---- companies
    // The company in slot n (0..15), null for an empty slot.
    player_t* get_player(uint8 n) const { return n < 16 ? players[n] : nullptr; }
    // Puts a company into slot n; the world owns it from then on (it deletes the previous one).
    void set_player(uint8 n, player_t* player);
    // Creates a company of a type in a free slot 0..14; null or an error text.
    const char* init_new_player(uint8 nr, uint8 type);
    // Closes down a company (never the public service); a fresh human company replaces slot 0.
    void remove_player(uint8 nr);
    // Checks and, with exec, performs a company change.
    bool change_player_tool(uint8 cmd, uint8 nr, uint16 param, bool public_player_unlocked, bool exec);
    // The door of windows and scripts to change_player_tool.
    void call_change_player_tool(uint8 cmd, uint8 nr, uint16 param, bool scripted_call = false);
    // Makes the first company from slot nr on the active one.
    void switch_active_player(uint8 nr, bool silent);
    player_t* get_active_player() const { return active_player; }
    uint8 get_active_player_nr() const { return active_player_nr; }
    // The slot number 0..15 of a company; null gives 15; a pointer that is no company stops.
    uint8 sp2num(const player_t* player) const;
    // The public-service company (slot 1).
    player_t* get_public_player() const { return players[1]; }
    void store_player_password_hash(uint8 nr, const pwd_hash_t& hash);
    const pwd_hash_t& get_player_password_hash(uint8 nr) const { return player_password_hash[nr & 15]; }
    void clear_player_password_hashes();
    // Each company's own password hash of slots 0..14, 20 bytes each.
    void rdwr_player_password_hashes(loadsave_t* file);

    // ---- registries
    void add_convoi(convoihandle_t cnv);
    void rem_convoi(convoihandle_t cnv);
    const vector_tpl<convoihandle_t>& convoys() const { return convoi_array; }
    // Factories, newest first; adding or removing empties the goods cache.
    bool add_fab(fabrik_t* fab);
    // Unlinks a listed factory from its stops, the other factories and its cities, then deletes
    // it (false, and nothing deleted, when it is not listed).
    bool rem_fab(fabrik_t* fab);
    const slist_tpl<fabrik_t*>& get_fab_list() const { return fab_list; }
    // Steps every factory in list order by delta_t ms, passing over the resting ones whose rest
    // the step would not end (the world's step does this once a step).
    void step_factories(uint32 delta_t);
    // Raised at every change of this world's factory list, so that views can tell when to look
    // at it again. Each world starts past every earlier one's values, so a (world, version) pair a
    // view keeps never matches a new world made at a freed world's address.
    uint64 get_fab_list_version() const { return fab_list_version; }
    // Counts every change of a stop count on this world's squares: a reader that saw the same
    // value knows that no count changed since. Swapping squares (a turn or a resize of the map,
    // the teardown) moves lists with their squares' contents and does not count.
    uint64 get_halt_count_changes() const { return halt_count_changes.load(std::memory_order_relaxed); }
    // Called by a square of this world whose stop count changed.
    void count_halt_change() { halt_count_changes.fetch_add(1, std::memory_order_relaxed); }
    const weighted_vector_tpl<gebaeude_t*>& get_attractions() const { return attractions; }
    const weighted_vector_tpl<stadt_t*>& get_cities() const { return stadt; }
    const slist_tpl<koord>& get_label_list() const { return labels; }
    // A city or land attraction; its weight is its building's level.
    void add_attraction(gebaeude_t* gb);
    void remove_attraction(gebaeude_t* gb);
    // The city whose area holds k (the nearest centre among several), else the nearest one;
    // null off the map or without cities.
    stadt_t* find_nearest_city(koord k) const;
    // Enters a labelled tile once; the list keeps the order of addition.
    void add_label(koord k) { labels.append_unique(k); }
    // Removes the first entry of the tile.
    void remove_label(koord k) { labels.remove(k); }
    uint32 get_factory_count() const { return fab_list.get_count(); }
    // Passengers, mail, then every factory's products sorted by translated name; cached until a
    // factory is added or removed.
    const vector_tpl<const goods_desc_t*>& get_goods_list();
    uint32 get_attraction_count() const { return attractions.get_count(); }
    uint32 get_city_count() const { return stadt.get_count(); }
    sint64 get_citizen_count() const { return finance_history_month[0][WORLD_CITICENS]; }
    uint32 get_convoi_count() const { return convoi_array.get_count(); }
    // k clamped into the map.
    koord get_closest_coordinate(koord k) const;
    uint8 get_schedule_counter() const { return schedule_counter; }
    // Stops rebuild their connections after this; game logic only (fatal while drawing).
    void set_schedule_counter();

    // ---- settings, news, records
    settings_t& get_settings() { return settings; }
    const settings_t& get_settings() const { return settings; }
    message_t* get_message() { return msg.get(); }
    // Speed records of this world.
    sint32 get_record_speed(waytype_t wt) const { return records->get_record_speed(wt); }
    void notify_record(convoihandle_t cnv, sint32 max_speed, koord k) {
        records->notify_record(cnv, max_speed, k, get_current_month());
    }
    records_t& get_records() { return *records; }
    // The month number when the settings use the timeline, else 0.
    uint16 get_timeline_year_month() const {
        return settings.get_use_timeline() ? (uint16)get_current_month() : 0;
    }

    // ---- view and cursor
    viewport_t* get_viewport() const { return viewport.get(); }
    zeiger_t* get_zeiger() const { return zeiger; }
    // Start of the distance shown in the status bar; koord3d::invalid when none is shown.
    koord3d get_show_distance() const { return show_distance; }
    void set_show_distance(koord3d pos) { show_distance = pos; }
    void set_view(main_view_t* v) { view = v; }
    main_view_t* get_view() const { return view; }
    void set_eventmanager(interaction_t* e) { eventmanager = e; }
    // Sets or clears the marked flag of the grounds of a rectangle (at pos.z, else the surface).
    void mark_area(koord3d pos, koord size, bool mark) const;
    // Requests a full redraw of the view.
    void set_dirty() { dirty = true; }
    bool is_dirty() const { return dirty; }
    void unset_dirty() { dirty = false; }
    void set_background_dirty() { background_dirty = true; }
    bool is_background_dirty() const { return background_dirty; }
    void unset_background_dirty() { background_dirty = false; }

    // ---- map
    // The map size in tiles.
    koord get_size() const { return cached_grid_size; }
    sint32 get_size_max() const { return cached_size_max; }
    bool is_within_limits(sint16 x, sint16 y) const {
        return x >= 0 && y >= 0 && x <= cached_size.x && y <= cached_size.y;
    }
    bool is_within_limits(koord k) const { return is_within_limits(k.x, k.y); }
    // Grid points run from 0 to the map size inclusive; none before a map is made.
    bool is_within_grid_limits(sint16 x, sint16 y) const {
        return x >= 0 && y >= 0 && x <= cached_grid_size.x && y <= cached_grid_size.y && grid_hgts;
    }
    bool is_within_grid_limits(koord k) const { return is_within_grid_limits(k.x, k.y); }

    // The square of a tile, null outside the map.
    planquadrat_t* access(koord k) {
        return is_within_limits(k) ? &plan[k.x + k.y * cached_grid_size.x] : nullptr;
    }
    const planquadrat_t* access(koord k) const {
        return is_within_limits(k) ? &plan[k.x + k.y * cached_grid_size.x] : nullptr;
    }
    planquadrat_t* access_nocheck(koord k) { return &plan[k.x + k.y * cached_grid_size.x]; }
    // The tile position of one of this world's squares.
    koord get_pos_of(const planquadrat_t* pl) const {
        const sint32 i = (sint32)(pl - plan.get());
        const sint32 w = cached_grid_size.x;
        return w ? koord((sint16)(i % w), (sint16)(i / w)) : koord::invalid;
    }

    // The ground at a tile and height, any level; null outside the map or without one.
    grund_t* lookup(koord3d pos) const {
        const planquadrat_t* pl = access(pos.get_2d());
        return pl ? pl->get_boden_in_hoehe(pos.z) : nullptr;
    }
    // The surface ground, null outside the map or for an empty square.
    grund_t* lookup_kartenboden(sint16 x, sint16 y) const {
        return is_within_limits(x, y) ? plan[x + y * cached_grid_size.x].get_kartenboden() : nullptr;
    }
    grund_t* lookup_kartenboden(koord k) const { return lookup_kartenboden(k.x, k.y); }

    // The terrain height of a grid corner; the groundwater height outside the grid.
    sint8 lookup_hgt(koord k) const {
        return is_within_grid_limits(k.x, k.y) ? grid_hgts[k.x + k.y * (cached_grid_size.x + 1)]
                                               : get_groundwater();
    }
    // The caller passes a point inside the grid.
    void set_grid_hgt(koord k, sint8 h) { grid_hgts[k.x + k.y * (cached_grid_size.x + 1)] = h; }
    // The water height of a tile; the groundwater height outside the map.
    sint8 get_water_hgt(koord k) const override {
        return is_within_limits(k) ? water_hgts[k.x + k.y * cached_grid_size.x] : get_groundwater();
    }
    // The caller passes a tile inside the map.
    void set_water_hgt(koord k, sint8 h) { water_hgts[k.x + k.y * cached_grid_size.x] = h; }
    // The highest of the tile's four grid-corner heights.
    sint8 max_hgt(koord k) const;
    sint8 get_groundwater() const { return (sint8)settings.get_groundwater(); }
    sint8 get_world_maximum_height() const { return world_maximum_height; }
    sint8 get_world_minimum_height() const { return world_minimum_height; }
    // The lowest and highest ground heights on the map.
    sint8 get_min_height() const { return min_height; }
    sint8 get_max_height() const { return max_height; }
    // Widens the lowest and highest ground heights by h.
    void note_ground_height(sint8 h) {
        if (h < min_height) min_height = h;
        if (h > max_height) max_height = h;
    }

    // ---- climates, slopes and transitions
    uint8 get_climate(koord k) const override {
        const planquadrat_t* pl = access(k);
        return pl ? (uint8)pl->get_climate() : (uint8)water_climate;
    }
    // Rebuilds the height-to-climate table from the settings' climate borders.
    void init_height_to_climate();
    // The climate of a land square at that height.
    climate get_climate_at_height(sint16 height) const;
    // Sets the climate of square k from its height and water; with recalc_outline also the
    // transitions of k and its eight neighbours.
    void calc_climate(koord k, bool recalc_outline);
    // The corner heights [neighbour][corner] of the eight neighbours of k.
    void get_neighbour_heights(koord k, sint8 neighbour_height[8][4]) const;
    // The slope (and in new_height the height) that the surface of k should take to fit its
    // neighbours; unchanged when that is not possible.
    slope_t::type recalc_natural_slope(koord k, sint8& new_height) const;
    // The slope of k's four grid corners.
    slope_t::type calc_natural_slope(koord k) const;
    // Whether every square of the dim-sized rectangle at k lies under water.
    bool is_water(koord k, koord dim) const;
    // Recomputes the climate corners of k and its ground image.
    void recalc_transitions(koord k);
    // A band of recalc_transitions. A ground image reads the back walls of the squares north-west
    // of it, which the band above computes: run it with SYNCX_FLAG, as a staircase.
    void recalc_transitions_loop(sint16 x_min, sint16 x_max, sint16 y_min, sint16 y_max);
    // Turns the climate corners of k by one place with the map.
    void rotate_transitions(koord k);

    // ---- new worlds (jorworld_create.cc, _rivers, _distribute, _sites)
    // Throws the old world away and builds a new one from a copy of sets: heights (from
    // h_field, width x height bytes, when sets names a height field; else from noise),
    // grounds, water, climates, rivers, cities, decorations, trees and factories. Paused after.
    void init(settings_t* sets, const sint8* h_field);
    // Grows the map to the size of sets and fills only the new area; init calls it on an
    // empty map.
    void enlarge_map(const settings_t* sets, const sint8* h_field);
    // Reads the height map named by sets, takes its size and calls init; false (world
    // unchanged, news window) when the file cannot be read.
    bool load_heightfield(settings_t* sets);
    // The noise height of grid point k, the map turned by the settings' rotation within size.
    static sint32 perlin_hoehe(const settings_t* sets, koord k, koord size);
    // Noise heights of the grid points of a band (map-wide loop body).
    void perlin_hoehe_loop(sint16 x_min, sint16 x_max, sint16 y_min, sint16 y_max);
    // Tries to lay number rivers from sea or lake squares up to high ground.
    void create_rivers(sint16 number);
    // Fills the area outside the old rectangle: rivers, cities grown to their start size,
    // roads between them, ground decorations and animals.
    void distribute_groundobjs_cities(sint32 new_city_count, sint32 new_mean_citizen_count, sint16 old_x,
                                      sint16 old_y);
    // Whether the w x h rectangle at k is flat, natural, clearable land of climates cl (with
    // the water bit in cl a coastal square counts as water); on failure *last_y gets the
    // largest failing row.
    bool square_is_free(koord k, sint16 w, sint16 h, sint32* last_y, climate_bits cl) const;
    // Every free w x h north-west corner outside the old rectangle, in reverse scan order
    // (columns outer). The caller deletes the list.
    slist_tpl<koord>* find_squares(sint16 w, sint16 h, climate_bits cl, sint16 old_x, sint16 old_y) const;
    // Enters a city (weighted by inhabitants) and counts it in the settings.
    void add_city(stadt_t* s);
    // Removes and deletes a city; false for null or an empty list.
    bool remove_city(stadt_t* s);

    // ---- map-wide loops and image refresh
    typedef void (karte_t::*xy_loop_func)(sint16 x_min, sint16 x_max, sint16 y_min, sint16 y_max);
    enum { SYNCX_FLAG = 1, GRIDS_FLAG = 2 };
    // Runs function over the whole map in row bands on env_t::num_threads threads. With
    // SYNCX_FLAG each band's column chunk follows the band above; with GRIDS_FLAG the loop
    // visits the grid points. No body may draw the game's random numbers.
    void world_xy_loop(xy_loop_func function, uint8 flags);
    // The same for any body on the area x_min <= x < x_max, y_min <= y < y_max.
    void world_xy_loop(const std::function<void(sint16, sint16, sint16, sint16)>& body, uint8 flags);
    // Recomputes every ground image and marks the screen dirty.
    void update_map();
    void update_map_intern(sint16 x_min, sint16 x_max, sint16 y_min, sint16 y_max);
    // After a change of the underground view: everything is prepared again as it comes into view.
    void update_underground();
    // Prepares the underground images of the squares of new_area that old_area lacks.
    void prepare_tiles(const rect_t& new_area, const rect_t& old_area);
    // One flat ground per empty square of the band, at the lowest grid corner or the water.
    void create_grounds_loop(sint16 x_min, sint16 x_max, sint16 y_min, sint16 y_max);
    // Makes the landscape of an empty map: flat grounds, climates, transitions and the ground
    // textures. Used for the default world until the landscape generator makes it.
    void create_flat_grounds();

    // ---- terraforming, grid raise and lower, lakes, beaches and map clean-up
    // One raising or lowering run over the corner heights: queue tiles, iterate to spread the
    // change to neighbours, check all, then apply all. Adding costs a binary search and at most
    // one insertion; each pass visits only the nodes changed in the pass before.
    class terraformer_t {
    public:
        struct node_t {
            sint16 x = 0, y = 0;
            // Requested corner heights south-west, south-east, north-east, north-west: lower
            // bounds when raising, upper bounds when lowering.
            sint8 h[4] = {};
            // Pass bits (1, 2) in which the node still has to be spread.
            uint8 changed = 0;
            // Orders by x, then y.
            static bool comp(const node_t& a, const node_t& b) {
                return a.x < b.x || (a.x == b.x && a.y < b.y);
            }
        };

        explicit terraformer_t(karte_t* welt) : welt(welt) {}
        // Queues a tile or raises its stored requests; ignored outside the map.
        void add_raise_node(sint16 x, sint16 y, sint8 hsw, sint8 hse, sint8 hne, sint8 hnw);
        // Queues a tile or lowers its stored requests; ignored outside the map.
        void add_lower_node(sint16 x, sint16 y, sint8 hsw, sint8 hse, sint8 hne, sint8 hnw);
        // Spreads the queued requests to neighbours until the set is consistent.
        void iterate(bool raise);
        // iterate(true), testing each node as it spreads: false at the first that may not be
        // raised, where can_raise_all would refuse as well (requests only grow, and a refusal
        // stays one as they do); true when the set is consistent and every node may be raised.
        bool iterate_raise_while_allowed(const player_t* player, bool keep_water);
        // Null when every node may be raised, else the first refusal.
        const char* can_raise_all(const player_t* player, bool keep_water = false) const;
        // Null when every node may be lowered, else the first refusal.
        const char* can_lower_all(const player_t* player) const;
        // Applies every node in list order; the sum of the corner steps changed.
        int raise_all();
        int lower_all();
        const vector_tpl<node_t>& get_list() const { return list; }

    private:
        void add_node(bool raise, sint16 x, sint16 y, sint8 hsw, sint8 hse, sint8 hne, sint8 hnw);
        vector_tpl<node_t> list;
        uint8 actual_flag = 1;
        bool ready = false;
        karte_t* welt;
    };

    // Spreads one raise (lower) node of a terraformer to the neighbouring tiles.
    void prepare_raise(terraformer_t& digger, sint16 x, sint16 y, sint8 hsw, sint8 hse, sint8 hne, sint8 hnw);
    void prepare_lower(terraformer_t& digger, sint16 x, sint16 y, sint8 hsw, sint8 hse, sint8 hne, sint8 hnw);
    // Changes one tile inside the map to at least (at most) the corner heights; returns the sum
    // over the corners of the height change.
    int raise_to(sint16 x, sint16 y, sint8 hsw, sint8 hse, sint8 hne, sint8 hnw);
    int lower_to(sint16 x, sint16 y, sint8 hsw, sint8 hse, sint8 hne, sint8 hnw);
    // Null when the tile inside the map may be raised (lowered) to the corner heights.
    const char* can_raise_to(const player_t* player, sint16 x, sint16 y, bool keep_water, sint8 hsw,
                             sint8 hse, sint8 hne, sint8 hnw) const;
    const char* can_lower_to(const player_t* player, sint16 x, sint16 y, sint8 hsw, sint8 hse, sint8 hne,
                             sint8 hnw) const;
    // Checks the square's grounds against a new highest (raise) or lowest (lower) height.
    const char* can_raise_plan_to(const player_t* player, sint16 x, sint16 y, sint8 h) const;
    const char* can_lower_plan_to(const player_t* player, sint16 x, sint16 y, sint8 h) const;
    // Whether the surface height of the square may change at all (true outside the map).
    bool is_plan_height_changeable(sint16 x, sint16 y) const;
    // Sets one grid point to at least (at most) h and spreads to the eight neighbouring points;
    // grid heights only.
    void raise_grid_to(sint16 x, sint16 y, sint8 h);
    void lower_grid_to(sint16 x, sint16 y, sint8 h);

    // Raises (lowers) grid point k by one step; the corner steps changed over all tiles divided
    // by 4, rounded up; a refusal sets err and returns 0.
    int grid_raise(const player_t* player, koord k, const char*& err);
    int grid_lower(const player_t* player, koord k, const char*& err);
    // Levels tile k to hgt, charging the player for the land moved; false when refused.
    bool flatten_tile(player_t* player, koord k, sint8 hgt, bool keep_water = false,
                      bool make_underwater_hill = false, bool justcheck = false);
    bool can_flatten_tile(player_t* player, koord k, sint8 hgt, bool keep_water = false,
                          bool make_underwater_hill = false);
    // The lowest of the tile's four grid-corner heights; groundwater outside the grid.
    sint8 min_hgt(koord k) const;
    // The same for a tile inside the map, without range checks.
    sint8 min_hgt_nocheck(koord k) const;
    sint8 max_hgt_nocheck(koord k) const;
    // The surface ground that grid point k belongs to (the last column and row for the border).
    grund_t* lookup_kartenboden_gridcoords(koord k) const;
    // The corner (slope_t corner bit) of that ground that grid point k is.
    uint8 get_corner_to_operate(koord k) const;

    // Limits the grid steps of the area outside the old size (xoff, yoff) and gives every
    // square of it its height, slope and land or water.
    void cleanup_karte(int xoff, int yoff);
    void cleanup_grounds_loop(sint16 x_min, sint16 x_max, sint16 y_min, sint16 y_max);
    // Floods closed basins above sea level; new maps (xoff, yoff below 1) only.
    void create_lakes(int xoff, int yoff);
    // Whether the basin around k holds water at that height without reaching the map edge;
    // marks the basin's squares with 0 in stage and (when given) our_stage.
    bool can_flood_to_depth(koord k, sint8 new_water_height, sint8* stage, sint8* our_stage) const;
    // Sets the water height of every square marked in stage.
    void flood_to_depth(sint8 new_water_height, const sint8* stage);
    // Widens small bays into beach and removes beach climate where it makes no sense.
    void create_beaches(int xoff, int yoff);

private:
    // ---- city records
    // Reads the settings' count of city records into the city list (bounded by the bytes
    // left); false, with the stream's error set, when a record cannot be read.
    bool load_cities(loadsave_t* file);
    // Completes every loaded city once its buildings are registered and rebuilds the weighted
    // city list with the inhabitants then counted.
    void finish_loaded_cities();

    // ---- convoy records
    // Reads the convoy records: the convoys join the world, the step list or their depots.
    void load_convoys(loadsave_t* file);

    // A server whose playing-client count changed announces it, bids farewell to clients that
    // left and issues the message of the new count.
    void server_clients_changed_check();
    // One frame of the fixed-ratio mode of network games.
    void fix_ratio_frame(uint32 now, sint32& ms_difference);
    // Frame-rate regulation after a drawn frame.
    void update_frame_sleep_time();
    // Moves the view to the followed convoy.
    void follow_convoy();
    // Step timing of the normal and fast-forward modes; false when the step is skipped.
    bool step_timing(uint32 now, uint32 delta_t);
    // A slice of the season and snow line sweep.
    void season_sweep();
    void shift_history(sint64 (&table)[12][MAX_WORLD_COST]);
    void autosave_if_due();

    settings_t settings;
    koord cached_grid_size{0, 0};
    // The last tile's coordinates; (-1, -1) while there are no squares, so nothing is inside.
    koord cached_size{-1, -1};
    sint32 cached_size_max = 0;
    tool_t* selected_tool[16] = {};
    bool dirty = true;
    bool background_dirty = false;
    bool destroying = false;
    uint8 loaded_rotation = 0;
    std::unique_ptr<viewport_t> viewport;
    zeiger_t* zeiger = nullptr;
    koord3d show_distance = koord3d::invalid;
    uint32 mouse_rest_time = 0;
    uint32 sound_wait_time = 13000;
    bool nosave = false;
    bool nosave_warning = false;
    sint16 snowline = 0;
    sint8 pending_season_change = 0;
    sint8 pending_snowline_change = 0;
    vector_tpl<convoihandle_t> convoi_array;
    slist_tpl<fabrik_t*> fab_list;
    vector_tpl<const goods_desc_t*> goods_in_game;
    weighted_vector_tpl<gebaeude_t*> attractions;
    slist_tpl<koord> labels;
    // The first version of a new world: a process-wide count of worlds in the high 32 bits.
    static uint64 first_fab_list_version();
    uint64 fab_list_version = first_fab_list_version();
    // The factories' rest notes in list order, as of fab_slots_version; the month length,
    // arrival periods and count of stop changes their slack was told for.
    std::vector<fab_rest_slot_t> fab_slots;
    uint64 fab_slots_version = UINT64_MAX;
    uint32 fab_slots_shift = 0;
    uint16 fab_slots_periods = 0;
    uint64 fab_slots_halt_changes = 0;
    // Atomic: a world's squares may be torn down or built on worker threads.
    std::atomic<uint64> halt_count_changes{1};
    weighted_vector_tpl<stadt_t*> stadt;
    sint64 last_month_bev = 0;
    sint64 finance_history_year[MAX_WORLD_HISTORY_YEARS][MAX_WORLD_COST] = {};
    sint64 finance_history_month[MAX_WORLD_HISTORY_MONTHS][MAX_WORLD_COST] = {};
    std::unique_ptr<message_t> msg;
    std::unique_ptr<records_t> records;
    main_view_t* view = nullptr;
    interaction_t* eventmanager = nullptr;
    std::unique_ptr<planquadrat_t[]> plan;
    std::unique_ptr<sint8[]> grid_hgts;
    std::unique_ptr<sint8[]> water_hgts;
    player_t* players[16] = {};
    player_t* active_player = nullptr;
    uint8 active_player_nr = 0;
    pwd_hash_t player_password_hash[16];
    uint8 schedule_counter = 0;
    uint32 ticks = 0;
    uint32 last_step_ticks = 0;
    uint32 next_month_ticks = 0;
    uint32 time_multiplier = 16;
    uint8 step_mode = PAUSE_FLAG;
    uint32 sync_steps = 0;
    uint32 sync_steps_barrier = 0;
    checklist_t last_checklists[64];
    uint8 network_frame_count = 0;
    sint32 fix_ratio_frame_time = 200;
    uint32 realFPS = 0;
    uint32 jorloops = 0;
    uint32 last_frame_ms[32] = {};
    uint32 last_step_nr[32] = {};
    uint8 last_frame_idx = 0;
    uint32 last_interaction = 0;
    uint32 last_step_time = 0;
    uint32 next_step_time = 0;
    uint32 idle_time = 0;
    // Fast forward's start in real time and in ticks, against which its speed is kept.
    uint32 fast_forward_since = 0;
    uint32 fast_forward_ticks = 0;
    sint32 current_month = 1930 * 12;
    sint32 last_month = 0;
    sint32 last_year = 1930;
    uint8 season = 0;
    sint32 steps = 0;
    bool is_sound = true;
    bool finish_loop = false;
    sint32 average_speed[8] = {};
    const way_desc_t* city_road = nullptr;
    uint32 tile_counter = 0;
    uint32 map_counter = 0;
    uint32 server_last_announce_time = 0;
    // The active slot to restore after a network game is reloaded.
    static uint8 last_active_player_nr;
    // Playing clients at the last step of a server; -1 before the first.
    static sint32 last_clients;
    sint8 min_height = 0;
    sint8 max_height = 0;
    uint8 height_to_climate[128] = {};
    sint8 world_maximum_height = 32;
    sint8 world_minimum_height = -12;
    uint32 ticks_per_world_month_shift = 20;
    uint32 ticks_per_world_month_v = 1u << 20;
    uint32 load_version = 0;
    // Objects of the last loaded savegame that the pak set lacks.
    plainstringhashtable_tpl<missing_level_t> missing_pak_names;
    std::unique_ptr<scenario_t> scenario;
    std::unique_ptr<planquadrat_t[]> rotate90_new_plan;
    std::unique_ptr<sint8[]> rotate90_new_water;
    sync_list_t sync;
    sync_list_t sync_eyecandy;
    sync_list_t sync_way_eyecandy;
};

// The accessor that classes hold to reach the world; using it without a world is fatal.
class karte_ptr_t {
public:
    karte_t* operator->() const;
    operator karte_t*() const { return karte_t::world; }
};
