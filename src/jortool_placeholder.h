// The object of a tool number whose tool class is not built yet, so that every number has its
// entry in the tool tables. It changes nothing, answers every use with a silent refusal, and
// gives its number's network answers.
#pragma once

#include "jortool.h"

class tool_placeholder_t : public tool_t {
public:
    // How an operation of the number may run: on this machine alone, through the server, or
    // alone only outside network games.
    enum net_t : char { NET_SAFE = 'y', NET_SERVER = 'n', NET_OFFLINE = 'o' };

    explicit tool_placeholder_t(uint16 id, net_t init = NET_SAFE, net_t work = NET_SERVER)
        : tool_t(id), init_net(init), work_net(work) {}
    // A number whose selection goes through the server acts in init and is never kept.
    bool init(player_t*) override { return is_init_network_save(); }
    const char* work(player_t*, koord3d) override { return ""; }
    bool is_init_network_save() const override { return answer(init_net); }
    bool is_work_network_save() const override { return answer(work_net); }

private:
    static bool answer(net_t net);
    net_t init_net;
    net_t work_net;
};
