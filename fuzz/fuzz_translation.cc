// Feeds arbitrary bytes to the language-file reader as a base language file, as a pak text
// file and as a compatibility table, then looks up and formats with what was stored.
#include <cstdio>
#include <cstring>

#include "dataobj/environment.h"
#include "dataobj/translator.h"
#include "utils/cbuffer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    env_t::verbose_debug = 0;
    translator::free_all();
    if (FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb")) {
        translator::load_language_from(file, size > 0 && (data[0] & 1) ? "pl" : "en");
        fclose(file);
    }
    if (FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb")) {
        translator::load_texts_into(file, 0);
        fclose(file);
    }
    if (FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb")) {
        translator::load_compatibility(file);
        fclose(file);
    }
    // Every stored translation may stand in for its key as a format with the key's arguments:
    // format each with arguments matching the key's own conversions of "%s" and "%d".
    const translator::lang_info* lang = &translator::get_langs()[0];
    for (const auto& entry : lang->texts) {
        if (strcmp(entry.key, "%s") == 0 || strcmp(entry.key, "%d") == 0) {
            cbuffer_t buf;
            if (entry.key[1] == 's') {
                buf.printf(entry.value, "text");
            } else {
                buf.printf(entry.value, 42);
            }
        }
    }
    translator::free_all();
    return 0;
}
