/*
 * Asks a server for its pak objects one at a time and crosses each off a copy of the own table, so
 * what remains after a complete exchange exists on this side alone.
 * network_compare_pakset_with_server() sends the first request and then loops: wait_for_answer()
 * fetches an answer, take_answer() books it and names the next request, until UNDEFINED or CL_QUIT
 * ends the loop. report() then turns the collected keys and counts into HTML, also after an
 * exchange that broke off.
 */
#include "network/network_cmp_pakset.h"

#include <algorithm>
#include <cstring>

#include "dataobj/translator.h"
#include "jordebug.h"
#include "jorloadingscreen.h"
#include "network/network.h"
#include "network/network_socket.h"
#include "network/network_socket_list.h"
#include "network/nwc_pakset_info.h"
#include "network/pakset_info.h"
#include "utils/cbuffer.h"

namespace {
// Appends text with the mark-up characters escaped: names come from the server and the pak
// files and must not add mark-up of their own to the report.
void append_escaped(cbuffer_t& msg, const char* text) {
    for (const char* p = text; *p; p++) {
        switch (*p) {
        case '<':
            msg.append("&lt;");
            break;
        case '>':
            msg.append("&gt;");
            break;
        case '&':
            msg.append("&amp;");
            break;
        case '"':
            msg.append("&quot;");
            break;
        default:
            msg.append(p, 1);
        }
    }
}

// The object's name of a key: the key without its three letters of kind.
const char* name_of(const std::string& key) {
    // The result points into key and is valid as long as key is; a key of three characters or
    // fewer gives an empty name.
    return key.size() > 3 ? key.c_str() + 3 : "";
}
} // namespace

pakset_comparison_t::pakset_comparison_t() {
    for (const auto& entry : pakset_info_t::get_info()) {
        // finish() has to come before the copy, so that own holds the checksums in their finished
        // state.
        entry.value->finish();
        own.emplace(entry.key, *entry.value);
    }
    // Kept apart because own shrinks with each object the server names.
    object_count = (uint32)own.size();
}

uint8 pakset_comparison_t::take_answer(const nwc_pakset_info_t& answer) {
    switch (answer.flag) {
    case nwc_pakset_info_t::SV_PAKSET: {
        const checksum_t& mine = pakset_info_t::get_pakset_checksum();
        // A differing or absent set checksum counts as one difference without a key. The walk
        // through the objects goes on either way.
        if (!answer.chk || !(*answer.chk == mine)) differences++;
        compared++;
        return nwc_pakset_info_t::CL_WANT_NEXT;
    }
    case nwc_pakset_info_t::SV_DATA: {
        const std::string key = answer.name ? answer.name.c_str() : "";
        auto it = own.find(key);
        if (it != own.end()) {
            const bool equal = answer.chk && *answer.chk == it->second;
            // Erased whether equal or not, since the server does have the object. A name sent a
            // second time is no longer found and lands in missing.
            own.erase(it);
            compared++;
            if (!equal) {
                different.push_back(key);
                differences++;
            }
        } else {
            // compared stays as it is: the progress maximum covers the set's checksum and the own
            // objects, and this object is neither.
            missing.push_back(key);
            differences++;
        }
        // With a differing set checksum (1), nine differing objects bring the count to 10 and the
        // exchange goes on; the tenth makes it 11 and the answer is CL_QUIT.
        return differences <= MAX_DIFFERENCES ? nwc_pakset_info_t::CL_WANT_NEXT : nwc_pakset_info_t::CL_QUIT;
    }
    case nwc_pakset_info_t::SV_ERROR:
        busy = true;
        return nwc_pakset_info_t::UNDEFINED;
    default:
        return nwc_pakset_info_t::UNDEFINED;
    }
}

void pakset_comparison_t::list(cbuffer_t& msg, const char* title, const std::vector<std::string>& keys,
                               const char* warning) {
    // warning is used as a format and needs exactly one %s. The log gets the full key, the report
    // the translated and escaped name.
    msg.append("<h1>");
    msg.append(translator::translate(title));
    msg.append("</h1><br>\n");
    for (const std::string& key : keys) {
        append_escaped(msg, translator::translate(name_of(key)));
        msg.append("<br>\n");
        dbg->warning("network_compare_pakset_with_server", warning, key.c_str());
    }
}

