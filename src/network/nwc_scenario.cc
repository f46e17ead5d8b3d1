/*
 * Passes script texts and scenario results between server and clients. ask_server sends a function
 * call to the server, where execute evaluates it through dynamic_string and answers; a result that
 * comes later reaches the client through record_result, the callback that init registers. On a
 * client, execute hands answers to dynamic_string and the won and lost masks to the scenario.
 */
#include "network/nwc_scenario.h"

#include "dataobj/environment.h"
#include "dataobj/scenario.h"
#include "jordebug.h"
#include "jorworld.h"
#include "network/network.h"
#include "network/network_packet.h"
#include "network/network_socket_list.h"
#include "script/dynamic_string.h"
#include "script/script.h"

void nwc_scenario_t::rdwr() {
    network_command_t::rdwr();
    packet->rdwr_short(what);
    packet->rdwr_short(won);
    packet->rdwr_short(lost);
    packet->rdwr_str(function);
    packet->rdwr_str(result);
}

namespace {

bool send_answer(const char* function, const char* result, uint32 client_id) {
    // A late result can arrive after its client has gone, so the slot number is checked before the
    // slot is looked up.
    if (client_id >= socket_list_t::get_count()) return false;
    socket_info_t& info = socket_list_t::get_client(client_id);
    if (!info.is_active() || info.socket == INVALID_SOCKET) return false;
    nwc_scenario_t answer;
    answer.what = nwc_scenario_t::CALL_SCRIPT_ANSWER;
    answer.function = function;
    answer.result = result;
    return answer.send(info.socket);
}

} // namespace

bool nwc_scenario_t::execute(karte_t* welt) {
    scenario_t* scen = welt ? welt->get_scenario() : nullptr;
    if (!scen || !scen->is_scripted()) return true;
    if (what == OPEN_SCEN_WIN) {
        scen->open_info_win(function.c_str() ? function.c_str() : "");
        return true;
    }
    if (!env_t::server) {
        if (what == CALL_SCRIPT_ANSWER) {
            dynamic_string::record_result(function.c_str(), result);
        } else if (what == UPDATE_WON_LOST) {
            scen->update_won_lost(won, lost);
        }
        return true;
    }
    // An UPDATE_WON_LOST that reaches the server ends here without effect.
    if (what != CALL_SCRIPT && what != CALL_SCRIPT_ANSWER) return true;
    const uint32 client_id = socket_list_t::get_client_id(get_sender());
    script_vm_t* vm = scen->get_script();
    const char* answer = nullptr;
    plainstring kept;
    if (vm && function.c_str()) {
        // Prepared before the call so that a late result knows its function and client; the empty
        // string holds the place of record_result's second parameter, the result.
        vm->prepare_callback("nwc_scenario_t_record_result", 2, function.c_str(), plainstring(), client_id);
        answer = dynamic_string::fetch_result(function.c_str(), vm, nullptr, what == CALL_SCRIPT_ANSWER);
        kept = answer;
        vm->clear_pending_callback();
    }
    // Also reached without a VM or a function name, so the client gets an answer even when there
    // is no text.
    send_answer(function.c_str(), kept.c_str(), client_id);
    return true;
}

void nwc_scenario_t::init(script_vm_t* vm) {
    if (vm) vm->register_callback(&nwc_scenario_t::record_result, "nwc_scenario_t_record_result");
}

bool nwc_scenario_t::record_result(const char* function, plainstring result, uint32 client_id) {
    return send_answer(function, result.c_str(), client_id);
}

void nwc_scenario_t::ask_server(const char* function) {
    if (!env_t::networkmode || env_t::server) return;
    auto* nwc = new nwc_scenario_t();
    // The server takes this kind for a question too; it makes the last argument of fetch_result
    // true.
    nwc->what = CALL_SCRIPT_ANSWER;
    nwc->function = function;
    network_send_server(nwc);
}
