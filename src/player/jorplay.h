// A company: its slot number, kind, colours, password lock and the tool results it is told.
// The accounts and the computer players' planning build on this class.
#pragma once

#include <string>

#include "dataobj/koord3d.h"
#include "dataobj/koord.h"
#include "jorlinemgmt.h"
#include "jortypes.h"
#include "tpl/slist_tpl.h"

class loadsave_t;
class tool_t;

// A company password as its 20-byte SHA-1 hash; all zero when there is none.
struct pwd_hash_t {
    uint8 hash[20] = {};
    bool empty() const {
        for (uint8 b : hash)
            if (b) return false;
        return true;
    }
};

class player_t {
public:
    // Kinds of company slots, as stored in settings and savegames.
    enum { EMPTY = 0, HUMAN = 1, AI_GOODS = 2, AI_PASSENGER = 3, AI_SCRIPTED = 4, MAX_AI = 5 };
    enum { PASSWORD_PROTECTED = 128 };

    explicit player_t(uint8 nr) : player_nr(nr) {}
    virtual ~player_t();
    player_t(const player_t&) = delete;
    player_t& operator=(const player_t&) = delete;

    uint8 get_player_nr() const { return player_nr; }
    // The public service is company 1.
    bool is_public_service() const { return player_nr == 1; }
    // Whether test may use what owner owns: no owner, the same company, or test is the public
    // service.
    static bool check_owner(const player_t* owner, const player_t* test) {
        return owner == nullptr || owner == test || (test && test->is_public_service());
    }
    // The company's kind; computer players return their own.
    virtual uint8 get_ai_id() const { return HUMAN; }

    const char* get_name() const { return name.c_str(); }
    void set_name(const char* n) { name = n ? n : ""; }

    pwd_hash_t& access_password_hash() { return pwd_hash; }
    const pwd_hash_t& get_password_hash() const { return pwd_hash; }

    // Adds to the maintenance account of that way type and to the total; returns the account.
    sint64 add_maintenance(sint64 amount, waytype_t wt);
    // The same for a company that may be null (then nothing).
    static void add_maintenance(player_t* player, sint64 amount, waytype_t wt) {
        if (player) player->add_maintenance(amount, wt);
    }
    // Monthly maintenance of that way type (any_wt: the total).
    sint64 get_maintenance(waytype_t wt) const;
    // Books construction costs (negative: an expense) at a tile; nothing for no company.
    static void book_construction_costs(player_t* player, sint64 amount, koord tile, waytype_t wt);
    // Construction costs booked so far.
    sint64 get_construction_costs() const { return construction_costs; }
    // Books revenue (hundredths) of goods category 0 passengers, 1 mail or 2 other goods,
    // earned at a tile with a way type.
    void book_revenue(sint64 amount, koord tile, waytype_t wt, sint32 category);
    // Revenue booked so far in a category (0 to 2).
    sint64 get_revenue(sint32 category) const {
        return category >= 0 && category < 3 ? revenue[category] : 0;
    }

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

    // Computer players plan and act here; a human company does nothing.
    virtual void step() {}
    // False when the company must be removed (a bankrupt computer player).
    virtual bool new_month() { return true; }
    virtual void new_year() {}
    // Computer players start or stop acting.
    virtual void set_active(bool on) { active = on; }
    bool is_active() const { return active; }
    // Closes the company down: its property goes.
    virtual void ai_bankrupt() {}
    // True when the accounts say the company is bankrupt.
    bool is_bankrupt() const { return bankrupt; }
    void set_bankrupt(bool b) { bankrupt = b; }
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

    // The company record of a savegame: colours, active flag, headquarters, password hash,
    // name and age. The accounts and line management join it when they exist.
    virtual void rdwr(loadsave_t* file);
    // The line management record of a company without lines (lines have no record yet):
    // the old header text up to version 100999, then the count; a stored line refuses the stream.
    static void rdwr_empty_linemanagement(loadsave_t* file);
    // After the whole world is loaded (computer players resume their plans here).
    virtual void finish_rd() {}
    // Turns the company's positions with the map (y_size: the old map's last y index).
    virtual void rotate90(sint16 y_size);

    sint32 get_headquarter_level() const { return headquarter_level; }
    koord get_headquarter_pos() const { return headquarter_pos; }
    void add_headquarter(sint32 level, koord pos) {
        headquarter_level = level;
        headquarter_pos = pos;
    }
    uint16 get_player_age() const { return player_age; }

    // The company's lines.
    jorlinemgmt_t jorlinemgmt;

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
    bool bankrupt = false;
    sint32 headquarter_level = 0;
    koord headquarter_pos = koord::invalid;
    uint16 player_age = 0;

private:
    // Shows an amount booked at a tile: a floating text when the tile is near the view, and for
    // large incomes the cash sound.
    void show_amount(sint64 amount, koord pos);

    slist_tpl<income_message_t*> messages;
    // Maintenance by way type (index 0..16); slot 17 is the total.
    sint64 maintenance[18] = {};
    sint64 construction_costs = 0;
    sint64 revenue[3] = {};
};
