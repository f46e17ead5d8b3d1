/*
 * Loads translation tables from tab files and answers text lookups, falling back to the key itself
 * where no translation exists. load() reads the base files first, which create the language slots,
 * then pakset and addon files, whose texts are merged into those slots and override earlier ones.
 * set_language() then picks the slot that lookups without a language index use and rebuilds the
 * city and street lists. Table keys and texts are malloc blocks held in one common list until
 * free_all(), so a returned translation stays valid until then. Lookups return the very pointer
 * they were given on a miss, and several functions here detect misses by comparing pointers.
 */
#include "dataobj/translator.h"
#include "dataobj/translator_observer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "dataobj/environment.h"
#include "display/text.h"
#include "jordebug.h"
#include "jorsys.h"
#include "unicode.h"
#include "utils/cbuffer.h"
#include "utils/jorstring.h"

translator translator::single_instance;
// Slots 0 to lang_count - 1 hold loaded languages; the slot at lang_count is the one being filled
// while a base file is read.
translator::lang_info translator::langs[translator::MAX_LANG];
// Points into langs from the start, so a lookup before loading finds an empty table and returns
// its key.
translator::lang_info* translator::current_langinfo = translator::langs;
stringhashtable_tpl<const char*> translator::compatibility;
// Joined directly with "text/" and "compat.tab", so it has to end in a slash.
char translator::pakset_path[256];
// The names in both lists are separate malloc blocks outside owned_texts(), because each language
// change frees and replaces them.
vector_tpl<char*> translator::city_name_list;
vector_tpl<char*> translator::street_name_list;

