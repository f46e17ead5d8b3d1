// Scripts waiting for the result of a tool that travels as a network command, by the key the
// command carries. Process-wide; 101 buckets by key, each a list sorted by key.
#pragma once

#include "jortypes.h"
#include "squirrel/squirrel.h"

class suspended_scripts_t {
public:
    // A key from ptr's low 32 bits that is neither 0 nor in use.
    static uint32 get_unique_key(const void* ptr);
    // Stores vm under key (replacing an entry) and marks it as waiting ("wait_external"); with
    // answers_null its call returns null whatever an init answers.
    static void register_suspended_script(uint32 key, HSQUIRRELVM vm, bool answers_null = false);
    // Removes the entry and returns its VM, or null.
    static HSQUIRRELVM remove_suspended_script(uint32 key);
    // Removes every entry of vm.
    static void remove_vm(HSQUIRRELVM vm);
    // Delivers the outcome of the network command a script waits for under key: its suspended
    // call returns work_result (a work's error text, null on success) or init_result (null for
    // a call registered as answering null), and the host resumes it at its next call. False
    // when no script waits under key. The command calls it on the machine that sent it only.
    static bool tell_return_value(uint32 key, const char* work_result);
    static bool tell_return_value(uint32 key, bool init_result);
};
