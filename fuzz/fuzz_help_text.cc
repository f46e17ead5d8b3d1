// Feeds bytes to the help pages' reader as a help file of a scratch program folder: loading
// (with the 8-bit conversion), the title, the index entry and the help window showing it must
// stay inside the text and never lose the terminator.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dataobj/environment.h"
#include "gui/help_frame.h"
#include "jormem.h"
#include "utils/cbuffer.h"

namespace {

std::string folder;

void remove_folder() {
    remove((folder + "text/en/page.txt").c_str());
    rmdir((folder + "text/en").c_str());
    rmdir((folder + "text").c_str());
    rmdir(folder.c_str());
}

std::string make_folder() {
    char templ[] = "/tmp/fuzz_help_XXXXXX";
    const char* dir = mkdtemp(templ);
    if (!dir) abort();
    const std::string root = std::string(dir) + "/";
    folder = root;
    atexit(remove_folder);
    if (mkdir((root + "text").c_str(), 0700) != 0 || mkdir((root + "text/en").c_str(), 0700) != 0) abort();
    return root;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string root = make_folder();
    static char here[4096];
    if (!here[0] && !getcwd(here, sizeof(here))) abort();
    if (size > 1 << 16) return 0;
    snprintf(env_t::program_dir, sizeof(env_t::program_dir), "%s", root.c_str());
    env_t::user_dir = here;

    FILE* f = fopen((root + "text/en/page.txt").c_str(), "wb");
    if (!f) abort();
    fwrite(data, 1, size, f);
    fclose(f);

    char* text = help_frame_t::load_text("page.txt");
    if (text) {
        // Converted text is UTF-8 of at most twice the bytes.
        if (strlen(text) > 2 * size) abort();
        const std::string title = help_frame_t::extract_title(text);
        if (title.size() > 1023) abort();
        guarded_free(text);
    } else if (size > 0) {
        abort(); // only an empty file gives no text
    }
    cbuffer_t section;
    help_frame_t::add_helpfile(section, nullptr, "page.txt", false, 2);
    if (size > 0 && section.len() == 0) abort();
    return 0;
}