namespace {

// Every text the tables point to; released only by free_all().
std::vector<char*>& owned_texts() {
    static std::vector<char*> texts;
    return texts;
}

// Takes over a malloc block and returns it, so it can wrap an argument. A block must be handed
// over once only, since free_all() frees each entry.
char* keep(char* text) {
    owned_texts().push_back(text);
    return text;
}

char* copy_text(const char* text) {
    const size_t n = strlen(text) + 1;
    char* p = static_cast<char*>(malloc(n));
    memcpy(p, text, n);
    return p;
}

// Reads one line of at most size - 1 bytes and removes trailing line ends, keeping at least
// one character. False at the end of the file.
bool read_text_line(char* buffer, int size, FILE* file) {
    if (!fgets(buffer, size, file)) return false;
    // An empty line comes back as "\n" and not as "", and with "\r\n" as "\r". A line longer than
    // the buffer is delivered in pieces, the rest as the next line.
    size_t len = strlen(buffer);
    while (len > 1 && (buffer[len - 1] == '\n' || buffer[len - 1] == '\r')) buffer[--len] = 0;
    return true;
}

// The argument list a format reads: one class letter per argument in argument order
// (i int, l long, s text, w wide text, p pointer, f double, F long double), terminated;
// the result is the argument count, or -1 when the text is not a format the formatter
// handles safely. Each conversion needs an optional position 1 to 9, flags, a fixed width and
// precision (no '*', which takes an extra argument), a length and a conversion other than %n.
// Positional formats must use every position from 1 on, and every conversion must be
// positional, since the formatter only treats a text with "%1$" as positional.
int format_arguments(const char* text, char (&args)[10]) {
    // Zero marks a position no conversion has used yet. Only nine of the ten elements are ever
    // filled, so the last one always terminates the letters. "%2$s %1$d" gives "is" and the result
    // 2.
    memset(args, 0, sizeof(args));
    int sequential = 0;
    bool positional = false;
    for (const char* p = text; *p; p++) {
        if (*p != '%') continue;
        p++;
        if (*p == '%') continue;
        int index;
        if (*p >= '1' && *p <= '9' && p[1] == '$') {
            if (sequential > 0) return -1;
            positional = true;
            index = *p - '1';
            p += 2;
        } else {
            // A tenth sequential conversion is refused because its letter would overwrite the
            // terminator.
            if (positional || sequential == 9) return -1;
            index = sequential++;
        }
        while (*p && strchr("-+ #0'", *p)) p++;
        while (*p >= '0' && *p <= '9') p++;
        if (*p == '.') {
            p++;
            while (*p >= '0' && *p <= '9') p++;
        }
        int longs = 0;
        // The test for the end of the text must come first: strchr also finds the terminating zero
        // of its set, so the loop would otherwise run past the end of the text. 'h' is not counted
        // because such arguments are promoted to int.
        while (*p && strchr("hlLqjzt", *p)) {
            if (*p != 'h') longs++;
            p++;
        }
        char cls;
        if (*p && strchr("diouxXc", *p)) {
            cls = longs ? 'l' : 'i';
        } else if (*p && strchr("eEfFgGaA", *p)) {
            cls = longs ? 'F' : 'f';
        } else if (*p == 's') {
            cls = longs ? 'w' : 's';
        } else if (*p == 'p') {
            cls = 'p';
        } else {
            // A '%' at the very end of the text also arrives here. Returning at once matters,
            // since the loop's own step would move p beyond the terminator.
            return -1;
        }
        // One position used twice must read the same kind of value.
        if (args[index] && args[index] != cls) return -1;
        args[index] = cls;
    }
    int count = 0;
    while (count < 9 && args[count]) count++;
    // In "%1$s %3$d" the count stops at 1, but position 3 is filled, so the text is refused:
    // without position 2 the formatter could not know how large the skipped argument is.
    for (int i = count; i < 9; i++) {
        if (args[i]) return -1; // a gap in the positions
    }
    return count;
}

// Whether a translation reads no argument its key does not pass, each of the key's kind.
bool arguments_fit(const char* key, const char* translation) {
    char key_args[10], translation_args[10];
    const int have = format_arguments(key, key_args);
    const int need = format_arguments(translation, translation_args);
    if (need < 0) return false;
    // A translation without conversions fits even when the key is no valid format. The syllable
    // key "%0_CITY_SYLL" yields -1, yet its plain translation passes here.
    if (need == 0) return true;
    if (have < need) return false;
    // Only the first need letters count, so a translation may leave out trailing arguments. For
    // the key "%s %d" ("si"), "%s" and "%2$d %1$s" fit while "%d" does not.
    return memcmp(key_args, translation_args, need) == 0;
}

// The stop district patterns ("0center" to "Zextern") are formats under plain keys: the stop
// naming passes them the city, a compass word and the stop word at most, and checks each again.
const char* district_pattern_master(const char* key) {
    // An empty key fails this test and is returned before key + 1 is looked at. The result is
    // either the key itself or a literal, so it is not to be freed.
    const char c = key[0];
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'))) return key;
    const char* rest = key + 1;
    if (strcmp(rest, "center") == 0 || strcmp(rest, "suburb") == 0 || strcmp(rest, "extern") == 0)
        return "%s %s %s";
    return key;
}

// Copy of text converted between UTF-8 and the 8-bit form; a backslash and the character after
// it become a line break and control characters 1 to 12 are dropped. Allocated with malloc.
char* recode(const char* src, bool from_utf8, bool to_utf8, bool latin2) {
    // Each byte becomes at most three bytes of UTF-8.
    char* const result = static_cast<char*>(malloc(strlen(src) * 3 + 1));
    char* out = result;
    const utf8* p = reinterpret_cast<const utf8*>(src);
    while (*p) {
        // The character after the backslash is not looked at: "a\nb" in the file becomes a, line
        // break, b. A backslash that ends the text gives a line break too, and p then stays on the
        // terminator.
        if (*p == '\\') {
            *out++ = '\n';
            p++;
            if (*p) p++;
            continue;
        }
        // This range includes the "\n" that read_text_line() leaves of an empty line, so an empty
        // translation line becomes an empty text.
        if (*p >= 1 && *p <= 12) {
            p++;
            continue;
        }
        // When source and target form are the same, neither conversion branch runs and the bytes
        // are copied unchanged.
        if (from_utf8 && !to_utf8) {
            const utf32 cp = utf8_decoder_t::decode(p);
            uint8 c;
            if (latin2) {
                c = cp < 0xA0 ? (uint8)cp : unicode_to_latin2((utf16)(cp > 0xFFFF ? 0 : cp));
            } else {
                c = (uint8)(cp & 0xFF);
            }
            if (c == 0) break; // no 8-bit form: the text ends here
            *out++ = (char)c;
        } else if (!from_utf8 && to_utf8) {
            // Each 8-bit character is one byte, hence the single step; the decoder in the other
            // branch moves p itself, as a UTF-8 character may take several bytes.
            const utf16 cp = latin2 ? latin2_to_unicode(*p) : (utf16)*p;
            out += utf16_to_utf8(cp, reinterpret_cast<utf8*>(out));
            p++;
        } else {
            *out++ = (char)*p++;
        }
    }
    *out = 0;
    return result;
}

// Reads the encoding marker: the section sign C2 A7, or a byte-order mark followed by it.
bool is_unicode_file(FILE* file) {
    // After a marker the file stays positioned behind it, so the rest of that line is the first
    // thing the caller reads. Without one the position is restored, and the two bytes are read
    // again as text.
    const long start = ftell(file);
    unsigned char bytes[3];
    const size_t got = fread(bytes, 1, 2, file);
    if (got == 2 && bytes[0] == 0xC2 && bytes[1] == 0xA7) {
        dbg->message("is_unicode_file()", "file is UTF-8");
        return true;
    }
    if (got == 2 && bytes[0] == 0xEF && bytes[1] == 0xBB && fread(bytes + 2, 1, 1, file) == 1 &&
        bytes[2] == 0xBF) {
        const long after_mark = ftell(file);
        // A byte-order mark alone is enough to treat the file as UTF-8. The two bytes tried as a
        // section sign are then given back, since they already belong to the first line.
        if (fread(bytes, 1, 2, file) != 2 || bytes[0] != 0xC2 || bytes[1] != 0xA7) {
            fseek(file, after_mark, SEEK_SET);
            dbg->error("is_unicode_file()", "file is UTF-8 but has no paragraph");
        }
        dbg->message("is_unicode_file()", "file is UTF-8");
        return true;
    }
    fseek(file, start, SEEK_SET);
    return false;
}

enum body_kind { LANGUAGE_TEXTS, COMPATIBILITY_NAMES };

// Reads key and translation line pairs into table.
void load_language_file_body(FILE* file, stringhashtable_tpl<const char*>* table, bool file_is_utf8,
                             bool latin2, body_kind kind) {
    // The static buffers make this function non-reentrant; whatever goes into the table has to be
    // copied before the next pair is read.
    static char key_line[4096];
    static char value_line[4096];
    while (read_text_line(key_line, sizeof(key_line), file)) {
        // A comment is recognised only where a key is expected; a second line beginning with '#'
        // is taken as a translation. Empty lines are not skipped but count as a key or a value, so
        // a stray one shifts the pairs after it.
        if (key_line[0] == '#') continue;
        if (!read_text_line(value_line, sizeof(value_line), file)) break;
        // A missing entry already answers with its key, so an identical pair need not be stored.
        // It does not remove a translation that an earlier file gave the same key.
        if (strcmp(key_line, value_line) == 0) continue;

        char* key;
        char* value;
        // Compatibility names are copied byte for byte, without recoding, escapes or format
        // checks.
        if (kind == COMPATIBILITY_NAMES) {
            key = copy_text(key_line);
            value = copy_text(value_line);
        } else {
            // Keys are stored in the 8-bit form and values in UTF-8, whatever the encoding of the
            // file. Lookups must therefore pass keys in the 8-bit form.
            key = recode(key_line, file_is_utf8, false, latin2);
            value = recode(value_line, file_is_utf8, true, latin2);
            // The key's conversions are all a caller passes: a translation may use fewer, never
            // more. A key without any is not checked by the format comparison, so check it here.
            const char* master = district_pattern_master(key);
            bool fits = cbuffer_t::check_format_strings(master, value);
            if (fits && !arguments_fit(master, value)) {
                dbg->warning("translator::load_language_file_body()",
                             "Translation '%s' of '%s' reads other arguments than its key passes; dropped",
                             value, key);
                fits = false;
            }
            // Neither text has been handed to keep() yet, so a dropped pair must be freed here.
            if (!fits) {
                free(key);
                free(value);
                continue;
            }
        }
        if (table->access(key)) {
            // Later files override earlier ones; the stored key stays, the old text stays alive.
            table->set(key, keep(value));
            // The table goes on using the key pointer stored first, so this second copy is not
            // referenced and was not handed to keep().
            free(key);
        } else {
            table->set(keep(key), keep(value));
        }
    }
}

// The tab files of a folder with their paths, sorted by name.
std::vector<std::string> list_tab_files(const std::string& folder) {
    // The folder must end in a slash, because names are appended to it directly. A folder that
    // cannot be opened sets ec and yields an empty list instead of an exception.
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder.empty() ? "." : folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".tab") == 0) files.push_back(folder + name);
    }
    // Directory order is unspecified. Sorting fixes the language indices and decides which of
    // several files for one language is read last and so wins.
    std::sort(files.begin(), files.end());
    return files;
}

