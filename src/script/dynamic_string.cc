/*
 * Supplies scenario texts from a shared cache keyed by call text, asking the script where there is
 * one and the server on a network client. An answer that is there at once is recorded and shown
 * directly; a late one comes in through record_result, which passes it to the text registered as
 * the entry's listener. Call init before the first update with a script, since it registers the
 * callback that late answers use. Entries point to live texts, so a text removes itself from the
 * cache when destroyed.
 */
#include "script/dynamic_string.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dataobj/environment.h"
#include "dataobj/loadsave.h"
#include "dataobj/scenario.h"
#include "dataobj/translator.h"
#include "jorsys_s2.h"
#include "jorworld.h"
#include "network/nwc_scenario.h"
#include "player/jorplay.h"
#include "script/script.h"
#include "jordebug.h"

namespace {

uint32 system_clock() {
    return dr_time();
}

// The methods whose answers may be cached and asked for by clients, each taking the company.
const char* const cached_methods[] = {"is_scenario_completed", "get_info_text",   "get_goal_text",
                                      "get_rule_text",         "get_result_text", "get_about_text",
                                      "get_short_description"};

// The method of an allowed call text ("name(n)" with a listed name and n in 0..15), or null.
const char* allowed_method(const char* function, int& player_nr) {
    // "get_goal_text(3)" yields the listed name and 3, while "get_goal_text(16)" or anything after
    // the bracket yields null. The returned pointer is the list's own, so it outlives the
    // argument, and player_nr is written only on success.
    if (!function) return nullptr;
    const char* open = strchr(function, '(');
    if (!open) return nullptr;
    const size_t len = (size_t)(open - function);
    for (const char* m : cached_methods) {
        // Comparing the length first keeps a mere prefix of a listed name from matching.
        if (strlen(m) != len || strncmp(m, function, len) != 0) continue;
        const char* p = open + 1;
        int nr = 0, digits = 0;
        while (*p >= '0' && *p <= '9' && digits < 3) nr = nr * 10 + (*p++ - '0'), digits++;
        if (digits == 0 || nr > 15 || p[0] != ')' || p[1] != 0) return nullptr;
        player_nr = nr;
        return m;
    }
    return nullptr;
}

std::string call_text(const char* method, int player_nr) {
    // This must produce the form allowed_method parses, because the text is both cache key and
    // question to the server.
    char buf[128];
    snprintf(buf, sizeof(buf), "%s(%d)", method, player_nr);
    return buf;
}

bool same_text(const char* a, const char* b) {
    // Null equals only null, so a missing text and an empty one count as different.
    return a == b || (a && b && strcmp(a, b) == 0);
}

} // namespace

uint32 (*dynamic_string::clock)() = &system_clock;
void (*dynamic_string::ask_server)(const char*) = &nwc_scenario_t::ask_server;

std::map<std::string, dynamic_string::cached_string_t>& dynamic_string::cache() {
    // never destroyed: texts of worlds that outlive static destruction still unlist themselves
    static auto* results = new std::map<std::string, cached_string_t>();
    return *results;
}

dynamic_string::~dynamic_string() {
    // One text can be listener of several entries, so the search does not stop at the first. A
    // pointer left behind would make record_result write into a destroyed object.
    for (auto& entry : cache()) {
        if (entry.second.listener == this) entry.second.listener = nullptr;
    }
}

void dynamic_string::clear_cache() {
    cache().clear();
}

size_t dynamic_string::cache_size() {
    return cache().size();
}

dynamic_string::cached_string_t* dynamic_string::get_cached_result(const char* function, uint32 cache_time) {
    auto it = cache().find(function);
    if (it == cache().end()) return nullptr;
    // The unsigned difference stays right when the clock wraps: stored at 4294967290 and read at
    // 4, the entry is 10 ms old. An age of exactly cache_time is still fresh.
    return clock() - it->second.time <= cache_time ? &it->second : nullptr;
}

bool dynamic_string::record_result(const char* function, plainstring result) {
    int nr = 0;
    if (!allowed_method(function, nr)) return false;
    auto& results = cache();
    auto it = results.find(function);
    const bool replaced = it != results.end();
    cached_string_t fresh;
    fresh.result = result;
    fresh.time = clock();
    if (replaced) {
        // The new entry replaces the old one as a whole, so the listener and the time of the last
        // forced question must be carried over. Otherwise later answers would reach no text and
        // the limit on forced questions would start anew.
        fresh.listener = it->second.listener;
        fresh.forced = it->second.forced;
        fresh.forced_time = it->second.forced_time;
        if (dynamic_string* l = fresh.listener; l && !same_text(l->str.c_str(), result.c_str())) {
            l->str = result;
            l->changed = true;
        }
    }
    results[function] = fresh;
    return replaced;
}

bool dynamic_string::call_script(const char* function, script_vm_t* script, plainstring& str) {
    int nr = 0;
    const char* method = allowed_method(function, nr);
    if (!method) return false;
    // Completion comes from the scenario object, so this method needs no script; without a world
    // or scenario the answer is "0".
    if (strcmp(method, "is_scenario_completed") == 0) {
        const scenario_t* scen = karte_t::world ? karte_t::world->get_scenario() : nullptr;
        char buf[16];
        snprintf(buf, sizeof(buf), "%d", scen ? scen->get_completion(nr) : 0);
        str = buf;
        return true;
    }
    if (!script) return false;
    plainstring answer;
    const char* err = script->call_function(script_vm_t::QUEUE, method, answer, (sint32)nr);
    // False means no answer yet. A failed call returns true but leaves str as the caller passed
    // it.
    if (script_vm_t::is_call_suspended(err)) return false;
    if (err == nullptr) str = answer;
    return true;
}

