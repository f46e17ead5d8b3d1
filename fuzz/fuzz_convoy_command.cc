// Feeds bytes as the parameter of the change-convoy command, run through the world's call_work
// for company 0 on the command world, whose lines no line management holds. The convoys'
// schedules must stay in range whatever is accepted.
#include <cstdint>
#include <string>

#include "command_world.h"
#include "jortool_change_convoi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    reset_command_handles();
    {
        command_world_t w;
        tool_change_convoi_t tool;
        w.run(tool, text.c_str());
        w.check_and_remove_convoys();
        for (jorline_t* l : w.lines) delete l;
    }
    return 0;
}
