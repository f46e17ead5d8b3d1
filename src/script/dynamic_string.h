// A text a scenario's script computes for one company, and the process-wide cache of script
// answers by call text ("method(company)") that feeds it, kept ten seconds and saved with games.
// Cache lookups are map lookups; a refresh makes at most one script call or server question.
#pragma once

#include <map>
#include <string>

#include "jortypes.h"
#include "utils/plainstring.h"

class loadsave_t;
class player_t;
class script_vm_t;

class dynamic_string {
public:
    explicit dynamic_string(const char* method) : method(method) {}
    ~dynamic_string();
    dynamic_string(const dynamic_string&) = delete;
    dynamic_string& operator=(const dynamic_string&) = delete;
    // Sets the text directly (a scenario without script, or a test).
    dynamic_string& operator=(const char* text) {
        str = text;
        changed = true;
        return *this;
    }

    // Refreshes the text for player (15 without one) from the cache, the script or the server.
    void update(script_vm_t* script, player_t* player, bool force_update = false);

    const char* get_method() const { return method; }
    // The text, or null while there is none.
    const char* c_str() const { return str.c_str(); }

    plainstring str;
    bool changed = false;

    // How long an answer is fresh, in milliseconds.
    static constexpr uint32 CACHE_TIME = 10000;

    // The answer for a call text available now (null when none); asks the script, or the server
    // without script, when the cached one is missing or stale. The result lives until the next
    // change of the cache.
    static const char* fetch_result(const char* function, script_vm_t* script, dynamic_string* listener,
                                    bool force_update);
    // Records an answer; true when it replaced an earlier one. Passes it to the entry's listener.
    static bool record_result(const char* function, plainstring result);
    // Asks the script for one call text; true when an answer (or a failure) is there now.
    static bool call_script(const char* function, script_vm_t* script, plainstring& str);
    // Empties the cache and registers the late-answer callback in the VM.
    static void init(script_vm_t* script);
    static void rdwr_cache(loadsave_t* file);
    // Empties the cache (world end, tests).
    static void clear_cache();
    static size_t cache_size();

    // The clock of the cache in milliseconds; tests replace it.
    static uint32 (*clock)();
    // Sends a client's question for a call text to the server; none outside network games.
    static void (*ask_server)(const char* function);

private:
    struct cached_string_t {
        plainstring result;
        uint32 time = 0;
        dynamic_string* listener = nullptr;
        // when a forced question last ran the script for this text
        bool forced = false;
        uint32 forced_time = 0;
    };
    static std::map<std::string, cached_string_t>& cache();
    // The entry of a call text when it is at most cache_time old.
    static cached_string_t* get_cached_result(const char* function, uint32 cache_time);

    const char* method;
};
