/*
 * Offers the languages as check boxes and applies the one clicked. The constructor looks for a
 * readable font file for each language and inserts its button at the sorted place. A click sets
 * the translator's language and then calls init_font_from_lang, which reads its settings through
 * translator::translate and so depends on that order. The paths from font_names are relative to
 * the program folder, so the constructor and the font loading change there first and go to the
 * user folder afterwards.
 */
#include "gui/sprachengui.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dataobj/environment.h"
#include "dataobj/translator.h"
#include "descriptor/skin_desc.h"
#include "descriptor/skinverwaltung.h"
#include "display/stretch.h"
#include "display/text.h"
#include "gui/components/gui_divider.h"
#include "gui/components/gui_empty.h"
#include "gui/components/gui_image.h"
#include "gui/jorwin.h"
#include "jordebug.h"
#include "jorsys.h"
#include "utils/jorstring.h"

namespace {

// A translation equal to its key counts as missing, just like a null or empty one, so the callers
// fall back to their defaults.
bool untranslated(const char* text, const char* key) {
    return !text || !*text || strcmp(text, key) == 0;
}

bool readable(const std::string& path) {
    FILE* f = dr_fopen(path.c_str(), "rb");
    if (f) fclose(f);
    return f != nullptr;
}

} // namespace

// Splits at each ";" and lets the end of the text close the last name: "a.bdf;; b.bdf" gives
// font/a.bdf and font/b.bdf, with blanks trimmed and the empty part skipped. A null list gives an
// empty result.
std::vector<std::string> sprachengui_t::font_names(const char* list, size_t max_chars) {
    std::vector<std::string> out;
    if (!list) return out;
    // The cut at max_chars ignores name borders, so a name that crosses it is kept in shortened
    // form.
    const std::string names(list, strnlen(list, max_chars));
    for (size_t start = 0; start <= names.size();) {
        size_t end = names.find(';', start);
        if (end == std::string::npos) end = names.size();
        const std::string name = trim(names.substr(start, end - start));
        // Advanced before the continue statements below; otherwise an empty or refused name would
        // be examined forever.
        start = end + 1;
        if (name.empty()) continue;
        // The list comes from a translation file: it names a file of font/, nothing else.
        if (!is_safe_relative_path(name)) {
            dbg->error("sprachengui_t::font_names()", "font name \"%s\" leaves the font folder",
                       name.c_str());
            continue;
        }
        out.push_back("font/" + name);
    }
    return out;
}

bool sprachengui_t::cmp_language_button(const language_button_t& a, const language_button_t& b) {
    return strcmp(a.button->get_text(), b.button->get_text()) < 0;
}

sprachengui_t::sprachengui_t() : gui_frame_t(translator::translate("Sprachen")), text_label(&buf) {
    set_table_layout(2, 0);
    buf.append(translator::translate("LANG_CHOOSE\n"));
    text_label.recalc_size();
    add_component(&text_label);
    const skin_desc_t* flag = skinverwaltung_t::flaggensymbol;
    if (flag) {
        new_component<gui_image_t>(flag->get_count() > 0 ? flag->get_image_id(0) : IMG_EMPTY, 0,
                                   gui_image_t::ALIGN_NONE, true);
    } else {
        new_component<gui_empty_t>();
    }
    new_component_span<gui_divider_t>(2);

    const int count = translator::get_language_count();
    buttons.resize((uint32)count);
    // The font checks in the loop open relative paths, so the current folder has to be the program
    // folder until the loop ends.
    if (env_t::program_dir[0]) dr_chdir(env_t::program_dir);
    for (int i = 0; i < count; i++) {
        const translator::lang_info& lang = translator::get_langs()[i];
        auto* b = new button_t();
        b->init(button_t::square_state, lang.name ? lang.name : lang.iso);
        b->set_no_translate(true);
        b->set_text(lang.name ? lang.name : lang.iso);

        bool found = false;
        const char* list = lang.translate("PROP_FONT_FILE");
        if (!untranslated(list, "PROP_FONT_FILE")) {
            for (const std::string& path : font_names(list, 1023)) {
                if (readable(path)) {
                    found = true;
                    break;
                }
            }
        }
        if (found) {
            b->add_listener(this);
            dbg->warning("sprachengui_t::sprachengui_t()",
                         "Unicode language %s needs BDF fonts with most likely more than 256 characters!",
                         lang.name ? lang.name : lang.iso);
        } else {
            dbg->warning("sprachengui_t::sprachengui_t()", "no font found for %s",
                         lang.name ? lang.name : lang.iso);
            b->disable();
        }
        // Its own number, so that languages sharing a base code (pt, pt_BR) stay apart.
        const language_button_t entry{b, i};
        b->pressed = i == translator::get_language();
        // After any equal texts: the upper bound.
        uint32 lo = 0, hi = buttons.get_count();
        // With A, B, B present, a new B moves lo from 0 to 2 and then to 3 and is inserted at 3,
        // behind its equals, so equal names keep the translator's order.
        while (lo < hi) {
            const uint32 mid = (lo + hi) / 2;
            if (cmp_language_button(entry, buttons[mid])) {
                hi = mid;
            } else {
                lo = mid + 1;
            }
        }
        buttons.insert_at(lo, entry);
    }
    if (env_t::user_dir) dr_chdir(env_t::user_dir);

    const uint32 n = buttons.get_count();
    // Rounded up, so the left column takes the odd button: five buttons give half = 3 and the rows
    // 0 and 3, 1 and 4, 2 and an empty cell.
    const uint32 half = (n + 1) / 2;
    for (uint32 i = 0; i < half; i++) {
        add_component(buttons[i].button);
        if (i + half < n) {
            add_component(buttons[i + half].button);
        } else {
            new_component<gui_empty_t>();
        }
    }
    reset_min_windowsize();
    set_windowsize(get_min_windowsize());
}

