// Feeds bytes as the parameter of the change-line command, run through the world's call_work
// for company 0 on the command world (its lines entered in the line managements, the road line
// with a month of capacity). Schedules must stay in range and lines keep their convoys'
// company whatever is accepted.
#include <cstdint>
#include <string>

#include "command_world.h"
#include "jortool_change_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    reset_command_handles();
    {
        command_world_t w;
        for (jorline_t* l : w.lines) l->get_owner()->jorlinemgmt.add_line(l->get_handle());
        w.lines[0]->book(1000, LINE_CAPACITY);
        tool_change_line_t tool;
        w.run(tool, text.c_str());
        w.check_and_remove_convoys();
        // The line managements delete the lines that are left, with the companies.
    }
    return 0;
}