void pakset_comparison_t::report(cbuffer_t& msg) const {
    msg.append("<title>");
    msg.append(translator::translate("Pakset differences"));
    msg.append("</title>\n");
    if (busy) {
        // The server walks its table for one client at a time; what was not compared is
        // unknown, not absent on the server.
        msg.append(
            translator::translate("The server is comparing pak files with another client. Try again later."));
        msg.append("<br>\n");
    } else if (differences <= MAX_DIFFERENCES && !own.empty()) {
        // Past the limit the exchange stopped early and own still holds objects the server had not
        // reached, so this list is left out then. The map yields its keys in order, which is why
        // left needs no sorting.
        std::vector<std::string> left;
        for (const auto& entry : own) left.push_back(entry.first);
        list(msg, "Pak(s) not on server:", left, "PAK NOT ON SERVER: %s");
        msg.append("<br>\n");
    }
    // report() is const, so copies are sorted and the members keep the order of arrival.
    std::vector<std::string> sorted_different = different;
    std::vector<std::string> sorted_missing = missing;
    // std::string compares as unsigned bytes.
    std::sort(sorted_different.begin(), sorted_different.end());
    std::sort(sorted_missing.begin(), sorted_missing.end());
    if (!sorted_different.empty()) {
        list(msg, "Pak(s) different:", sorted_different, "PAK DIFFERENT: %s");
        msg.append("<br>\n");
    }
    if (!sorted_missing.empty()) list(msg, "Pak(s) missing on client:", sorted_missing, "PAK MISSING: %s");
    if (differences > MAX_DIFFERENCES) {
        msg.append("<br>\n<br>\n");
        // The number includes the set's checksum: 11 can stand for that one plus ten listed
        // objects.
        msg.printf(translator::safe_format("Only first %d differing paks reported. There are probably more."),
                   (int)differences);
        msg.append("<br>\n");
    }
}

namespace {
// Sends a request of the exchange; false when it could not be sent.
bool request(SOCKET s, uint8 flag) {
    nwc_pakset_info_t nwc(flag);
    return nwc.send(s);
}

// Waits for the server's next answer of the exchange (owned by the caller), or null.
nwc_pakset_info_t* wait_for_answer(SOCKET s, int wait_ms) {
    nwc_pakset_info_t* found = nullptr;
    // Each round waits up to wait_ms, so the default of 10000 gives 50 s at most. A round that
    // brings other commands is used up too.
    for (int i = 0; i < 5 && !found; i++) {
        for (network_command_t* nwc = network_check_activity(nullptr, wait_ms); nwc;
             nwc = network_get_received_command()) {
            // The sender is compared as well, so an answer from another connection is not taken.
            // The inner loop goes on after a match, which empties the queue of received commands
            // and deletes the rest.
            if (!found && nwc->get_id() == network_command_t::NWC_PAKSETINFO && nwc->get_sender() == s) {
                found = static_cast<nwc_pakset_info_t*>(nwc);
            } else {
                delete nwc;
            }
        }
    }
    return found;
}
} // namespace

void network_compare_pakset_with_server(const char* cp, cbuffer_t& msg, int wait_ms) {
    static const char* const who = "network_compare_pakset_with_server";
    const char* err = nullptr;
    const SOCKET s = network_open_address(cp, err);
    if (s == INVALID_SOCKET) {
        dbg->warning(who, "%s", err);
        return;
    }
    socket_list_t::add_client(s);
    if (!request(s, nwc_pakset_info_t::CL_INIT)) {
        dbg->warning(who, "send of NWC_PAKSETINFO failed");
        socket_list_t::remove_client(s);
        return;
    }
    pakset_comparison_t comparison;
    // Kept until the end, so that a failed send still leads to a report of what was compared so
    // far.
    const char* error = nullptr;
    {
        loadingscreen_t screen(translator::translate("Comparing pak files ..."),
                               comparison.get_object_count() + 1);
        for (;;) {
            nwc_pakset_info_t* answer = wait_for_answer(s, wait_ms);
            if (!answer) {
                dbg->warning(who, "server did not answer");
                // Sent even after silence, because the server walks its table for one client at a
                // time.
                request(s, nwc_pakset_info_t::CL_QUIT);
                break;
            }
            // take_answer() copies the key it needs into its own strings, so the answer can be
            // deleted right after.
            const uint8 next = comparison.take_answer(*answer);
            delete answer;
            screen.set_progress(comparison.get_compared());
            if (next == nwc_pakset_info_t::UNDEFINED) break;
            if (!request(s, next)) {
                error = "send of NWC_PAKSETINFO failed";
                break;
            }
            // Tested after the send, so the server receives CL_QUIT before the loop ends.
            if (next == nwc_pakset_info_t::CL_QUIT) break;
        }
    }
    comparison.report(msg);
    socket_list_t::remove_client(s);
    if (error) dbg->warning(who, "%s", error);
}