// The window owns the buttons it allocated. Each one is taken out of the container before it is
// deleted, so that the container keeps no pointer to it.
sprachengui_t::~sprachengui_t() {
    for (language_button_t& b : buttons) {
        remove_component(b.button);
        delete b.button;
    }
}

bool sprachengui_t::action_triggered(gui_action_creator_t* comp, value_t) {
    for (language_button_t& b : buttons) {
        if (b.button == comp) {
            b.button->pressed = true;
            translator::set_language(b.id);
            init_font_from_lang(true);
        } else {
            b.button->pressed = false;
        }
    }
    return true;
}

void sprachengui_t::init_font_from_lang(bool reload_font) {
    if (reload_font) {
        const char* list = translator::translate("PROP_FONT_FILE");
        if (untranslated(list, "PROP_FONT_FILE")) list = "cyr.bdf";
        if (env_t::program_dir[0]) dr_chdir(env_t::program_dir);
        // A result of zero or less moves on to the next name. If no font loads, the number formats
        // below are set all the same.
        for (const std::string& path : font_names(list, 4095)) {
            if (display_load_font(path.c_str(), false) > 0) break;
        }
        if (env_t::user_dir) dr_chdir(env_t::user_dir);
    }

    const char* sep = translator::translate("SEP_THOUSAND");
    set_thousand_sep(untranslated(sep, "SEP_THOUSAND") ? ',' : sep[0]);
    const char* exponent = translator::translate("SEP_THOUSAND_EXPONENT");
    // atoi gives 0 for text without a leading number, and anything not above 0 becomes 3: "4"
    // stays 4, while "x" and "-2" end as 3.
    const int digits = untranslated(exponent, "SEP_THOUSAND_EXPONENT") ? 0 : atoi(exponent);
    set_thousand_sep_exponent(digits > 0 ? digits : 3);
    const char* frac = translator::translate("SEP_FRACTION");
    set_fraction_sep(untranslated(frac, "SEP_FRACTION") ? '.' : frac[0]);
    const char* large = translator::translate("LARGE_NUMBER_STRING");
    const char* value = translator::translate("LARGE_NUMBER_VALUE");
    // 0.0 means that there is no unit. Text that is not a number also yields 0 and passes without
    // a warning, while 0.5, -5 or infinity are logged and then set to 0.0.
    double factor = untranslated(value, "LARGE_NUMBER_VALUE") ? 0.0 : strtod(value, nullptr);
    // A factor below one would blow amounts up past every text buffer.
    if (factor != 0.0 && !(std::isfinite(factor) && factor >= 1.0)) {
        dbg->warning("sprachengui_t::init_font_from_lang()", "LARGE_NUMBER_VALUE \"%s\" ignored", value);
        factor = 0.0;
    }
    if (untranslated(large, "LARGE_NUMBER_STRING") || factor == 0.0) {
        // No word: no amount is ever abbreviated.
        set_large_amout("", 1e99);
    } else {
        set_large_amout(large, factor);
    }
}
