// The script host's call machinery: the four call types and their budgets, queueing, merging
// and callbacks, forced calls that try to suspend, the error window and waiting scripts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "gui/gui_frame.h"
#include "gui/help_frame.h"
#include "script/suspended_scripts.h"
#include "script_host_kit.h"

namespace {

// Global, so it outlives a single test; SetUp clears it, or entries of an earlier test would be
// counted in the next.
std::vector<std::string> received; // what the callbacks were given

// Written by wait_for_result; its address also serves as the anchor for get_unique_key. The test
// body reads it to answer the waiting script.
uint32 waiting_key = 0;

// Stands for a tool sent as a network command: the script waits under a key for its result.
SQInteger wait_for_result(HSQUIRRELVM vm) {
    waiting_key = suspended_scripts_t::get_unique_key(&waiting_key);
    // Registered before the suspend, so that the key already leads to this VM once the script is
    // halted.
    suspended_scripts_t::register_suspended_script(waiting_key, vm);
    // Squirrel wants sq_suspendvm as the return expression of a native function: its result tells
    // the VM to stop the script at this call.
    return sq_suspendvm(vm);
}

// Native callback that logs its arguments as one text: record(10, "slow") adds "slow=10", and a
// null tag shows as "?".
script_api::void_t record(sint32 result, const char* tag) {
    received.push_back(std::string(tag ? tag : "?") + "=" + std::to_string(result));
    return script_api::void_t();
}

// slow and fast append to calls just before they return, so the list counts finished runs, not
// started ones. The 20000 rounds of slow are more than one QUEUE call gets through, while fast
// fits into one. huge asks for 268,435,456 elements at once.
const char* const scripts = "calls <- []\n"
                            "function slow(n) { local s = 0; for (local i = 0; i < 20000; i++) s += i; "
                            "calls.append(n); return n * 10 }\n"
                            "function fast(n) { calls.append(n); return n + 1 }\n"
                            "function forever() { while (true) {} }\n"
                            "function self_suspend() { suspend(); return 1 }\n"
                            "function snooze() { sleep(); return 2 }\n"
                            "function ncalls() { return calls.len() }\n"
                            "function huge() { local a = array(1 << 28, 7); return a.len() }\n";

class script_vm_test : public script_host_kit {
protected:
    void SetUp() override {
        // The base class goes first, because host is used right below.
        script_host_kit::SetUp();
        received.clear();
        host->register_callback(&record, "record");
        run(scripts);
    }
    // Length of the script's list of finished calls. It asks through FORCE because that runs even
    // while the host's thread is suspended; n starts at -1, so a failed query cannot pass for an
    // empty list.
    SQInteger calls() {
        SQInteger n = -1;
        EXPECT_EQ(host->call_function(script_vm_t::FORCE, "ncalls", n), nullptr);
        return n;
    }
    // A QUEUE call of fast(n) with a callback tagged tag.
    const char* queue_fast(sint32 n, const char* tag, sint32& ret) {
        // The 1 is the place of the result among the callback's arguments and the 0 merely holds
        // that place: after slow(1), record receives 10 there.
        host->prepare_callback("record", 1, 0, tag);
        const char* err = host->call_function(script_vm_t::QUEUE, "fast", ret, n);
        host->clear_pending_callback();
        return err;
    }
};

// With an idle thread fast(4) runs within the call: null means no error, and 4 + 1 lands in ret.
TEST_F(script_vm_test, queue_on_an_idle_thread_runs_at_once_without_its_callback) {
    sint32 ret = 0;
    EXPECT_EQ(queue_fast(4, "a", ret), nullptr);
    EXPECT_EQ(ret, 5);
    EXPECT_TRUE(received.empty()) << "the caller reads the result itself";
    EXPECT_EQ(sq_gettop(host->get_thread()), 0);
}

TEST_F(script_vm_test, a_suspended_call_completes_over_later_queue_calls_and_feeds_its_callback) {
    sint32 ret = 0;
    host->prepare_callback("record", 1, 0, "slow");
    // slow uses up its budget here and stays half done on the thread; its result 1 * 10 reaches
    // record only when a later call completes it.
    EXPECT_STREQ(host->call_function(script_vm_t::QUEUE, "slow", ret, 1), "suspended");
    // The queued call keeps its callback through this: record still fires once slow completes.
    host->clear_pending_callback();
    EXPECT_EQ(sq_getvmstate(host->get_thread()), SQ_VMSTATE_SUSPENDED);

    // later identical calls merge into one queue entry; the latest callback wins
    EXPECT_STREQ(queue_fast(2, "first", ret), "suspended");
    // A further QUEUE call also gives the suspended slow another slice, so repeating it drives
    // slow to its end. The bound of 50 turns a hang into a failed assertion. The answer stays
    // "suspended" even in the round that completes slow.
    int rounds = 0;
    while (received.empty() && rounds++ < 50) EXPECT_STREQ(queue_fast(2, "second", ret), "suspended");
    ASSERT_FALSE(received.empty()) << "the slow call never completed";
    EXPECT_EQ(received[0], "slow=10");
    // the queued fast(2) starts within the resume that completed slow, or at the next one
    sint32 dummy = 0;
    // A TRY call resumes the thread too, so it can start the waiting fast(2) while its own fast(9)
    // is turned away.
    if (received.size() < 2) {
        EXPECT_STREQ(host->call_function(script_vm_t::TRY, "fast", dummy, 9), "suspended");
    }
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[1], "second=3");
    EXPECT_EQ(calls(), 2) << "fast(2) ran once for all merged calls, fast(9) never";
    EXPECT_EQ(sq_gettop(host->get_thread()), 0);
}