// The language code of a text file: its name after the last '/' without ".tab".
std::string iso_of(const std::string& path) {
    // "text/de.tab" gives "de". A name shorter than four characters is returned whole, as the
    // subtraction would wrap around.
    const size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return name.size() >= 4 ? name.substr(0, name.size() - 4) : name;
}

// These are lookup keys, so their spelling, "Oktober" included, has to match the keys of the text
// files; otherwise the key itself is shown.
const char* const month_keys[12] = {"January", "February", "March",     "April",   "May",      "June",
                                    "July",    "August",   "September", "Oktober", "November", "December"};
// "May", "June" and "July" are also long-form keys, so both forms share one translation.
const char* const short_month_keys[12] = {"Jan.", "Feb.", "Mar.",  "Apr.", "May",  "June",
                                          "July", "Aug.", "Sept.", "Oct.", "Nov.", "Dec."};

// The translated symbol, or an empty text when the language has none.
const char* symbol(const char* key) {
    const char* t = translator::translate(key);
    // Compares pointers, not contents: translate() hands back its own argument on a miss.
    // Otherwise "YEAR_SYMBOL" would appear in dates.
    return t == key ? "" : t;
}

} // namespace

// When set, it is called with each non-empty text before the table is searched, so it sees misses
// as well as hits.
void (*translator_lookup_observer)(const char* key) = nullptr;

