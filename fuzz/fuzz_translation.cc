// Feeds arbitrary bytes to the language-file reader as a base language file, as a pak text
// file and as a compatibility table, then looks up and formats with what was stored, and
// applies the language's font list and number formats ("PROP_FONT_FILE", "SEP_*",
// "LARGE_NUMBER_*") to amounts.
#include <cstdio>
#include <cstring>

#include "dataobj/environment.h"
#include "dataobj/translator.h"
#include "gui/sprachengui.h"
#include "utils/cbuffer.h"
#include "utils/jorstring.h"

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
    if (translator::get_language_count() > 0) {
        translator::set_language(0);
        // The font names must stay inside font/; nothing is loaded here.
        for (const std::string& path :
             sprachengui_t::font_names(translator::translate("PROP_FONT_FILE"), 4095)) {
            if (path.compare(0, 5, "font/") != 0 || !is_safe_relative_path(path.substr(5))) __builtin_trap();
        }
        sprachengui_t::init_font_from_lang(false);
        char out[1024];
        for (double v : {0.0, -1234567.891, 9.99e15}) {
            money_to_string(out, v, true);
            number_to_string(out, v, 2);
            number_to_string_fit(out, v, 2, 8);
        }
    }
    translator::free_all();
    set_thousand_sep(',');
    set_fraction_sep('.');
    set_thousand_sep_exponent(3);
    set_large_amout("", 1e99);
    return 0;
}