// Neither function has finished afterwards: slow appends only after its loop, and fast(5) was
// refused.
TEST_F(script_vm_test, try_while_the_thread_is_suspended_does_not_run) {
    sint32 ret = 0;
    EXPECT_STREQ(host->call_function(script_vm_t::QUEUE, "slow", ret, 1), "suspended");
    EXPECT_STREQ(host->call_function(script_vm_t::TRY, "fast", ret, 5), "suspended");
    EXPECT_EQ(calls(), 0);
}

// A forced call has to finish within the call itself, so suspend and sleep are errors in it, like
// an endless loop or too much memory. The main VM must be idle afterwards, or the next call could
// not run.
TEST_F(script_vm_test, forced_calls_fail_without_leaving_the_main_vm_busy) {
    struct {
        const char* function;
        const char* error_part; // in the error window's text, or null
    } cases[] = {
        {"forever", "script took too long"},
        {"self_suspend", "Cannot call suspend from within `self_suspend'."},
        {"snooze", "Cannot call sleep from within `snooze'."},
        {"huge", "not enough memory"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.function);
        sint32 ret = -1;
        // The caller gets the same text in the four cases; the reason stands in the error window's
        // text.
        EXPECT_STREQ(host->call_function(script_vm_t::FORCE, c.function, ret), "Call function failed");
        EXPECT_EQ(sq_getvmstate(vm()), SQ_VMSTATE_IDLE);
        ASSERT_NE(host->get_error(), nullptr);
        EXPECT_NE(std::string(host->get_error()).find(c.error_part), std::string::npos) << host->get_error();
        EXPECT_EQ(host->call_function(script_vm_t::FORCE, "fast", ret, 1), nullptr) << "play goes on";
        EXPECT_EQ(ret, 2);
    }
    EXPECT_EQ(sq_gettop(vm()), 0);
}

TEST_F(script_vm_test, the_host_caps_script_memory_for_long_texts_and_big_arrays) {
    // The test has set no limit yet, so this is the one the host came with.
    EXPECT_EQ(sq_getmemorylimit(vm()), SQ_DEFAULT_HOST_MEMORY_LIMIT);
    // A smaller cap of the same kind keeps the doubling text cheap to reach.
    sq_setmemorylimit(vm(), 16 << 20);
    // long_text starts at 16 bytes, so 20 doublings make 2^24 bytes, the whole cap. wide gets its
    // 65,536 elements and fails on growing to 16,777,216. In sorted, 7919 is odd and shares no
    // factor with 4096, so the remainders hit each value from 0 to 4095 once and the last one
    // after sorting is 4095.
    run("function long_text() { local s = \"0123456789abcdef\"; while (true) s = s + s }\n"
        "function wide() { local a = array(1 << 16, 1); a.resize(1 << 24); return a.len() }\n"
        "function sorted() { local a = array(1 << 12, 0); for (local i = 0; i < a.len(); i++) a[i] = (i * "
        "7919) % 4096;"
        " a.sort(); return a[4095] }\n");
    for (const char* function : {"long_text", "wide"}) {
        sint32 ret = -1;
        EXPECT_STREQ(host->call_function(script_vm_t::FORCEX, function, ret), "Call function failed")
            << function;
        EXPECT_NE(std::string(host->get_error()).find("not enough memory"), std::string::npos)
            << host->get_error();
        EXPECT_LT(sq_getmemoryused(vm()), 16 << 20) << function;
    }
    sint32 top = -1;
    EXPECT_EQ(host->call_function(script_vm_t::FORCEX, "sorted", top), nullptr)
        << "a sort within the cap runs";
    EXPECT_EQ(top, 4095);
}