const char* translator::lang_info::translate(const char* text) const {
    if (text == nullptr) return "(null)";
    if (*text == 0) return text;
    if (translator_lookup_observer) translator_lookup_observer(text);
    const char* t = texts.get(text);
    return t ? t : text;
}

// Fills the slot at lang_count without counting it; the caller must have made sure that a slot is
// free.
void translator::load_language_iso(const std::string& iso) {
    lang_info& info = langs[single_instance.lang_count];
    info.iso = keep(copy_text(iso.c_str()));
    // "pt_BR" gives the base "pt". Without an underscore find() returns npos and substr() takes
    // the whole code.
    const size_t underscore = iso.find('_');
    info.iso_base = keep(copy_text(iso.substr(0, underscore).c_str()));
}

void translator::load_language_file(FILE* file) {
    lang_info& info = langs[single_instance.lang_count];
    const bool file_is_utf8 = is_unicode_file(file);

    char line[256];
    // The first line, or what follows the marker on it, is the language's name. It is stored as
    // read, without recoding.
    info.name = keep(copy_text(read_text_line(line, sizeof(line), file) ? line : ""));
    info.is_latin2_based = false;

    if (!file_is_utf8) {
        // 8-bit files name their font; the Latin-2 font marks a Latin-2 language.
        bool found = false;
        while (read_text_line(line, sizeof(line), file)) {
            if (line[0] != '#' && strcmp(line, "PROP_FONT_FILE") == 0) {
                found = true;
                break;
            }
        }
        // An 8-bit file without a font entry keeps its name and code and still becomes a language,
        // but with an empty table.
        if (!found) return;
        if (read_text_line(line, sizeof(line), file))
            info.is_latin2_based = strcmp(line, "prop-latin2.fnt") == 0;
        // The font line has been consumed, so the body load will not see it and the key gets a
        // fixed value here. Pairs that precede the font entry are not loaded.
        info.texts.set(keep(copy_text("PROP_FONT_FILE")), keep(copy_text("cyr.bdf")));
    }
    load_language_file_body(file, &info.texts, file_is_utf8, info.is_latin2_based, LANGUAGE_TEXTS);
}

