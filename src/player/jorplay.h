// A company: its slot number, kind, name, colours, password lock, its accounts and the money
// it books, the floating money texts, and its month change. Computer players build on it.
#pragma once

#include <string>

#include "convoihandle_t.h"
#include "dataobj/koord3d.h"
#include "dataobj/koord.h"
#include "jorlinemgmt.h"
#include "jortypes.h"
#include "network/pwd_hash.h"
#include "tpl/slist_tpl.h"
#include "tpl/vector_tpl.h"

class fabrik_t;
class gebaeude_t;
class stadt_t;
class finance_t;
class loadsave_t;
class tool_t;

class player_t {
public:
    // Kinds of company slots, as stored in settings and savegames.
    enum { EMPTY = 0, HUMAN = 1, AI_GOODS = 2, AI_PASSENGER = 3, AI_SCRIPTED = 4, MAX_AI = 5 };
    enum { PASSWORD_PROTECTED = 128 };

    // A new company with fresh accounts, the default colours and the name "player %i" of nr - 1.
    explicit player_t(uint8 nr);
    virtual ~player_t();
    player_t(const player_t&) = delete;
    player_t& operator=(const player_t&) = delete;

    uint8 get_player_nr() const { return player_nr; }
    // Unique among the companies made in this run: holders of a slot number tell a refilled slot
    // from the company they knew.
    uint32 get_serial() const { return serial; }
    // The public service is company 1.
    bool is_public_service() const { return player_nr == 1; }
    // Whether test may use what owner owns: no owner, the same company, or test is the public
    // service.
    static bool check_owner(const player_t* owner, const player_t* test) {
        return owner == nullptr || owner == test || (test && test->is_public_service());
    }
    // The company's kind; computer players return their own.
    virtual uint8 get_ai_id() const { return HUMAN; }

    // The translation of the stored name.
    const char* get_name() const;
    // Keeps at most 255 characters.
    void set_name(const char* n);

    finance_t* get_finance() const { return finance; }

    pwd_hash_t& access_password_hash() { return pwd_hash; }
    const pwd_hash_t& get_password_hash() const { return pwd_hash; }

    // Adds to the monthly maintenance of the way type's transport type and to the total under
    // the companies' maintenance lock; returns the type's new maintenance.
    sint64 add_maintenance(sint64 amount, waytype_t wt);
    // The same for a company that may be null (then nothing).
    static void add_maintenance(player_t* player, sint64 amount, waytype_t wt) {
        if (player) player->add_maintenance(amount, wt);
    }
    // Monthly maintenance of the way type's transport type (any_wt: the total).
    sint64 get_maintenance(waytype_t wt) const;

    // Bookings: amounts in hundredths, costs negative. Those with a tile show a floating
    // text near the view and play the cash sound for large incomes.
    static void book_construction_costs(player_t* player, sint64 amount, koord tile, waytype_t wt);
    // Revenue of goods index 0 passengers, 1 mail or any other goods.
    void book_revenue(sint64 amount, koord tile, waytype_t wt, sint32 index);
    void book_new_vehicle(sint64 amount, koord tile, waytype_t wt);
    void book_running_costs(sint64 amount, waytype_t wt);
    void book_toll_paid(sint64 amount, waytype_t wt);
    void book_toll_received(sint64 amount, waytype_t wt);
    void book_transported(sint64 amount, waytype_t wt, sint32 index);
    void book_delivered(sint64 amount, waytype_t wt, sint32 index);
    // +1 when a convoy is created, -1 when destroyed.
    void book_convoi_number(sint32 count);
    // Changes the non-financial assets and the net wealth.
    void update_assets(sint64 delta, waytype_t wt);
    void set_scenario_completion(sint64 percent);
    sint64 get_scenario_completion() const;

    // Construction costs of the running month over all transport types.
    sint64 get_construction_costs() const;
    // Revenue of the running month of goods index 0, 1 or any other over all transport types.
    sint64 get_revenue(sint32 index) const;

    // True in freeplay, for the public service, or when cash + assets + cost stays >= 0.
    bool can_afford(sint64 cost) const;
    bool has_money_or_assets() const;
    // Sums the resale values of the company's convoys and depot vehicles into its assets.
    void calc_assets();
    double get_account_balance_as_double() const;
    sint32 get_account_overdrawn() const;

    // Current colours: palette values that are multiples of 8.
    uint8 get_player_color1() const { return player_color_1; }
    uint8 get_player_color2() const { return player_color_2; }
    // Stores the two colours and hands them to the display as the slot's colour scheme.
    void set_player_color(uint8 color1, uint8 color2);

    // Locked when a password is set that this machine has not been given.
    bool is_locked() const { return locked; }
    void set_locked(bool l) { locked = l; }
    // Set while this machine waits for the server's answer to an unlock request.
    bool is_unlock_pending() const { return unlock_pending; }
    void set_unlock_pending(bool p) { unlock_pending = p; }
    // Locks the company exactly when its own password hash differs from hash.
    void check_unlock(const pwd_hash_t& hash);
    // The network password protocol's answer: locked is the opposite of unlocked.
    void unlock(bool unlocked, bool pending) {
        locked = !unlocked;
        unlock_pending = pending;
    }

