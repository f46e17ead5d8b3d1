// The loaded languages (key text to translated text), the current language, the city and
// street name lists and the month names and dates. Static; lookups are one hash-bucket walk.
#pragma once

#include <cstdio>
#include <string>

#include "jortypes.h"
#include "tpl/stringhashtable_tpl.h"
#include "tpl/vector_tpl.h"

class translator {
public:
    // At most this many base languages are loaded.
    enum { MAX_LANG = 40 };

    // One loaded language. Keys are 8-bit texts (Latin-1, or Latin-2 for Latin-2 based
    // languages), translations UTF-8; all texts live until free_all().
    struct lang_info {
        stringhashtable_tpl<const char*> texts;
        const char* name = nullptr;     // the language's own name
        const char* iso = nullptr;      // code from the file name, such as "de" or "pt_BR"
        const char* iso_base = nullptr; // iso up to its first underscore
        bool is_latin2_based = false;   // its 8-bit texts are ISO 8859-2
        uint8 ellipsis_width = 0;       // pixel width of the translated "..."

        // The translation, else the key itself; "(null)" for null.
        const char* translate(const char* text) const;
    };

    // Loads the base languages of the program folder's text/ folder, then the pak set's and
    // (with add-ons) the add-on texts and the compatibility tables. False when no language loaded.
    static bool load(const std::string& path_to_pakset);
    // Reads one base language file (encoding marker, name, font search, body) into the next
    // slot under the code iso. False when all slots are taken.
    static bool load_language_from(FILE* file, const std::string& iso);
    // Reads a pak or add-on text file (encoding marker and body) into language lang.
    static void load_texts_into(FILE* file, int lang);
    // Reads a compatibility file (body only, texts unchanged) into the compatibility table.
    static void load_compatibility(FILE* file);
    // Forgets every language, the compatibility table and the name lists.
    static void free_all();

    // Makes a loaded language current; out-of-range numbers log a warning and change nothing.
    static void set_language(int lang);
    // Makes the first language whose iso_base begins with the first two characters of iso current.
    static void set_language(const char* iso);
    // Number of the language with that code (exact code, else the base code), or -1.
    static int get_language(const char* iso);
    // Number of the current language, -1 before one is chosen.
    static int get_language() { return single_instance.current_lang; }
    static int get_language_count() { return single_instance.lang_count; }

    // Translation in the current language; the key itself when there is none; "(null)" for null.
    static const char* translate(const char* text);
    // The translation of a printf format key, or the key itself when the translation's
    // placeholders differ from the key's, so a translation file never decides what printf reads.
    static const char* safe_format(const char* key);
    // The same in language lang (0 to get_language_count() - 1; other numbers give the key).
    static const char* translate(const char* text, int lang);
    // Current object name for an old name of the pak set, else name; "(null)" for null.
    static const char* compatibility_name(const char* name);

    static const lang_info* get_lang() { return current_langinfo; }
    static const lang_info* get_langs() { return langs; }

    static const vector_tpl<char*>& get_city_name_list() { return city_name_list; }
    static const vector_tpl<char*>& get_street_name_list() { return street_name_list; }

    // Empties name_list, then fills it from the first list file prefix + iso_base + ".txt" found.
    static void load_custom_list(int lang, vector_tpl<char*>& name_list, const char* fileprefix);
    // Loads the city and street lists of lang; without a city list, builds one from syllables.
    static void init_custom_names(int lang);

    // Month name of month modulo 12, long and short.
    static const char* get_month_name(uint16 month);
    static const char* get_short_month_name(uint16 month);
    // Year and month; a static buffer each, overwritten by the next call of the same function.
    static const char* get_date(uint16 year, uint16 month);
    static const char* get_short_date(uint16 year, uint16 month);
    // The full date in the format env_t::show_month; a static buffer.
    static const char* get_date(uint16 year, uint16 month, uint16 day, const char* season);

private:
    int current_lang = -1;
    int lang_count = 0;

    static translator single_instance;
    static lang_info langs[MAX_LANG];
    static lang_info* current_langinfo;
    static stringhashtable_tpl<const char*> compatibility;
    static char pakset_path[256];
    static vector_tpl<char*> city_name_list;
    static vector_tpl<char*> street_name_list;

    // Records iso and iso_base of the next language slot.
    static void load_language_iso(const std::string& iso);
    // Name line, font search and body of a base language file into the next slot.
    static void load_language_file(FILE* file);

public:
    // Loads every text file of folder into the language whose code matches its name.
    static void load_files_from_folder(const char* folder, const char* what);
};
