#include "gui/sprachengui.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "dataobj/environment.h"
#include "dataobj/translator.h"
#include "display/text.h"
#include "gui/jorwin.h"
#include "jordebug.h"
#include "jorevent.h"
#include "jorsys.h"
#include "utils/jorstring.h"

bool sprachengui_t::infowin_event(const event_t* ev) {
    if (ev->ev_class == EV_WINDOW && ev->ev_code == WINCODE_OPEN) {
        translator::set_language("en");
        destroy_win(this);
        return true;
    }
    return false;
}

void sprachengui_t::init_font_from_lang(bool reload_font) {
    if (reload_font) {
        const char* list = translator::translate("PROP_FONT_FILE");
        if (strcmp(list, "PROP_FONT_FILE") == 0) list = "cyr.bdf";
        dr_chdir(env_t::program_dir);
        const std::string names = list;
        for (size_t start = 0; start <= names.size();) {
            size_t end = names.find(';', start);
            if (end == std::string::npos) end = names.size();
            const std::string name = trim(names.substr(start, end - start));
            start = end + 1;
            if (name.empty()) continue;
            // The list comes from a translation file: it names a file of font/, nothing else.
            if (!is_safe_relative_path(name)) {
                dbg->error("sprachengui_t::init_font_from_lang()", "font name \"%s\" leaves the font folder",
                           name.c_str());
                continue;
            }
            if (display_load_font(("font/" + name).c_str()) > 0) break;
        }
        if (env_t::user_dir) dr_chdir(env_t::user_dir);
    }

    const char* sep = translator::translate("SEP_THOUSAND");
    set_thousand_sep(strcmp(sep, "SEP_THOUSAND") ? sep[0] : ',');
    const char* frac = translator::translate("SEP_FRACTION");
    set_fraction_sep(strcmp(frac, "SEP_FRACTION") ? frac[0] : '.');
    const char* exponent = translator::translate("SEP_THOUSAND_EXPONENT");
    set_thousand_sep_exponent(strcmp(exponent, "SEP_THOUSAND_EXPONENT") ? atoi(exponent) : 3);
    const char* large = translator::translate("LARGE_NUMBER_STRING");
    const char* value = translator::translate("LARGE_NUMBER_VALUE");
    if (strcmp(large, "LARGE_NUMBER_STRING") && strcmp(value, "LARGE_NUMBER_VALUE")) {
        set_large_amout(large, strtod(value, nullptr));
    }
}