// A script that lets go of a large structure (a finished search) frees it over its following
// calls, a share each, instead of in the one world step that drops it.
TEST_F(script_vm_test, a_dropped_structure_goes_over_the_following_calls) {
    run("held <- null\n"
        "function fill(n) { held = []; for (local i = 0; i < n; i++) held.append({ i = i }); return 0 }\n"
        "function drop(n) { held = null; return 0 }\n");
    // Baseline taken after the functions are loaded, so it contains them but not the 8000 tables
    // that fill makes.
    const SQInteger empty = sq_getmemoryused(vm());
    sint32 ret = -1;
    ASSERT_EQ(host->call_function(script_vm_t::FORCEX, "fill", ret, 8000), nullptr);
    ASSERT_EQ(host->call_function(script_vm_t::FORCEX, "drop", ret, 0), nullptr);
    SQInteger most = 0;
    int calls = 0;
    // This local calls hides the fixture's method of that name. The break skips the increment, so
    // a count of 6 means that the seventh call brought the memory down.
    for (; calls < 100; calls++) {
        ASSERT_EQ(host->call_function(script_vm_t::FORCE, "fast", ret, 1), nullptr);
        most = std::max(most, sq_pending_releases());
        // 64 KiB of slack: fast itself lengthens the script's list, so the memory need not return
        // to the exact baseline.
        if (sq_getmemoryused(vm()) < empty + 65536) break;
    }
    EXPECT_GT(most, 4000) << "most of it waited";
    EXPECT_GE(calls, 6) << "a share a call";
    EXPECT_EQ(sq_pending_releases(), 0);
}

TEST_F(script_vm_test, result_texts_of_files_strings_and_calls) {
    // A file that sleeps is ended with an error instead of being kept for later, and the next
    // forced call has to find the main VM idle.
    write("sleepy.nut", "sleep()\n");
    EXPECT_STREQ(host->call_script((dir / "sleepy.nut").string().c_str()),
                 "Calling scriptfile took too long");
    EXPECT_STREQ(host->get_error(), "Calling scriptfile took too long");
    sint32 ret = 0;
    EXPECT_EQ(host->call_function(script_vm_t::FORCE, "fast", ret, 1), nullptr)
        << "the sleeping file is undone";
    EXPECT_EQ(sq_getvmstate(vm()), SQ_VMSTATE_IDLE);

    write("broken.nut", "function (\n");
    EXPECT_STREQ(host->call_script((dir / "broken.nut").string().c_str()),
                 "Reading / compiling script failed");
    // A missing file gives the same text as one that does not compile; a file that compiles and
    // then throws gives another.
    EXPECT_STREQ(host->call_script((dir / "missing.nut").string().c_str()),
                 "Reading / compiling script failed");
    write("raising.nut", "throw \"no\"\n");
    EXPECT_STREQ(host->call_script((dir / "raising.nut").string().c_str()), "Call script failed");
    EXPECT_STREQ(host->eval_string("local x = "), "Error compiling string buffer");
    // An unknown name is reported at once under QUEUE too, rather than being queued.
    EXPECT_STREQ(host->call_function(script_vm_t::QUEUE, "absent", ret, 1), "Function not found");
    EXPECT_STREQ(host->call_function(script_vm_t::FORCE, "absent"), "Function not found");
    EXPECT_EQ(sq_get_suspend_blocker(vm()), nullptr);
    // Null is the answer of a successful call, so it must not count as suspended.
    EXPECT_TRUE(script_vm_t::is_call_suspended("suspended"));
    EXPECT_FALSE(script_vm_t::is_call_suspended(nullptr));
    EXPECT_EQ(sq_gettop(vm()), 0);
}