bool translator::load_language_from(FILE* file, const std::string& iso) {
    if (single_instance.lang_count >= MAX_LANG) return false;
    load_language_iso(iso);
    load_language_file(file);
    // Counted last, because both loaders write to the slot at lang_count and would otherwise fill
    // the next one.
    single_instance.lang_count++;
    return true;
}

void translator::load_texts_into(FILE* file, int lang) {
    if (lang < 0 || lang >= single_instance.lang_count) return;
    const bool file_is_utf8 = is_unicode_file(file);
    // The encoding is detected for each file, but the Latin-2 flag comes from the language's base
    // file, which must therefore be loaded before.
    load_language_file_body(file, &langs[lang].texts, file_is_utf8, langs[lang].is_latin2_based,
                            LANGUAGE_TEXTS);
}

void translator::load_compatibility(FILE* file) {
    load_language_file_body(file, &compatibility, false, false, COMPATIBILITY_NAMES);
}

void translator::load_files_from_folder(const char* folder, const char* what) {
    const std::vector<std::string> files = list_tab_files(folder);
    dbg->message("translator::load_files_from_folder()", "search folder \"%s\" and found %i files", folder,
                 (int)files.size());
    for (const std::string& path : files) {
        const std::string iso = iso_of(path);
        int lang = -1;
        for (int i = 0; i < single_instance.lang_count; i++) {
            // Only the first two letters of the code are compared and the first loaded language
            // that matches gets the texts. If "pt" and "pt_BR" are both loaded, a file "pt_BR.tab"
            // goes to "pt".
            if (strncmp(langs[i].iso_base, iso.c_str(), 2) == 0) {
                lang = i;
                break;
            }
        }
        if (lang < 0) {
            dbg->warning("translator::load_files_from_folder()", "no %s texts for language '%s'", what,
                         iso.c_str());
            continue;
        }
        dbg->message("translator::load_files_from_folder()",
                     "loading %s translations from %s for language %s", what, path.c_str(), langs[lang].iso);
        FILE* file = dr_fopen(path.c_str(), "rb");
        if (!file) {
            dbg->warning("translator::load_files_from_folder()", "cannot open '%s'", path.c_str());
            continue;
        }
        load_texts_into(file, lang);
        fclose(file);
    }
}

bool translator::load(const std::string& path_to_pakset) {
    if (env_t::program_dir[0]) dr_chdir(env_t::program_dir);
    tstrncpy(pakset_path, path_to_pakset.c_str(), sizeof(pakset_path));
    // Only the counters are reset. The tables keep their entries, so free_all() has to run before
    // a second load if old texts are to disappear.
    single_instance.current_lang = -1;
    single_instance.lang_count = 0;
    dbg->message("translator::load()", "Loading languages...");

    const std::vector<std::string> files = list_tab_files("text/");
    for (size_t f = 0; f < files.size(); f++) {
        if (single_instance.lang_count == MAX_LANG) {
            dbg->warning("translator::load()", "some languages were not loaded, limit reached");
            // Goes on with the outer index, so the first file beyond the limit and all later ones
            // are named in the log.
            for (; f < files.size(); f++)
                dbg->warning("translator::load()", " %s not loaded", files[f].c_str());
            break;
        }
        const std::string iso = iso_of(files[f]);
        FILE* file = dr_fopen(files[f].c_str(), "rb");
        if (!file) continue;
        dbg->message("translator::load()", "base file \"%s\" - iso: \"%s\"", files[f].c_str(), iso.c_str());
        load_language_from(file, iso);
        fclose(file);
    }

    // Runs after the base files because these create the languages; it can only add texts to
    // languages that exist.
    load_files_from_folder((std::string(pakset_path) + "text/").c_str(), "pak");

    const bool addons = env_t::default_settings.is_with_private_paks();
    if (addons && env_t::user_dir) {
        // The addon folder is given relative to the user directory. The change back is needed
        // since compat.tab is then opened relative to the program directory.
        dr_chdir(env_t::user_dir);
        load_files_from_folder((std::string("addons/") + pakset_path + "text/").c_str(), "pak addons");
        if (env_t::program_dir[0]) dr_chdir(env_t::program_dir);
    }

    if (single_instance.lang_count == 0) return false;

    if (FILE* file = dr_fopen((std::string(pakset_path) + "compat.tab").c_str(), "rb")) {
        load_compatibility(file);
        fclose(file);
        dbg->message("translator::load()", "pakset compatibility texts loaded.");
    } else {
        dbg->message("translator::load()", "no pakset compatibility texts");
    }
    // Read after the pakset's own list, so an addon entry replaces one for the same name.
    if (addons && env_t::user_dir) {
        const std::string path = std::string(env_t::user_dir) + "addons/" + pakset_path + "compat.tab";
        if (FILE* file = dr_fopen(path.c_str(), "rb")) {
            load_compatibility(file);
            fclose(file);
            dbg->message("translator::load()", "pakset addon compatibility texts loaded.");
        }
    }

    // English is the fallback shown until a language is chosen.
    for (int i = 0; i < single_instance.lang_count; i++) {
        // Only the lookup table is preset; current_lang stays -1 until set_language(). Without an
        // English file current_langinfo keeps its former value.
        if (strncmp(langs[i].iso_base, "en", 2) == 0) {
            current_langinfo = &langs[i];
            break;
        }
    }
    return true;
}

