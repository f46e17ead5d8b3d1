// A company: its slot number, kind and colours. Only what the settings need so far;
// the accounts, tools and computer players build on this class.
#pragma once

#include <string>

#include "jortypes.h"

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
    virtual ~player_t() = default;

    uint8 get_player_nr() const { return player_nr; }
    // The company's kind; computer players return their own.
    virtual uint8 get_ai_id() const { return HUMAN; }

    const char* get_name() const { return name.c_str(); }
    void set_name(const char* n) { name = n ? n : ""; }

    pwd_hash_t& access_password_hash() { return pwd_hash; }
    const pwd_hash_t& get_password_hash() const { return pwd_hash; }

    // Current colours: palette values that are multiples of 8.
    uint8 get_player_color1() const { return player_color_1; }
    uint8 get_player_color2() const { return player_color_2; }
    // Stores the two colours and hands them to the display as the slot's colour scheme.
    void set_player_color(uint8 color1, uint8 color2);

protected:
    uint8 player_nr;
    uint8 player_color_1 = 0;
    uint8 player_color_2 = 0;
    std::string name;
    pwd_hash_t pwd_hash;
};
