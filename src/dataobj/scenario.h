// The world's scenario: a map with rules and goals that its own script drives (on a network
// client only its rules and the server's texts), the companies that won or lost, the seven texts
// the script computes and the scenario block of a savegame. Rule checks bisect the sorted rules.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "convoihandle_t.h"
#include "dataobj/koord3d.h"
#include "dataobj/scenario_rule.h"
#include "jortypes.h"
#include "script/dynamic_string.h"
#include "utils/plainstring.h"

class depot_t;
class karte_t;
class loadsave_t;
class player_t;
class schedule_t;
class script_vm_t;

class scenario_t {
public:
    enum scenario_state_t { INACTIVE = 0, SCRIPTED = 7, SCRIPTED_NETWORK = 8 };
    typedef scenario_rule_t forbidden_t;

    explicit scenario_t(karte_t* welt);
    virtual ~scenario_t();
    scenario_t(const scenario_t&) = delete;
    scenario_t& operator=(const scenario_t&) = delete;

    // Starts the scenario of the folder scenario_base + name: null on success, else the error
    // text for the player. On success the scenario is the world's.
    const char* init(const char* scenario_base, const char* scenario_name, karte_t* welt);
    // Makes the VM with the base scripts and the script interface and runs the file.
    bool load_script(const char* filename);
    // Runs the program's compatibility script for a scenario written for an older interface.
    void load_compatibility_script();

    // Asks the script for each company's completion; rebuilds the toolbars after rule changes.
    void step();
    void new_month();
    void new_year();
    // Records newly won and lost companies; one winner makes every other company lose.
    void update_won_lost(uint16 new_won, uint16 new_lost);
    // The script's completion callback; false for no such company.
    bool set_completion(int player_nr, int percentage);
    // Completion in percent: -1 lost, 100 won (and at most 100).
    int get_completion(int player_nr) const;
    // Refreshes the seven texts for the active company.
    void update_scenario_texts();
    // Opens or raises the information window on tab (empty: its default tab).
    bool open_info_win(const char* tab) const;
    // Runs text as script code: null or an error text; "" without a running script.
    const char* eval_string(const char* text) const;
    // The VM's last error message, or null without VM.
    const char* get_error_text() const;
    void koord_sq2w(koord& k) const;

    // The scenario block of a savegame.
    void rdwr(loadsave_t* file);
    // Turns the boxes of the rules with the map.
    void rotate90(sint16 y_size);

    // ---- rules
    // Index of the first rule with the key of other, or the rule count.
    uint32 find_first(const forbidden_t& other) const;
    // Adds (forbid) or removes a rule in this process; takes test.
    void intern_forbid(forbidden_t* test, bool forbid);
    // Applies a rule change here, or on a server on every machine one step later; takes test.
    void call_forbid_tool(forbidden_t* test, bool forbid);
    void forbid_tool(uint8 player_nr, uint16 tool_id);
    void allow_tool(uint8 player_nr, uint16 tool_id);
    void forbid_way_tool(uint8 player_nr, uint16 tool_id, waytype_t wt);
    void allow_way_tool(uint8 player_nr, uint16 tool_id, waytype_t wt);
    void forbid_way_tool_rect(uint8 player_nr, uint16 tool_id, waytype_t wt, koord pos_nw, koord pos_se,
                              plainstring err);
    void allow_way_tool_rect(uint8 player_nr, uint16 tool_id, waytype_t wt, koord pos_nw, koord pos_se);
    void forbid_way_tool_cube(uint8 player_nr, uint16 tool_id, waytype_t wt, koord3d pos_nw, koord3d pos_se,
                              plainstring err);
    void allow_way_tool_cube(uint8 player_nr, uint16 tool_id, waytype_t wt, koord3d pos_nw, koord3d pos_se);
    void clear_rules();
    const std::vector<std::unique_ptr<forbidden_t>>& get_rules() const { return forbidden_tools; }
    // A listing of all rules; the buffer is reused by the next call.
    const char* get_forbidden_text();