// f0 returns its argument and f1 to f39 add 1000, so the result tells which function really ran.
TEST_F(script_vm_test, a_call_by_name_goes_by_the_text_its_pointer_holds_now) {
    // one buffer names another function at each call; forty buffers outgrow the held names
    run("function f0(n) { return n }\nfor (local i = 1; i < 40; i++) getroottable()[\"f\" + i] <- "
        "@(n) n + 1000\n");
    char one[8];
    std::vector<std::string> many(40);
    for (int round = 0; round < 2; round++) {
        for (int i = 0; i < 40; i++) {
            // An even i writes f0 and an odd i its own name into the same buffer: i = 3 calls f3
            // and gives 1003, i = 4 calls f0 and gives 4. A lookup that went by the address alone
            // would run the previous function.
            snprintf(one, sizeof(one), "f%d", i % 2 == 0 ? 0 : i);
            many[(size_t)i] = "f" + std::to_string(i);
            sint32 a = -1, b = -1;
            ASSERT_EQ(host->call_function(script_vm_t::FORCE, one, a, i), nullptr) << one;
            ASSERT_EQ(host->call_function(script_vm_t::FORCE, many[(size_t)i].c_str(), b, i), nullptr);
            EXPECT_EQ(a, i % 2 == 0 ? i : i + 1000) << one;
            EXPECT_EQ(b, i == 0 ? 0 : i + 1000) << many[(size_t)i];
        }
    }
    // The buffer last held "f39", so an answer remembered for its address would run f39 instead of
    // failing.
    snprintf(one, sizeof(one), "absent");
    EXPECT_STREQ(host->call_function(script_vm_t::FORCE, one), "Function not found");
}

TEST_F(script_vm_test, errors_of_one_host_share_one_window) {
    EXPECT_STREQ(host->call_function(script_vm_t::FORCE, "forever"), "Call function failed");
    // The host's address is the window's key, which is how a later error finds the window already
    // open.
    auto* win = dynamic_cast<help_frame_t*>(win_get_magic((ptrdiff_t)host.get()));
    ASSERT_NE(win, nullptr);
    EXPECT_STREQ(win->get_name(), "Script error occurred");
    EXPECT_NE(win->get_text().find("<st>An error occured within a script!</st><br>"), std::string::npos);
    const char* second = host->eval_string("throw \"second\"");
    EXPECT_STREQ(second, host->get_error());
    EXPECT_EQ(win_get_magic((ptrdiff_t)host.get()), win);
    EXPECT_NE(win->get_text().find("second"), std::string::npos);
    // Saved before the reset, since host.get() is null afterwards.
    const ptrdiff_t magic = (ptrdiff_t)host.get();
    host.reset();
    EXPECT_EQ(win_get_magic(magic), nullptr) << "closed with its host";
}

TEST_F(script_vm_test, a_callback_that_runs_out_of_instructions_fails_alone) {
    run("function heavy(r) { while (true) {} }\n");
    // Stores the script function heavy in the registry table under its own name, so that
    // prepare_callback can find it. sq_get turns the second "heavy" into the function, sq_remove
    // takes the root table from under it, and sq_newslot pops key and value into the table at -3.
    sq_pushregistrytable(vm());
    sq_pushstring(vm(), "heavy", -1);
    sq_pushroottable(vm());
    sq_pushstring(vm(), "heavy", -1);
    sq_get(vm(), -2);
    sq_remove(vm(), -2);
    sq_newslot(vm(), -3, SQFalse);
    sq_poptop(vm());

    sint32 ret = 0;
    // slow keeps the thread busy, so fast(3) has to queue; run at once, it would not use its
    // callback.
    EXPECT_STREQ(host->call_function(script_vm_t::QUEUE, "slow", ret, 1), "suspended");
    host->prepare_callback("heavy", 1, 0);
    EXPECT_STREQ(host->call_function(script_vm_t::QUEUE, "fast", ret, 3), "suspended");
    host->clear_pending_callback();
    // These calls bring no callback, yet heavy still runs for the merged entry, as the error text
    // below shows. The loop stops once slow and one fast(3) are through, because a further call
    // could run fast again and spoil the count.
    for (int i = 0; i < 50 && calls() < 2; i++) host->call_function(script_vm_t::QUEUE, "fast", ret, 3);
    EXPECT_EQ(calls(), 2);
    EXPECT_NE(win_get_magic((ptrdiff_t)host.get()), nullptr);
    EXPECT_NE(std::string(host->get_error()).find("script took too long"), std::string::npos);
    EXPECT_EQ(sq_getvmstate(host->get_thread()), SQ_VMSTATE_IDLE);
}