void translator::free_all() {
    for (lang_info& info : langs) {
        // The chosen language's code lives in the texts freed here.
        if (info.iso && env_t::language_iso == info.iso) env_t::language_iso = "en";
        // The table is emptied before the texts are freed, since its keys and values point into
        // them.
        info.texts.clear();
        info.name = info.iso = info.iso_base = nullptr;
        info.is_latin2_based = false;
        info.ellipsis_width = 0;
    }
    compatibility.clear();
    for (char* text : owned_texts()) free(text);
    owned_texts().clear();
    for (char* name : city_name_list) free(name);
    city_name_list.clear();
    for (char* name : street_name_list) free(name);
    street_name_list.clear();
    single_instance.current_lang = -1;
    single_instance.lang_count = 0;
    // Back to the first slot, now empty, so that lookups keep working and return their keys.
    current_langinfo = langs;
}

void translator::set_language(int lang) {
    // A bad index leaves the current language and its name lists as they were.
    if (lang < 0 || lang >= single_instance.lang_count) {
        dbg->warning("translator::set_language()", "Out of bounds : %d", lang);
        return;
    }
    single_instance.current_lang = lang;
    // Must be set before the ellipsis is measured below, because translate() reads the current
    // table.
    current_langinfo = &langs[lang];
    env_t::language_iso = langs[lang].iso;
    env_t::default_settings.set_name_language_iso(langs[lang].iso);
    init_custom_names(lang);
    current_langinfo->ellipsis_width =
        (uint8)display_calc_proportional_string_len_width(translate("..."), 0x7FFF);
    dbg->message("translator::set_language()", "%s, unicode %d", langs[lang].name, 1);
}

void translator::set_language(const char* iso) {
    if (!iso) return;
    for (int i = 0; i < single_instance.lang_count; i++) {
        // Compares two letters only, so "pt_BR" selects the first language whose base begins with
        // "pt". An unknown code changes nothing.
        if (strncmp(langs[i].iso_base, iso, 2) == 0) {
            set_language(i);
            return;
        }
    }
}

int translator::get_language(const char* iso) {
    if (!iso) return -1;
    // Full codes are tried before base codes. With only "pt_BR" loaded, "pt" is found in the
    // second pass; with only "pt" loaded, "pt_BR" gives -1, because the requested code is not
    // shortened.
    for (int i = 0; i < single_instance.lang_count; i++) {
        if (strcmp(langs[i].iso, iso) == 0) return i;
    }
    for (int i = 0; i < single_instance.lang_count; i++) {
        if (strcmp(langs[i].iso_base, iso) == 0) return i;
    }
    return -1;
}

