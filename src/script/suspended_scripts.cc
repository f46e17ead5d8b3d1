/*
 * Keeps the VMs that wait for an outside result in a static hash table of sorted vectors, and
 * hands each one its answer. Registering stores the VM and sets "wait_external" to true in its
 * registry table. Either tell_return_value overload takes the entry out, pushes the result, has it
 * written into the suspended call and sets the flag back to false. No script code is continued
 * here; the VM is only made ready for it.
 */
#include "script/suspended_scripts.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

struct entry_t {
    uint32 key;
    HSQUIRRELVM vm;
    bool answers_null;
};
const uint32 buckets = 101;

std::vector<entry_t>& bucket(uint32 key) {
    static std::vector<entry_t> table[buckets];
    return table[key % buckets];
}

std::vector<entry_t>::iterator find(std::vector<entry_t>& b, uint32 key) {
    // Gives the first entry whose key is not below k, which may be the end or a larger key, so
    // callers must still compare the key. The same position is where an insert keeps the bucket
    // sorted.
    return std::lower_bound(b.begin(), b.end(), key, [](const entry_t& e, uint32 k) { return e.key < k; });
}

bool contains(uint32 key) {
    auto& b = bucket(key);
    auto it = find(b, key);
    return it != b.end() && it->key == key;
}

} // namespace

uint32 suspended_scripts_t::get_unique_key(const void* ptr) {
    // On 64-bit builds the cast drops the upper half, so two pointers can start at the same key;
    // the loop steps past taken ones. If 0xFFFFFFFF is taken, key wraps to 0, which is refused
    // too, and goes on at 1. Nothing is reserved before register_suspended_script runs.
    uint32 key = (uint32)(uintptr_t)ptr;
    while (key == 0 || contains(key)) key++;
    return key;
}

void suspended_scripts_t::register_suspended_script(uint32 key, HSQUIRRELVM vm, bool answers_null) {
    auto& b = bucket(key);
    auto it = find(b, key);
    if (it != b.end() && it->key == key)
        *it = entry_t{key, vm, answers_null};
    else
        b.insert(it, entry_t{key, vm, answers_null});
    sq_pushregistrytable(vm);
    // sq_newslot pops key and value, and sq_poptop removes the table, so the stack ends as deep as
    // it began.
    sq_pushstring(vm, "wait_external", -1);
    sq_pushbool(vm, SQTrue);
    sq_newslot(vm, -3, SQFalse);
    sq_poptop(vm);
}

// Takes the entry under key out; false when there is none.
static bool take(uint32 key, entry_t& taken) {
    auto& b = bucket(key);
    auto it = find(b, key);
    if (it == b.end() || it->key != key) return false;
    // Copied before the erase, which invalidates the iterator.
    taken = *it;
    b.erase(it);
    return true;
}

HSQUIRRELVM suspended_scripts_t::remove_suspended_script(uint32 key) {
    entry_t e{};
    return take(key, e) ? e.vm : nullptr;
}

// Takes the waiting VM out and makes what push_result pushes onto it the return of its call.
template <class F>
static bool wake(uint32 key, F push_result) {
    entry_t e{};
    // The entry leaves the table before the answer is delivered, so a second answer for the same
    // key finds nothing and returns false.
    if (!take(key, e) || !e.vm) return false;
    HSQUIRRELVM vm = e.vm;
    // push_result must push exactly one value, because sq_setwakeupretvalue takes just the top
    // one.
    push_result(vm, e.answers_null);
    sq_setwakeupretvalue(vm);
    sq_pushregistrytable(vm);
    sq_pushstring(vm, "wait_external", -1);
    sq_pushbool(vm, SQFalse);
    sq_newslot(vm, -3, SQFalse);
    sq_poptop(vm);
    return true;
}

bool suspended_scripts_t::tell_return_value(uint32 key, const char* work_result) {
    return wake(key, [work_result](HSQUIRRELVM vm, bool) {
        if (work_result)
            sq_pushstring(vm, work_result, -1);
        else
            sq_pushnull(vm);
    });
}

bool suspended_scripts_t::tell_return_value(uint32 key, bool init_result) {
    return wake(key, [init_result](HSQUIRRELVM vm, bool answers_null) {
        if (answers_null)
            sq_pushnull(vm);
        else
            sq_pushbool(vm, init_result);
    });
}

void suspended_scripts_t::remove_vm(HSQUIRRELVM vm) {
    for (uint32 i = 0; i < buckets; i++) {
        // For i below 101, i % 101 is i, so the index serves as a key and each bucket is visited
        // once. A full scan is needed because entries are sorted by key, not by VM.
        auto& b = bucket(i);
        b.erase(std::remove_if(b.begin(), b.end(), [vm](const entry_t& e) { return e.vm == vm; }), b.end());
    }
}
