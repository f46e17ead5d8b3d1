// The company command: "$,nr,amount" (money, only from the public service), "a,nr,0|1" (switch
// a computer company, in a network game only by itself or the guarded public service) and
// "c,nr,color1,color2" (one's own colours). Any machine may send it, so
// a text that is malformed or not allowed to the acting company is logged and changes nothing.
#pragma once

#include "jortool.h"

class tool_change_player_t : public tool_t {
public:
    tool_change_player_t() : tool_t(TOOL_CHANGE_PLAYER) {}
    // Runs the command of the parameter; false (the tool is not kept).
    bool init(player_t* player) override;
    // Money, activity and colours are shared state: the command runs on every machine.
    bool is_init_network_save() const override { return false; }
    // Runs the command; null when it was carried out, "" when refused (see the log).
    const char* work(player_t* player, koord3d) override;

    // Whether the command text gives money ("$"), which in a network game only the server's
    // own requests may: no client, not even the public service's, pays into a company.
    static bool is_money_command(const char* param);
    // The company an activity command ("a") names, or -1 for any other text.
    static int activity_target(const char* param);
    // Whether acting may switch company nr on or off in a network game: the company itself, or
    // the public service while a password guards it (public_guarded), as an open public service
    // is every client's.
    static bool may_switch_activity(const player_t* acting, uint8 nr, bool public_guarded);

private:
    // Parses and runs the parameter for player; false when refused.
    bool apply(player_t* player);
};