const char* translator::safe_format(const char* key) {
    const char* t = translate(key);
    // The result is meant to be used as a format with the key's arguments. A translation that does
    // not match is replaced by the key, which fits them by definition.
    return cbuffer_t::check_format_strings(key, t) ? t : key;
}

const char* translator::translate(const char* text) {
    return current_langinfo->translate(text);
}

const char* translator::translate(const char* text, int lang) {
    // Before a language is chosen callers may hold -1 (get_name_language_id): answer the key.
    if (lang < 0 || lang >= single_instance.lang_count) return text ? text : "(null)";
    return langs[lang].translate(text);
}

const char* translator::compatibility_name(const char* name) {
    if (name == nullptr) return "(null)";
    // Looks up one step only: a replacement that is itself listed as an old name is not followed
    // further.
    const char* current = compatibility.get(name);
    return current ? current : name;
}

void translator::load_custom_list(int lang, vector_tpl<char*>& name_list, const char* fileprefix) {
    // The old list is freed before the checks, so an invalid language or a missing file leaves an
    // empty list and not the names of the previous language.
    for (char* name : name_list) free(name);
    name_list.clear();
    if (lang < 0 || lang >= single_instance.lang_count) return;

    const lang_info& info = langs[lang];
    const std::string file_name = std::string(fileprefix) + info.iso_base + ".txt";
    const std::string user = env_t::user_dir ? env_t::user_dir : "";
    const std::string program = env_t::program_dir;
    // The first file that opens is used alone, in the order pakset addon, user directory, pakset,
    // program; the lists are not merged.
    const std::string candidates[] = {user + "addons/" + pakset_path + "text/" + file_name, user + file_name,
                                      program + pakset_path + "text/" + file_name,
                                      program + "text/" + file_name};
    FILE* file = nullptr;
    for (const std::string& path : candidates) {
        dbg->message("translator::load_custom_list()", "try to read city name list from '%s'", path.c_str());
        file = dr_fopen(path.c_str(), "rb");
        if (file) break;
    }
    if (!file) {
        dbg->message("translator::load_custom_list()", "No list %s_%s.txt found, using defaults.", fileprefix,
                     info.iso_base);
        return;
    }
    const bool file_is_utf8 = is_unicode_file(file);
    char line[256];
    while (fgets(line, sizeof(line), file)) {
        // Trims the line end completely, unlike read_text_line(), so that empty lines can be
        // recognised and skipped.
        rtrim(line);
        if (line[0] == 0 || line[0] == '#') continue;
        char* name = recode(line, file_is_utf8, true, info.is_latin2_based);
        // A line made up only of dropped control characters is empty after recoding and must not
        // become a name.
        if (name[0] == 0) {
            free(name);
            continue;
        }
        // The list now owns the name, which is freed at the next load or in free_all().
        name_list.append(name);
    }
    fclose(file);
    dbg->message("translator::load_custom_list()", "Loaded list %s_%s.txt.", fileprefix, info.iso_base);
}

void translator::init_custom_names(int lang) {
    load_custom_list(lang, city_name_list, "citylist_");
    load_custom_list(lang, street_name_list, "streetlist_");
    // Only city names have a substitute; without a street file that list stays empty.
    if (city_name_list.get_count() > 0 || lang < 0 || lang >= single_instance.lang_count) return;

    dbg->message("translator::init_city_names", "reading failed, creating random names.");
    static const char chars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const lang_info& info = langs[lang];
    for (int i = 0; i < 36; i++) {
        char first_key[32];
        // The doubled percent sign prints one, so the keys run from "%0_CITY_SYLL" to
        // "%Z_CITY_SYLL"; the second syllables use '&' instead.
        snprintf(first_key, sizeof(first_key), "%%%c_CITY_SYLL", chars[i]);
        const char* first = info.translate(first_key);
        // An unchanged pointer means the language lacks this syllable. Each first syllable is
        // joined with each second one: 3 and 4 of them give 12 names, and 36 × 36 = 1296 is the
        // upper limit.
        if (first == first_key) continue;
        for (int j = 0; j < 36; j++) {
            char second_key[32];
            snprintf(second_key, sizeof(second_key), "&%c_CITY_SYLL", chars[j]);
            const char* second = info.translate(second_key);
            if (second == second_key) continue;
            const size_t n = strlen(first) + strlen(second) + 1;
            char* name = static_cast<char*>(malloc(n));
            snprintf(name, n, "%s%s", first, second);
            city_name_list.append(name);
        }
    }
}