    // Computer players plan and act here; a human company does nothing.
    virtual void step() {}
    // Rolls the accounts, charges maintenance and watches the overdraft; false when the
    // company is bankrupt or an abandoned dummy and the world must remove it.
    virtual bool new_month();
    virtual void new_year() {}
    // Computer players start or stop acting.
    virtual void set_active(bool on) { active = on; }
    bool is_active() const { return active; }
    // Liquidates the company before the world removes it: convoys, lines, stops, buildings
    // and most ways go; what the public relies on passes to the public service.
    virtual void ai_bankrupt();
    // Ages the floating income texts (every call by the same amount); old ones vanish.
    void age_messages(uint32 ms);
    // Adds a floating money text at a tile; a fresh text of the same tile takes the amount.
    void add_message(sint64 amount, koord pos);
    // Draws the floating money texts above their tiles, rising with their age.
    void display_messages();

    // A floating money text: the formatted amount, its tile, and its age (127 new, falling).
    struct income_message_t {
        char str[33] = {};
        koord pos;
        sint64 amount = 0;
        sint8 alter = 127;
    };
    const slist_tpl<income_message_t*>& get_messages() const { return messages; }

    // The company record of a savegame: colours, accounts, active flag, headquarters, line
    // management, password hash, name and age.
    virtual void rdwr(loadsave_t* file);
    // After the whole world is loaded: colours to the display, assets and history recomputed.
    virtual void finish_rd();
    // Turns the company's positions with the map (y_size: the old map's last y index).
    virtual void rotate90(sint16 y_size);
    // Tells the company that a convoy cannot go on: news by the convoy's state, a log line
    // otherwise; target is where it wanted to go (invalid when unknown).
    virtual void report_vehicle_problem(convoihandle_t cnv, koord3d target);

    // ---- factory notices
    // What happened to a factory a company is told about.
    enum notification_factory_t { notify_delete = 0 };
    // Called by the world before a factory goes (notify_delete); computer players drop plans
    // that use it.
    virtual void notify_factory(notification_factory_t, const fabrik_t*) {}
    // Called before a town or an attraction goes, for the same reason.
    virtual void notify_town_removed(const stadt_t*) {}
    virtual void notify_attraction_removed(const gebaeude_t*) {}

    sint32 get_headquarter_level() const { return headquarter_level; }
    koord get_headquarter_pos() const { return headquarter_pos; }
    void add_headquarter(sint32 level, koord pos) {
        headquarter_level = level;
        headquarter_pos = pos;
    }
    uint16 get_player_age() const { return player_age; }

    // The company's lines.
    jorlinemgmt_t jorlinemgmt;

    // Starts a new undo record with room for count + 1 tiles; a count of 0 keeps the old way
    // type (loading a company does that).
    void init_undo(waytype_t wt, uint32 count);
    // Adds a built tile to the current undo record; nothing before the first init_undo.
    void add_undo(koord3d pos);
    // Takes back the recorded construction when nothing else stands on it, all or nothing;
    // returns the summed prices of the removed ways, 0 when nothing was removed. The record is
    // emptied either way.
    sint64 undo();
    waytype_t get_undo_waytype() const { return undo_wt; }
    const vector_tpl<koord3d>& get_undo_tiles() const { return undo_tiles; }

    // Reports a tool's result to this company: the success sound, or an error sound and a
    // news window for a non-empty error text. Shown only when this is the active company.
    void tell_tool_result(tool_t* tool, koord3d pos, const char* err);

protected:
    uint8 player_nr;
    uint8 player_color_1 = 0;
    uint8 player_color_2 = 0;
    std::string name;
    pwd_hash_t pwd_hash;
    bool locked = false;
    bool unlock_pending = false;
    bool active = false;
    sint32 headquarter_level = 0;
    koord headquarter_pos = koord::invalid;
    uint16 player_age = 0;

private:
    // Shows an amount booked at a tile: a floating text when the tile is near the view, and for
    // large incomes the cash sound.
    void show_amount(sint64 amount, koord pos);

    // Reads or writes the old layout's cash, overdraft and colours (versions up to 112004).
    void rdwr_old_head(loadsave_t* file, uint8& c1, uint8& c2);
    // The month change's overdraft warnings and bankruptcy; false when the company must go.
    bool check_overdraft();
    // True when the TT_ALL figure (or, with common, the company-wide one) is 0 in monthly rows
    // 0 to min(months, 25) - 1 and yearly rows 0 to min((months - 1) / 12, 25) - 1.
    bool is_idle_for(uint16 months, int type, bool common) const;

    finance_t* finance;
    slist_tpl<income_message_t*> messages;
    waytype_t undo_wt = invalid_wt;
    vector_tpl<koord3d> undo_tiles;
    // Liquidation of one square's grounds; true when a building went and the square must be
    // walked again.
    bool liquidate_square(koord k);
    // Whether init_undo has given the record room yet.
    bool undo_started = false;
    uint32 serial;
};