    // ---- checks; a missing company counts as 15
    // Whether the company may use the tool for the way type at all.
    bool is_tool_allowed(const player_t* player, uint16 tool_id, sint16 wt = invalid_wt) const;
    // Null when the tool may work at pos, else the refusal's text ("": without words).
    const char* is_work_allowed_here(const player_t* player, uint16 tool_id, sint16 wt, koord3d pos) const;
    // Null when the company may give the schedule, else the refusal's text (perhaps empty).
    virtual const char* is_schedule_allowed(const player_t* player, const schedule_t* schedule) const;
    // Null when the company may start the convoy from the depot, else the refusal's text.
    virtual const char* is_convoy_allowed(const player_t* player, convoihandle_t cnv, depot_t* depot) const;

    // A text file of the scenario folder in the current language (else English, else plain);
    // each is read once per scenario start. Names leaving the folder give "".
    plainstring load_language_file(const char* filename) const;
    // Empties the process-wide text file cache.
    static void clear_text_file_cache();

    uint16 get_state() const { return what_scenario; }
    bool active() const { return what_scenario != INACTIVE; }
    bool is_scripted() const { return what_scenario == SCRIPTED || what_scenario == SCRIPTED_NETWORK; }
    bool rdwr_ok() const { return !rdwr_error; }
    void stop() { what_scenario = INACTIVE; }
    uint16 get_won() const { return won; }
    uint16 get_lost() const { return lost; }
    const char* get_scenario_name() const { return scenario_name.c_str(); }
    const char* get_scenario_path() const { return scenario_path.c_str(); }
    script_vm_t* get_script() const { return script.get(); }
    bool get_need_toolbar_update() const { return need_toolbar_update; }

    // The short description the finance window shows.
    const char* get_description_text() const {
        return description_text.c_str() ? description_text.c_str() : "";
    }

    // Set when the block was read but the scenario could not be restored.
    bool rdwr_error = false;

    dynamic_string description_text{"get_short_description"};
    dynamic_string info_text{"get_info_text"};
    dynamic_string goal_text{"get_goal_text"};
    dynamic_string rule_text{"get_rule_text"};
    dynamic_string result_text{"get_result_text"};
    dynamic_string about_text{"get_about_text"};
    dynamic_string debug_text{"get_debug_text"};

    // Whether a name from a script or savegame stays inside its folder (no "..", "\", leading
    // "/" or control bytes).
    static bool is_safe_name(const char* name);

protected:
    uint16 what_scenario = INACTIVE;

private:
    // The player number for rules and script calls: 15 without company.
    static uint8 player_nr_of(const player_t* player);
    // Index of the first rule with this key (scenario_rule_t::key_of), or the rule count.
    uint32 first_of_key(uint64 key) const;
    // Whether a whole-tool rule with this key exists.
    bool has_rule(uint8 type, uint8 player_nr, uint16 tool_id, sint16 wt) const;
    // The first box of this key that holds pos, or null.
    const forbidden_t* find_box(uint8 player_nr, uint16 tool_id, sint16 wt, koord3d pos) const;
    void register_completion_callback();
    // Refreshes the seven texts in the window's order.
    void update_texts(bool force);
    // A server's news of won and lost companies to its clients.
    void send_won_lost(uint16 new_won, uint16 new_lost);
    // A server's rule change for every machine at the next step; takes test.
    void send_rule(forbidden_t* test, bool forbid);

    karte_t* welt;
    plainstring scenario_name;
    plainstring scenario_path;
    std::unique_ptr<script_vm_t> script;
    std::vector<std::unique_ptr<forbidden_t>> forbidden_tools;
    bool need_toolbar_update = false;
    uint16 won = 0;
    uint16 lost = 0;
    std::string forbidden_text;
    // The answers of the script checks, kept until the same check is asked again.
    mutable plainstring work_answer, schedule_answer, convoy_answer;
};
