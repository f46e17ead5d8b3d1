// Scenario news between server and clients: a client's question for a script text and the
// server's answer, the companies that won and lost (masks), and opening the scenario window.
#pragma once

#include "network/network_cmd.h"
#include "utils/plainstring.h"

class script_vm_t;

class nwc_scenario_t : public network_command_t {
public:
    enum { UNKNOWN = 0, CALL_SCRIPT = 1, CALL_SCRIPT_ANSWER = 2, UPDATE_WON_LOST = 3, OPEN_SCEN_WIN = 4 };

    nwc_scenario_t() : network_command_t(NWC_SCENARIO) {}
    void rdwr() override;
    bool execute(karte_t* welt) override;
    const char* get_name() override { return "nwc_scenario_t"; }

    // Registers record_result as the late-answer callback in the server's scenario VM.
    static void init(script_vm_t* vm);
    // Sends a late script answer to client client_id; false when it is not connected.
    static bool record_result(const char* function, plainstring result, uint32 client_id);
    // A client's question for a call text, sent to the server.
    static void ask_server(const char* function);

    uint16 what = UNKNOWN;
    uint16 won = 0;
    uint16 lost = 0;
    plainstring function;
    plainstring result;
};