const char* translator::get_month_name(uint16 month) {
    // Month 0 is January, and the remainder keeps larger numbers inside the table: 12 is January
    // again.
    return translate(month_keys[month % 12]);
}

const char* translator::get_short_month_name(uint16 month) {
    return translate(short_month_keys[month % 12]);
}

const char* translator::get_date(uint16 year, uint16 month) {
    // The result lives in this static buffer until the next call of the same overload; the other
    // date functions have buffers of their own.
    static char date[256];
    const char* month_name = get_month_name(month);
    const char* year_sym = symbol("YEAR_SYMBOL");
    if (env_t::show_month == env_t::DATE_FMT_JAPANESE ||
        env_t::show_month == env_t::DATE_FMT_JAPANESE_NO_SEASON) {
        // Years below 1000 are padded with blanks to four places. The year symbol follows the
        // number directly and is empty if the language has none.
        snprintf(date, sizeof(date), "%4d%s %s", year, year_sym, month_name);
    } else {
        snprintf(date, sizeof(date), "%s %4d%s", month_name, year, year_sym);
    }
    return date;
}

const char* translator::get_short_date(uint16 year, uint16 month) {
    static char date[256];
    const char* month_name = get_short_month_name(month);
    const char* year_sym = symbol("YEAR_SYMBOL");
    if (env_t::show_month == env_t::DATE_FMT_JAPANESE ||
        env_t::show_month == env_t::DATE_FMT_JAPANESE_NO_SEASON) {
        snprintf(date, sizeof(date), "%4d%s %s", year, year_sym, month_name);
    } else {
        snprintf(date, sizeof(date), "%s %4d%s", month_name, year, year_sym);
    }
    return date;
}

const char* translator::get_date(uint16 year, uint16 month, uint16 day, const char* season) {
    static char date[256];
    const char* m = get_month_name(month);
    const char* y = symbol("YEAR_SYMBOL");
    const char* d = symbol("DAY_SYMBOL");
    // Passing a null pointer to a %s conversion is undefined, so a visible text takes its place.
    if (!season) season = "(null)";
    // Texts that would not fit the buffer are cut at its end.
    switch (env_t::show_month) {
    case env_t::DATE_FMT_SEASON:
        snprintf(date, sizeof(date), "%s %d%s", season, year, y);
        break;
    case env_t::DATE_FMT_MONTH:
        // This format and the one before it leave out the day; with month "May", season "Spring"
        // and no year symbol it gives "May, Spring 1930".
        snprintf(date, sizeof(date), "%s, %s %d%s", m, season, year, y);
        break;
    case env_t::DATE_FMT_JAPANESE:
        snprintf(date, sizeof(date), "%s %d%s %s %d%s", season, year, y, m, day, d);
        break;
    case env_t::DATE_FMT_US:
        snprintf(date, sizeof(date), "%s %s %d %d%s", season, m, day, year, y);
        break;
    case env_t::DATE_FMT_GERMAN:
        snprintf(date, sizeof(date), "%s %d. %s %d%s", season, day, m, year, y);
        break;
    case env_t::DATE_FMT_JAPANESE_NO_SEASON:
        // The formats without a season ignore that argument. Year and day symbols are attached to
        // their numbers, while the US and German forms print no day symbol.
        snprintf(date, sizeof(date), "%d%s %s %d%s", year, y, m, day, d);
        break;
    case env_t::DATE_FMT_US_NO_SEASON:
        snprintf(date, sizeof(date), "%s %d %d%s", m, day, year, y);
        break;
    case env_t::DATE_FMT_GERMAN_NO_SEASON:
        snprintf(date, sizeof(date), "%d. %s %d%s", day, m, year, y);
        break;
    default:
        break;
    }
    return date;
}