TEST_F(script_vm_test, a_waiting_script_continues_with_the_result_of_its_command) {
    sq_pushroottable(vm());
    script_api::register_function(vm(), &wait_for_result, "wait_for_result", 1, ".");
    sq_poptop(vm());
    // The list gets what the script woke up with: "ok" for null, otherwise the text of the result.
    run("function build() { local r = wait_for_result(); calls.append(r == null ? \"ok\" : r); return 7 }\n");
    sint32 ret = 0;
    EXPECT_STREQ(host->call_function(script_vm_t::QUEUE, "build", ret), "suspended");
    for (int i = 0; i < 3; i++)
        EXPECT_STREQ(host->call_function(script_vm_t::QUEUE, "fast", ret, 1), "suspended");
    EXPECT_EQ(calls(), 0) << "no resume while the command is out";
    // A wrong key changes nothing, the right one is accepted, and it is used up by that.
    EXPECT_FALSE(suspended_scripts_t::tell_return_value(waiting_key + 1, "no such key"));
    EXPECT_TRUE(suspended_scripts_t::tell_return_value(waiting_key, "Not enough money"));
    EXPECT_FALSE(suspended_scripts_t::tell_return_value(waiting_key, "twice"));
    // This call resumes build first and runs the queued fast(1) after it, which puts the command's
    // text at calls[0].
    EXPECT_STREQ(host->call_function(script_vm_t::QUEUE, "fast", ret, 1), "suspended");
    EXPECT_EQ(calls(), 2) << "build finished, then the queued fast(1)";
    // eval_string hands back an error or null, not a value, so the text travels through a slot of
    // the root table.
    EXPECT_EQ(host->eval_string("::first <- calls[0]"), nullptr);
    sq_pushroottable(vm());
    sq_pushstring(vm(), "first", -1);
    sq_get(vm(), -2);
    const SQChar* s = "";
    sq_getstring(vm(), -1, &s);
    EXPECT_STREQ(s, "Not enough money");
    sq_pop(vm(), 2);
}

TEST_F(script_vm_test, waiting_scripts_keys_are_unique_and_die_with_their_host) {
    int anchor = 0;
    const uint32 k0 = suspended_scripts_t::get_unique_key(nullptr);
    EXPECT_NE(k0, 0u);
    const uint32 k1 = suspended_scripts_t::get_unique_key(&anchor);
    suspended_scripts_t::register_suspended_script(k1, host->get_thread());
    // k1 is registered by now, so the same anchor has to yield a different key.
    const uint32 k2 = suspended_scripts_t::get_unique_key(&anchor);
    EXPECT_NE(k2, k1);
    suspended_scripts_t::register_suspended_script(k2, host->get_thread());

    // a waiting thread is not resumed
    sint32 ret = 0;
    EXPECT_STREQ(host->call_function(script_vm_t::QUEUE, "slow", ret, 1), "suspended");
    for (int i = 0; i < 30; i++) host->call_function(script_vm_t::QUEUE, "fast", ret, 2);
    EXPECT_EQ(calls(), 0);

    // The thread is handed out once, then the key is gone. k2 stays registered so that the end of
    // the host has an entry to drop.
    EXPECT_EQ(suspended_scripts_t::remove_suspended_script(k1), host->get_thread());
    EXPECT_EQ(suspended_scripts_t::remove_suspended_script(k1), nullptr);
    host.reset();
    EXPECT_EQ(suspended_scripts_t::remove_suspended_script(k2), nullptr) << "a destroyed host wakes nothing";
}

} // namespace
