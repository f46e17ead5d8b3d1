// Runs arbitrary script text in a full script host (base script and the whole interface of a
// scripted company) and calls it under a call type chosen by the first byte: every outcome is
// a result text; the host stays usable and its VMs are never left busy by a forced call.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "gui/jorwin.h"
#include "offscreen_screen.h"
#include "script/api/api_const.h"
#include "script/export_objs.h"
#include "script/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 16 * 1024) return 0;
    static bool started = false;
    if (!started) {
        offscreen_screen::init("script_host");
        started = true;
    }
    script_vm_t host("/nonexistent", nullptr);
    export_global_constants(host.get_vm());
    if (host.call_script(JOR_DATA_DIR "/script/script_base.nut") != nullptr) abort();
    register_export_function(host.get_vm(), false);

    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    host.eval_string(text.c_str());
    const script_vm_t::call_type_t ct = (script_vm_t::call_type_t)(data[0] & 3);
    for (int round = 0; round < 1 + (data[0] >> 2 & 3); round++) {
        plainstring result;
        const char* err = host.call_function(ct, "f", result, (sint32)round);
        if ((ct == script_vm_t::FORCE || ct == script_vm_t::FORCEX) &&
            sq_getvmstate(host.get_vm()) != SQ_VMSTATE_IDLE)
            abort();
        (void)err;
    }
    destroy_all_win(true);
    return 0;
}