const char* dynamic_string::fetch_result(const char* function, script_vm_t* script, dynamic_string* listener,
                                         bool force_update) {
    int nr = 0;
    if (!allowed_method(function, nr)) return nullptr;
    cached_string_t* entry = get_cached_result(function, CACHE_TIME);
    if (entry && !force_update) return entry->result.c_str();
    if (script) {
        // forced questions run the script at most once per text and cache time
        auto it = cache().find(function);
        if (force_update && it != cache().end() && it->second.forced &&
            clock() - it->second.forced_time < CACHE_TIME) {
            return it->second.result.c_str();
        }
        plainstring answer;
        if (call_script(function, script, answer)) record_result(function, answer);
        // The entry is looked up again because recording may have just created it. If the call was
        // suspended, an older text is returned, or null when there is none.
        it = cache().find(function);
        if (it == cache().end()) return nullptr;
        if (force_update) {
            it->second.forced = true;
            it->second.forced_time = clock();
        }
        return it->second.result.c_str();
    }
    auto it = cache().find(function);
    if (it == cache().end()) {
        // The placeholder gives the server's answer an entry whose listener it can notify. Its
        // current time makes it fresh, so unforced calls in the next ten seconds return its null
        // text without asking again.
        cached_string_t placeholder;
        placeholder.time = clock();
        placeholder.listener = listener;
        it = cache().emplace(function, placeholder).first;
    } else if (listener) {
        it->second.listener = listener;
    }
    ask_server(function);
    return it->second.result.c_str();
}

void dynamic_string::update(script_vm_t* script, player_t* player, bool force_update) {
    const int nr = player ? player->get_player_nr() : 15;
    const std::string function = call_text(method, nr);
    plainstring content;
    if (script) {
        const cached_string_t* entry =
            force_update ? nullptr : get_cached_result(function.c_str(), CACHE_TIME);
        if (entry) {
            content = entry->result;
        } else {
            // The callback carries the call text, so a late answer is recorded under the same key.
            // It has to be prepared before the call that may be suspended.
            script->prepare_callback("dynamicstring_record_result", 2, function.c_str(), plainstring());
            plainstring answer;
            const char* err = script->call_function(script_vm_t::QUEUE, method, answer, (uint8)nr);
            if (script_vm_t::is_call_suspended(err)) {
                int ignored = 0;
                if (allowed_method(function.c_str(), ignored)) {
                    auto it = cache().find(function);
                    if (it == cache().end()) {
                        cached_string_t placeholder;
                        placeholder.time = clock();
                        it = cache().emplace(function, placeholder).first;
                    }
                    // From here on the late answer changes this text through record_result; until
                    // then the entry's earlier text is shown.
                    it->second.listener = this;
                    content = it->second.result;
                }
            } else {
                if (err == nullptr) content = answer;
                if (!same_text(content.c_str(), str.c_str())) {
                    str = content;
                    changed = true;
                }
            }
            script->clear_pending_callback();
            // This runs after suspended and failed calls too. It renews the entry's time, so
            // unforced updates leave the script alone for ten seconds; methods not on the list are
            // not stored.
            record_result(function.c_str(), content);
        }
    } else if (env_t::networkmode && !env_t::server) {
        const char* answer = fetch_result(function.c_str(), nullptr, this, force_update);
        // Only null brings up the waiting message; an empty answer is shown as it is.
        content = answer ? answer : translator::translate("Waiting for server response...");
    }
    if (!same_text(content.c_str(), str.c_str())) {
        str = content;
        changed = true;
    }
}

void dynamic_string::init(script_vm_t* script) {
    clear_cache();
    // The name must match the one update passes to prepare_callback.
    if (script) script->register_callback(&dynamic_string::record_result, "dynamicstring_record_result");
}

void dynamic_string::rdwr_cache(loadsave_t* file) {
    auto& results = cache();
    uint32 count = (uint32)results.size();
    file->rdwr_long(count);
    if (file->is_saving()) {
        for (auto& entry : results) {
            const char* key = entry.first.c_str();
            const char* answer = entry.second.result.c_str();
            file->rdwr_str(key);
            file->rdwr_str(answer);
        }
        return;
    }
    // every entry takes at least two length words
    if (file->get_error() || (!file->is_xml() && !file->holds_at_least((uint64)count * 4))) {
        file->set_error("dynamic_string::rdwr_cache", "%u cached texts do not fit the savegame", count);
        return;
    }
    results.clear();
    // Loaded texts are dated ten seconds back, so they are out of date one millisecond later. They
    // can still be shown while a new answer is on its way.
    const uint32 stale = clock() - CACHE_TIME;
    for (uint32 i = 0; i < count && !file->get_error(); i++) {
        const char* key = nullptr;
        const char* answer = nullptr;
        file->rdwr_str(key);
        file->rdwr_str(answer);
        int nr = 0;
        if (key && allowed_method(key, nr)) {
            cached_string_t entry;
            entry.result = answer;
            entry.time = stale;
            results[key] = entry;
        } else {
            dbg->warning("dynamic_string::rdwr_cache", "dropped the cached text of \"%s\"", key ? key : "");
        }
        // Strings read while loading belong to this loop, unlike those in the saving branch, which
        // point into the cache.
        free(const_cast<char*>(key));
        free(const_cast<char*>(answer));
    }
}
