// The client's side of the pak-set comparison: takes the server's answers one by one, keeps
// what differs, and writes the HTML report. Copies the own table once (one entry per object);
// an exchange ends after at most the own objects plus 11 answers.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "jortypes.h"
#include "network/checksum.h"

class cbuffer_t;
class nwc_pakset_info_t;

class pakset_comparison_t {
public:
    // More differences than this end the exchange.
    static constexpr uint32 MAX_DIFFERENCES = 10;

    // Starts from this process's pak table.
    pakset_comparison_t();

    // Takes one answer of the server; the request to send next (CL_WANT_NEXT or CL_QUIT),
    // or UNDEFINED when the exchange is over.
    uint8 take_answer(const nwc_pakset_info_t& answer);
    // Appends the HTML report to msg.
    void report(cbuffer_t& msg) const;

    uint32 get_differences() const { return differences; }
    // Answers that advanced the progress (the set's checksum and objects found).
    uint32 get_compared() const { return compared; }
    uint32 get_object_count() const { return object_count; }

private:
    // Appends "<h1>title</h1><br>\n" and each key's object name with "<br>\n".
    static void list(cbuffer_t& msg, const char* title, const std::vector<std::string>& keys,
                     const char* warning);

    // Own objects the server has not sent yet.
    std::map<std::string, checksum_t> own;
    std::vector<std::string> different;
    std::vector<std::string> missing;
    uint32 differences = 0;
    uint32 compared = 0;
    uint32 object_count = 0;
    bool busy = false;
};

// Compares the own pak set with the server at address cp and appends the report to msg (left
// as it was when no connection can be made). Waits at most five times wait_ms for an answer.
void network_compare_pakset_with_server(const char* cp, cbuffer_t& msg, int wait_ms = 10000);
