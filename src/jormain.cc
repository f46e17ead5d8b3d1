/*
 * Takes the program from its command line to its exit code. jorv_main runs through one fixed
 * sequence: arguments, folders, log, configuration, window, pak set, language, objects, first
 * world. Then it alternates between the start dialogs and the running world until
 * env_t::quit_jorvalund is set, and shuts down. Many results travel through env_t, so a step must
 * come after the ones that fill what it reads. Dialogs that need an answer run through
 * modal_dialogue, whose quit callback says when to stop waiting. The current folder changes many
 * times, so code with a relative path depends on the last change before it.
 */
#include "jormain.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>

#include "bauer/vehikelbauer.h"
#include "boden/boden.h"
#include "boden/grund.h"
#include "boden/wasser.h"
#include "boden/wege/weg.h"
#include "convoihandle_t.h"
#include "dataobj/environment.h"
#include "dataobj/koord.h"
#include "dataobj/koord3d.h"
#include "dataobj/loadsave.h"
#include "dataobj/repositioning.h"
#include "dataobj/tabfile.h"
#include "dataobj/translator.h"
#include "descriptor/ground_desc.h"
#include "descriptor/reader/obj_reader.h"
#include "descriptor/skin_desc.h"
#include "descriptor/skinverwaltung.h"
#include "descriptor/sound_desc.h"
#include "display/blit.h"
#include "display/colors.h"
#include "display/jorgraph.h"
#include "display/main_view.h"
#include "display/shapes.h"
#include "display/text.h"
#include "gui/banner.h"
#include "gui/gui_frame.h"
#include "gui/gui_theme.h"
#include "gui/messagebox.h"
#include "gui/help_frame.h"
#include "gui/jorwin.h"
#include "gui/pakselector.h"
#include "gui/sprachengui.h"
#include "gui/welt.h"
#include "halthandle_t.h"
#include "jorcity.h"
#include "jordebug.h"
#include "jorevent.h"
#include "jorhalt.h"
#include "jorinteraction.h"
#include "jorintr.h"
#include "obj/baum.h"
#include "jormenu.h"
#include "jormesg.h"
#include "jorobj.h"
#include "jorplan.h"
#include "jorsound.h"
#include "jorsys.h"
#include "jorticker.h"
#include "jorsys_s2.h"
#include "jortool.h"
#include "jorversion.h"
#include "jorworld.h"
#include "linehandle_t.h"
#include "music/music.h"
#include "network/network.h"
#include "network/pakset_info.h"
#include "player/jorplay.h"
#include "sound/sound.h"
#include "utils/jorrandom.h"
#include "utils/jorstring.h"
#include "utils/searchfolder.h"
#include "vehicle/jorvehicle.h"

namespace {

const char* const NO_PAKSET_TEXT = "*** No pak set found ***\n\nMost likely, you have no pak set installed.\n"
                                   "Please download and install a pak set (graphics).\n";

// Must not return: operator new would call the handler again for the same request. It is installed
// before anything else in jorv_main, so it covers the whole start.
[[noreturn]] void jor_new_handler() {
    dbg->fatal("jor_new_handler()", "OUT OF MEMORY");
}

void print_help() {
    puts("\n"
         "---------------------------------------\n"
         "  " JOR_NAME " version " JOR_VERSION_STRING "\n"
         "  released " __DATE__ "\n"
         "---------------------------------------\n"
         "command line parameters available: \n"
         " -addons             loads also add-ons (with -objects)\n"
         " -async              shows frames in step with the display's refresh\n"
         " -showoverlay        shows the objects that replaced others of the same name\n"
         " -use_hw             copies the whole screen every frame\n"
         " -debug NUM          log level 1..5 (log to standard error without -log)\n"
         " -easyserver         starts a server and announces it with this machine's address\n"
         " -freeplay           play with infinite money\n"
         " -fullscreen         starts in full screen\n"
         " -fps COUNT          frames per second (from 5 to 100)\n"
         " -h | -help | --help prints this help\n"
         " -lang CODE          starts in the language CODE (de, en, ...)\n"
         " -load NAME          loads the game NAME from the \"save\" folder\n"
         " -log                logs to \"jorv.log\" in the user folder\n"
         " -mute               no sound effects and no music\n"
         " -noaddons           does not load add-ons (the default)\n"
         " -nomidi             no music\n"
         " -nosound            no sound effects and no audio device\n"
         " -objects DIR_NAME/  loads the pak set in DIR_NAME\n"
         " -pause              starts the game paused\n"
         " -res N              starts in resolution N:\n"
         "                     1=640x480, 2=800x600, 3=1024x768, 4=1280x1024\n"
         " -screensize WxH     window size, for example 800x600\n"
         " -seed N             seeds the game's random generator with N (0 to 4294967294)\n"
         "                     in place of the clock: a new world of the same map number\n"
         "                     and settings comes out the same\n"
         " -server [PORT]      starts as server on PORT\n"
         "                     (without port 13353 is used)\n"
         " -announce           announces the server on the server list\n"
         " -autodpi            scales the window by the screen's dots per inch\n"
         " -server_dns FQDN/IP the server's address for the server list\n"
         " -server_name NAME   the server's name on the server list\n"
         " -server_admin_pw PW the password of the server's administration\n"
         " -singleuser         everything in the program folder (portable installation)\n"
         " -sizes              logs the sizes of the main records\n"
         " -startyear N        the year new games start in\n"
         " -theme N            the theme file N from the user's themes folder\n"
         " -threads N          number of threads for drawing and world loops\n"
         " -timeline           timeline mode of new games (0 off, 1 on, 2 with retirement)\n"
         " -times              times drawing and stepping routines\n"
         " -until YEAR.MONTH   quits when that month starts\n"
         " -use_workdir        the program folder is the current folder\n"
         " -snapshot x,y,z,f   saves a screenshot of the world and quits:\n"
         "                     (x,y,z) is the centre position, f the zoom factor from 0 to 9\n");
}

bool is_help_request(int argc, char** argv) {
    for (int i = 1; i < argc; i++) {
        // The whole command line is searched, so a help word counts even where another option
        // expects its value: -load -h prints the help.
        if (!strcmp(argv[i], "-h") || !strcmp(argv[i], "-?") || !strcmp(argv[i], "-help") ||
            !strcmp(argv[i], "--help")) {
            return true;
        }
    }
    return false;
}

// Names given on the command line are joined to the program or user folder: one that would
// leave its folder is refused before anything is created.
bool command_line_names_are_safe(int argc, char** argv) {
    // gimme_arg gives null when the option is absent or is the last argument; there is no name to
    // check then. Names from configuration files and savegames go through accept_name instead.
    for (const char* option : {"-objects", "-load", "-theme"}) {
        const char* value = gimme_arg(argc, argv, option, 1);
        if (value && !is_safe_relative_path(value)) {
            fprintf(stderr,
                    "%s \"%s\" refused: the name must stay inside its folder (no \"..\", no leading \"/\")\n",
                    option, value);
            return false;
        }
    }
    return true;
}

// The largest year the world's calendar holds (a savegame with a later one is refused).
constexpr long long LAST_YEAR = 100000;

// Reads the value of -until, "YEAR.MONTH" or "YEAR" (its January), as a month count
// (year * 12 + month - 1); false when it is no such date or lies past the calendar's end.
bool read_until_month(const char* text, sint64& month_count) {
    // Reads one or more digits, moves p behind them and fails without a digit. The limit is tested
    // before each further digit, which keeps value at or below 1000009 however long the text is;
    // the exact limit is tested below.
    auto number = [](const char*& p, long long& value) {
        if (!isdigit((unsigned char)*p)) return false;
        value = 0;
        while (isdigit((unsigned char)*p)) {
            if (value > LAST_YEAR) return false;
            value = value * 10 + (*p++ - '0');
        }
        return true;
    };
    const char* p = text;
    long long year = 0, month = 1;
    if (!number(p, year)) return false;
    if (*p == '.') {
        p++;
        // A dot asks for a month: "1930." is refused, while "1930" keeps the preset month 1.
        if (!number(p, month)) return false;
    }
    // Text left over after the numbers makes the date invalid. The year is compared again, because
    // 100001 gets through the digit loop.
    if (*p != 0 || month < 1 || month > 12 || year > LAST_YEAR) return false;
    // 1930.7 gives 1930 * 12 + 6 = 23166, and 1931 gives 23172. jorv_main compares this count with
    // the world's current month.
    month_count = year * 12 + month - 1;
    return true;
}

// Reads the value of -seed, a decimal number below 0xFFFFFFFF (which leaves the generator
// alone); false for anything else.
bool read_seed(const char* text, uint32& seed) {
    if (!*text) return false;
    // The limit is checked after each digit, so the 64-bit value cannot overflow: 4294967294 is
    // accepted, 4294967295 is refused at its last digit. Signs and blanks are refused as
    // non-digits.
    uint64 value = 0;
    for (const char* p = text; *p; p++) {
        if (!isdigit((unsigned char)*p)) return false;
        value = value * 10 + (uint64)(*p - '0');
        if (value >= 0xFFFFFFFFull) return false;
    }
    seed = (uint32)value;
    return true;
}

// The game generator's seed at the start and after a world ends: -seed's, else the clock.
void seed_random_generators() {
    // jorv_main sets commandline_seed to -1 when there is no -seed, so a negative value means the
    // clock. With a fixed seed, the call after each finished world puts the generator back to the
    // same start value.
    const bool fixed = env_t::commandline_seed >= 0;
    const uint32 seed = fixed ? (uint32)env_t::commandline_seed : dr_time();
    if (fixed) dbg->message("jorv_main()", "The game's random generator starts from the seed %u.", seed);
    setjorrand(seed, seed);
}

// A name from a configuration file or a savegame; unsafe ones are logged and dropped.
bool accept_name(const char* what, const std::string& name) {
    if (is_safe_relative_path(name)) return true;
    // Written to the log and to standard error, because the log may be switched off. The caller
    // supplies the replacement: the name from before, the standard font, or no theme.
    dbg->error("jorv_main()", "%s \"%s\" ignored: the name must stay inside its folder", what, name.c_str());
    fprintf(stderr, "%s \"%s\" ignored: the name must stay inside its folder\n", what, name.c_str());
    return false;
}

// Applies one configuration file: its keys and/or only its colours. A file that does not
// open is skipped silently. keep_font protects env_t::fontname from the program's own file.
// Once the pak set is chosen (the later files, logged instead of printed) their pak_file_path
// no longer counts; before, a file without the key keeps the folder an earlier one set.
void apply_config(const std::string& path, bool keys, bool colours, bool keep_font, bool pak_chosen,
                  sint16& disp_width, sint16& disp_height, sint16& fullscreen) {
    // The font from before the call is needed again in two cases: when keep_font is set, and when
    // the file names a font that accept_name refuses.
    const std::string font = env_t::fontname;
    std::string pak;
    if (keys) {
        tabfile_t file;
        if (file.open(path.c_str())) {
            if (pak_chosen) {
                dbg->message("jorv_main()", "parse_jorvconf() at %s: ", path.c_str());
            } else {
                printf("parse_jorvconf() at %s: \n", path.c_str());
            }
            env_t::default_settings.parse_jorvconf(file, disp_width, disp_height, fullscreen, pak);
        }
    }
    if (colours) {
        tabfile_t file;
        if (file.open(path.c_str())) {
            if (!keys) printf("parse_colours() at %s: \n", path.c_str());
            env_t::default_settings.parse_colours(file);
        }
    }
    // Restored before the check below, so a font that is not to be used anyway causes no message
    // about its name.
    if (keep_font) env_t::fontname = font;
    if (!pak_chosen && !pak.empty() && accept_name("pak_file_path", pak)) env_t::objfilename = pak;
    if (!accept_name("fontname", env_t::fontname)) env_t::fontname = font;
}

bool empty_objfilename() {
    // True once a pak set is chosen. As the quit callback of modal_dialogue it ends the chooser as
    // soon as env_t::objfilename is filled, and ask_objfilename also uses it to see whether the
    // selector has chosen by itself.
    return !env_t::objfilename.empty();
}

bool never_quit() {
    return false;
}

// The new-world dialog on the settings of the next world, until a world starts (or a game is
// loaded) or the program quits; the world that exists then runs.
void run_new_world_dialog(karte_t* welt) {
    // The settings are passed by address, so what the dialog changes there stays in
    // env_t::default_settings. Passing the world makes modal_dialogue step it behind the window.
    modal_dialogue(new welt_gui_t(&env_t::default_settings), magic_welt_gui_t, welt, never_quit);
}

// Ends the overlay window on Escape, Space or Backspace; other events are put back.
bool wait_for_key() {
    event_t ev;
    display_poll_event(&ev);
    if (ev.ev_class == EV_KEYBOARD &&
        (ev.ev_code == KEYCODE_BACKSPACE || ev.ev_code == KEYCODE_ESCAPE || ev.ev_code == 32)) {
        return true;
    }
    // modal_dialogue asks this callback in its loop and polls for events itself afterwards. An
    // event that is not one of the three keys has to go back into the queue, or the window would
    // miss it. The copy on the heap outlives this call, ev does not.
    queue_event(new event_t(ev));
    return false;
}

// Offers the pak-set chooser; false when it found no candidate.
bool ask_objfilename() {
    auto* selector = new pakselector_t();
    event_t open(EV_WINDOW);
    open.ev_code = WINCODE_OPEN;
    selector->infowin_event(&open);
    if (!selector->has_entries()) {
        delete selector;
        return false;
    }
    destroy_all_win(true);
    if (empty_objfilename()) { // one pak set without add-ons: taken without asking
        delete selector;
        return true;
    }
    // The pak set is still empty here, so the loop runs until the selector fills it, its window is
    // closed or the program quits. The result true only says that there was something to choose;
    // jorv_main tests the name itself.
    modal_dialogue(selector, magic_none, nullptr, empty_objfilename);
    return true;
}

bool no_language() {
    // True when a language is set, since -1 stands for none; modal_dialogue then stops waiting.
    return translator::get_language() != -1;
}

// unattended: a run that nobody watches (a server, -until, -snapshot) never waits in the dialog.
void ask_language(bool unattended) {
    // Without a display modal_dialogue would set the quit flag, and an unattended run would wait
    // for an answer that does not come; both take English.
    if (display_get_width() == 0 || unattended) {
        dbg->warning("ask_language", "No language selected, will use english!");
        translator::set_language("en");
        return;
    }
    auto* dialog = new sprachengui_t();
    destroy_all_win(true);
    modal_dialogue(dialog, magic_none, nullptr, no_language);
    // no_language can end the loop while the window is still open, so it is closed here.
    destroy_win(dialog);
}

void report_no_pakset() {
    std::string text = NO_PAKSET_TEXT;
    text += "\nSearched the sub-folders of ";
    text += env_t::program_dir;
    text += " for ground.Outside.pak";
    // The set that was asked for is named too: with the program folder /games/jorv/ and the set
    // mypak/ the text ends in /games/jorv/mypak/.
    if (!env_t::objfilename.empty()) {
        text += ", and ";
        text += env_t::program_dir;
        text += env_t::objfilename;
    }
    text += ".\n";
    dr_fatal_notify(text.c_str());
}

// Without a readable font no window can show anything: names the program folder and every
// part of an installation it lacks, so that an empty or wrong folder is recognised at once.
bool report_missing_program_parts() {
    const std::string dir = env_t::program_dir;
    auto readable = [](const std::string& path) {
        FILE* f = dr_fopen(path.c_str(), "rb");
        if (f) fclose(f);
        return f != nullptr;
    };
    const std::string font = env_t::fontname;
    // A font with a leading slash is taken as it stands, another one is looked up in the program
    // folder. If either this font or font/prop.fnt opens, the start goes on and nothing else is
    // examined.
    if (readable(font[0] == '/' ? font : dir + font) || readable(dir + "font/prop.fnt")) return false;
    std::error_code error;
    std::string missing;
    for (const char* part : {"config/", "text/", "font/"}) {
        // The overload with an error code reports a missing folder as false and does not throw;
        // the iterator below likewise starts at its end when the folder cannot be opened.
        if (!std::filesystem::is_directory(dir + part, error)) {
            missing += std::string(missing.empty() ? "" : ", ") + part;
        }
    }
    bool pakset = false;
    for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
        if (readable((entry.path() / "ground.Outside.pak").string())) pakset = true;
    }
    if (!pakset)
        missing += std::string(missing.empty() ? "" : ", ") + "a pak set (a folder with ground.Outside.pak)";
    // The folders and a pak set are there and only the font is missing, so the message names the
    // font.
    if (missing.empty()) missing = "a readable font (" + font + " or font/prop.fnt)";
    fprintf(stderr, "Cannot start: the program folder %s lacks %s.\n", dir.c_str(), missing.c_str());
    return true;
}

// Why a savegame named on the command line could not be loaded, in a few words.
std::string describe_unloadable(const std::string& name) {
    // The checks go from coarse to fine: a file that does not open, one that is no readable
    // savegame, and last one whose header could be read. Only in the last case is there a pak set
    // to name, and it is set against the one in use.
    FILE* f = dr_fopen(name.c_str(), "rb");
    if (f == nullptr) return "the file cannot be opened";
    fclose(f);
    loadsave_t file;
    if (!file.rd_open(name.c_str())) {
        return file.get_last_error() == loadsave_t::FILE_ERROR_FUTURE_VERSION
                   ? "it was saved by a newer version"
                   : "it is not a savegame";
    }
    std::string why = std::string("it is broken or not made for the pak set ") + env_t::objfilename +
                      " (saved for " + file.get_pak_extension() + ")";
    file.close();
    return why;
}

// Times a drawing or stepping routine and logs how long count runs took.
template <class F>
void time_it(const char* label, const char* format, uint32 count, F work) {
    // work gets the number of the pass, which the recolour test uses as i % 15 to go through the
    // values 0 to 14.
    const uint32 start = dr_time();
    for (uint32 i = 0; i < count; i++) work(i);
    dbg->message(label, format, (int)count, (long)(dr_time() - start));
}

// The -times benchmarks of drawing and stepping, run on the first world.
void show_times(karte_t* welt, main_view_t* view) {
    intr_set(welt, view);
    welt->set_step_mode(karte_t::FAST_FORWARD);
    // Switched off for the loops; jorv_main enables them again afterwards unless the game is
    // networked.
    intr_disable();
    dbg->message("show_times()", "simple profiling of drawing routines");
    const char* const took = "%i iterations took %li ms";
    const image_id ground = ground_desc_t::outside ? ground_desc_t::outside->get_image(0, 0) : IMG_EMPTY;
    const image_id skin =
        skinverwaltung_t::color_options ? skinverwaltung_t::color_options->get_image_id(0) : IMG_EMPTY;
    time_it("display_img()", took, 6000000, [&](uint32) { display_color_img(ground, 50, 50, 0, 0, 1); });
    time_it("display_color_img() with recolor", took, 1000000,
            [&](uint32 i) { display_color_img(skin, 120, 100, sint8(i % 15), 0, 1); });
    time_it("display_color_img()", "3x %i iterations took %li ms", 1000000, [&](uint32) {
        display_color_img(ground, 120, 100, 0, 0, 1);
        display_color_img(skin, 160, 150, 0, 0, 1);
    });
    time_it("display_flush_buffer()", took, 600000, [](uint32) {
        dr_prepare_flush();
        dr_flush();
    });
    time_it("display_text_proportional_len_clip_rgb()", took, 300000, [](uint32) {
        display_text_proportional_len_clip_rgb(100, 120, "Dies ist ein kurzer Textetxt ...", 0,
                                               color_idx_to_rgb(COL_WHITE), true, -1);
    });
    time_it("display_fillbox_wh_rgb()", took, 300000,
            [](uint32) { display_fillbox_wh_rgb(100, 120, 300, 50, color_idx_to_rgb(COL_WHITE), true); });
    time_it("view->display(true)", took, 2000, [&](uint32) { view->display(true); });
    time_it("view->display(true) and flush", took, 2000, [&](uint32) {
        view->display(true);
        win_display_flush(0.0);
    });
    time_it("welt->sync_step/step(200,1,1)", took, 2000, [&](uint32) { welt->sync_step(200, true, true); });
}

void log_sizes() {
    dbg->message("Debug", "size of structures");
    dbg->message("sizes", "koord: %zu", sizeof(koord));
    dbg->message("sizes", "koord3d: %zu", sizeof(koord3d));
    dbg->message("sizes", "ribi_t::ribi: %zu", sizeof(ribi_t::ribi));
    dbg->message("sizes", "halthandle_t: %zu", sizeof(halthandle_t));
    dbg->message("sizes", "obj_t: %zu", sizeof(obj_t));
    dbg->message("sizes", "weg_t: %zu", sizeof(weg_t));
    dbg->message("sizes", "grund_t: %zu", sizeof(grund_t));
    dbg->message("sizes", "boden_t: %zu", sizeof(boden_t));
    dbg->message("sizes", "wasser_t: %zu", sizeof(wasser_t));
    dbg->message("sizes", "planquadrat_t: %zu", sizeof(planquadrat_t));
    dbg->message("sizes", "haltestelle_t: %zu", sizeof(haltestelle_t));
    dbg->message("sizes", "karte_t: %zu", sizeof(karte_t));
    dbg->message("sizes", "player_t: %zu", sizeof(player_t));
}

// Starts the server on the option's port: a non-zero value, 13353 without one, else the
// configured port.
void start_server(int argc, char** argv, const char* option) {
    // -server 13400 uses 13400. In -server -log the next word is no number, atoi gives 0 and the
    // configured port stays. With -server as the last argument gimme_arg gives null and 13353 is
    // taken.
    if (const char* port = gimme_arg(argc, argv, option, 1)) {
        if (const int p = atoi(port)) env_t::server_port = p;
    } else {
        env_t::server_port = 13353;
    }
    dbg->message("jormain()", "Server started on port %i", env_t::server_port);
    env_t::networkmode = network_init_server(env_t::server_port);
}

} // namespace

// The start banner before a world runs; true when it left no window open (go on to a new world).
// aside, when not null, is a message window shown with the banner; it closes with the banner.
static bool show_banner(karte_t* welt, gui_frame_t* aside) {
    dbg->message("jorv_main()", "Show banner ... ");
    ticker::add_msg(translator::translate("Welcome to Jorvalund"), koord::invalid, color_idx_to_rgb(100));
    modal_dialogue(new banner_t(), magic_none, welt, never_quit);
    // The player may have closed the message already, so it is looked up before it is closed.
    if (aside && win_is_open(aside)) destroy_win(aside);
    // The banner can leave another window behind; the caller then skips the new-world dialog and
    // runs the world with that window open.
    return win_get_open_count() == 0;
}

// With offset 0 the result is the option itself and serves as a test for its presence; with offset
// 1 it is the following argument. An option without a following argument gives null for offset 1,
// which is why callers that must report a missing value ask twice. The following word is not
// examined: -lang -mute gives "-mute" as the language. Of several occurrences the first one with
// room for its value counts.
const char* gimme_arg(int argc, char** argv, const char* option, int offset) {
    if (argc < 2) return nullptr;
    for (int i = 1; i < argc; i++) {
        // The bound keeps i + offset below argc: for "jorv -lang de" argc is 3, i is 1 and 1 < 3 -
        // 1 holds, so argv[2] is returned.
        if (strcmp(argv[i], option) == 0 && i < argc - offset) return argv[i + offset];
    }
    return nullptr;
}

// Shows frame and returns when its window is closed, quit returns true or the program is to end.
// The frame passes to this function, which deletes it without a display and otherwise gives it to
// the window manager, so a caller must not assume that it still exists. With a world the game runs
// on behind the window; with null the windows are drawn on black. When quit ends the wait the
// window can still be open, and the caller closes it if it should go.
void modal_dialogue(gui_frame_t* frame, ptrdiff_t magic, karte_t* welt, bool (*quit)()) {
    if (display_get_width() == 0) {
        dbg->error("modal_dialogue", "called without a display driver => nothing will be shown!");
        env_t::quit_jorvalund = true;
        delete frame;
        return;
    }
    // Autosaving is off while the dialogue waits and gets its old value back at the end; the early
    // return above comes before this change.
    const sint32 old_autosave = env_t::autosave;
    env_t::autosave = 0;
    const scr_size size = frame->get_windowsize();
    create_win(scr_coord_val((display_get_width() - size.w) / 2),
               scr_coord_val((display_get_height() - size.h) / 2), frame, w_info, magic);

    event_t ev;
    if (welt) {
        // The pause flag is cleared, because otherwise the world would stand still behind the
        // dialogue.
        welt->set_step_mode(welt->get_step_mode() & ~karte_t::PAUSE_FLAG);
        welt->reset_interaction();
        welt->reset_timer();
        // With fps 30 a frame takes 1000 / 30 = 33 ms; fps 100 would give 10 and is raised to 25.
        // The inner test keeps an fps of 0 from dividing by zero.
        uint32 period = 1000 / (env_t::fps ? env_t::fps : 1);
        if (period < 25) period = 25;
        uint32 frame_start = dr_time();
        // The game goes on behind the dialogue: a step every sixth frame period.
        int countdown = 5;
        while (win_is_open(frame) && !env_t::quit_jorvalund) {
            if (quit()) break;
            // Events are handled at least once per frame and then until the period is over, with a
            // sleep of 5 ms after those passed to the windows.
            do {
                win_poll_event(&ev);
                // Both y positions of the event are raised to at least iconsize.h, so the windows
                // get no position in that top strip.
                if (ev.my < env_t::iconsize.h) ev.my = env_t::iconsize.h;
                if (ev.cy < env_t::iconsize.h) ev.cy = env_t::iconsize.h;
                if (ev.ev_class == EV_KEYBOARD && ev.ev_code == KEYCODE_F1 && win_get_top() &&
                    win_get_top()->get_help_filename()) {
                    help_frame_t::open_help_on(win_get_top()->get_help_filename());
                } else {
                    check_pos_win(&ev);
                    if (ev.ev_class == EV_SYSTEM && ev.ev_code == SYSCODE_QUIT) {
                        env_t::quit_jorvalund = true;
                        break;
                    }
                    dr_sleep(5);
                }
            } while (dr_time() - frame_start < period);
            // The counter runs 5, 4, 3, 2, 1 with a sync_step each and calls step at 0, then
            // starts again.
            if (countdown == 0) {
                intr_set_last_time(frame_start);
                welt->step();
                countdown = 5;
            } else {
                welt->sync_step(period, true, true);
                countdown--;
            }
            // Moves on by the period and not to the present time, so a late frame is made up for
            // by a shorter wait after it.
            frame_start += period;
        }
    } else {
        display_show_pointer(1);
        show_pointer(1);
        set_pointer(0);
        display_fillbox_wh_rgb(0, 0, display_get_width(), display_get_height(), color_idx_to_rgb(COL_BLACK),
                               true);
        while (win_is_open(frame) && !env_t::quit_jorvalund && !quit()) {
            dr_sleep(50);
            // A callback such as wait_for_key polls for input itself, and a key that came during
            // the sleep ends the wait before another frame is drawn.
            if (quit()) break;
            dr_prepare_flush();
            // Through the window manager, so the dialogue has its title bar and gadgets.
            display_all_win();
            dr_flush();
            display_poll_event(&ev);
            if (ev.ev_class == EV_SYSTEM) {
                if (ev.ev_code == SYSCODE_RESIZED) {
                    // No world is painted behind the dialogue here, so the screen is blackened by
                    // hand after it changed its size.
                    jorgraph_resize(scr_coord_val(ev.size_x), scr_coord_val(ev.size_y));
                    display_fillbox_wh_rgb(0, 0, display_get_width(), display_get_height(),
                                           color_idx_to_rgb(COL_BLACK), true);
                } else if (ev.ev_code == SYSCODE_QUIT) {
                    env_t::quit_jorvalund = true;
                    break;
                }
            } else if (ev.ev_class == EV_KEYBOARD && ev.ev_code == KEYCODE_F1 && win_get_top() &&
                       win_get_top()->get_help_filename()) {
                help_frame_t::open_help_on(win_get_top()->get_help_filename());
            } else {
                check_pos_win(&ev);
            }
        }
        set_pointer(1);
        display_fillbox_wh_rgb(0, 0, display_get_width(), display_get_height(), color_idx_to_rgb(COL_BLACK),
                               true);
    }
    // The click that ended the dialogue must not reach what follows.
    if (ev.ev_class == EV_PRESS && ev.ev_code == BUTTON_LEFT) {
        // Events are dropped until the left button is released. A system event also ends the loop,
        // so a quit request cannot leave it waiting.
        do {
            display_get_event(&ev);
        } while (!(ev.ev_class == EV_RELEASE && ev.ev_code == BUTTON_LEFT) && ev.ev_class != EV_SYSTEM);
    }
    env_t::autosave = old_autosave;
}

// Returns 0 after a normal run or the help text, and 1 for a refused argument, a failed start, an
// -until month already past, settings that could not be written or a failed snapshot. The early
// returns come before the world exists; later errors only set exit_code, so that the shutdown at
// the end still runs.
int jorv_main(int argc, char** argv) {
    std::set_new_handler(jor_new_handler);
    env_t::init();

    if (is_help_request(argc, argv)) {
        print_help();
        return 0;
    }
    if (!command_line_names_are_safe(argc, argv)) return 1;
    sint64 until_month = -1;
    // Presence and value are asked separately, so that -until at the end of the command line is
    // reported and not ignored; -seed below does the same.
    if (gimme_arg(argc, argv, "-until", 0)) {
        const char* until = gimme_arg(argc, argv, "-until", 1);
        if (!until || !read_until_month(until, until_month)) {
            fprintf(
                stderr,
                "invalid argument for -until option\nargument must be a year or YEAR.MONTH with the month "
                "from 1 to 12 and the year at most %lld, for example 1931 or 1930.7\n",
                LAST_YEAR);
            return 1;
        }
    }

    env_t::commandline_seed = -1;
    if (gimme_arg(argc, argv, "-seed", 0)) {
        const char* text = gimme_arg(argc, argv, "-seed", 1);
        uint32 seed = 0;
        if (!text || !read_seed(text, seed)) {
            fprintf(stderr,
                    "invalid argument for -seed option\nargument must be a number from 0 to 4294967294\n");
            return 1;
        }
        env_t::commandline_seed = seed;
    }

    // The program folder.
    if (gimme_arg(argc, argv, "-use_workdir", 0)) {
        // One byte is held back for the slash appended below.
        if (!dr_getcwd(env_t::program_dir, sizeof(env_t::program_dir) - 1)) {
            fprintf(stderr, "The working folder's path is too long.\n");
            return 1;
        }
        strcat(env_t::program_dir, "/");
    } else {
        const char* slash = strrchr(argv[0], '/');
        // The folder is argv[0] up to and including the last slash: "/opt/jorv/jorv" has it at
        // index 9, so 10 characters are copied. Without a slash the length is 0 and "./" is used.
        // The test below keeps one byte for the closing zero.
        const size_t len = slash ? (size_t)(slash - argv[0]) + 1 : 0;
        if (len >= sizeof(env_t::program_dir)) {
            fprintf(stderr, "The program's path is too long.\n");
            return 1;
        }
        memcpy(env_t::program_dir, argv[0], len);
        env_t::program_dir[len] = 0;
        if (len == 0) strcpy(env_t::program_dir, "./");
        dr_chdir(env_t::program_dir);
    }
    printf("Use work dir %s\n", env_t::program_dir);

    // These three hold unless the pak set's own configuration replaces them. They are written back
    // after the last file, so what the program's and the user's files say about them does not
    // last.
    uint16 pak_diagonal_multiplier = env_t::default_settings.get_pak_diagonal_multiplier();
    sint8 pak_tile_height = env_t::pak_tile_height_step;
    sint8 pak_height_conversion_factor = env_t::pak_height_conversion_factor;
    printf("Reading low level config data ...\n");

    const std::string program_config = std::string("config") + '/' + "jorvconf.tab";
    bool found_program_config = false;
    // The option only gives the preset for the key in the file, which may say otherwise. The test
    // for the user folder asks for the option again, so -singleuser wins over a 0 in the file.
    int singleuser_install = gimme_arg(argc, argv, "-singleuser", 0) ? 1 : 0;
    {
        tabfile_t file;
        if (file.open(program_config.c_str())) {
            tabfileobj_t contents;
            file.read(contents);
            singleuser_install = contents.get_int("singleuser_install", singleuser_install);
            found_program_config = true;
        }
    }

    // The user folder.
    if (gimme_arg(argc, argv, "-singleuser", 0) || singleuser_install == 1) {
        env_t::user_dir = env_t::program_dir;
    } else {
        const char* home = getenv("HOME");
        if (!home || !*home) {
            fprintf(stderr, "HOME is not set: there is no folder for the user's games and settings "
                            "(start with -singleuser to keep them in the program folder).\n");
            return 1;
        }
        env_t::user_dir = dr_query_homedir();
    }
    // The folders below are made by relative names, so the change into the user folder has to
    // succeed first.
    if (dr_chdir(env_t::user_dir) != 0) {
        fprintf(stderr, "Cannot use the user folder %s.\n", env_t::user_dir);
        return 1;
    }
    // Games and screenshots are written there later: a folder that cannot be made is named now.
    for (const char* folder : {"maps", "save", "screenshot"}) {
        const int made = dr_mkdir(folder);
        // Kept at once, because dr_stat can overwrite errno.
        const int why = errno;
        struct stat info;
        // An existing folder makes dr_mkdir fail too, so only what is there afterwards counts. A
        // folder that is missing is reported and the start goes on.
        if (dr_stat(folder, &info) == 0 && S_ISDIR(info.st_mode)) continue;
        fprintf(stderr, "Cannot make the folder %s%s: %s.\n", env_t::user_dir, folder,
                made == 0 || why == EEXIST ? "a file of that name is in the way" : strerror(why));
    }

    // The log.
    env_t::verbose_debug = 0;
    if (gimme_arg(argc, argv, "-debug", 0)) {
        const char* level = gimme_arg(argc, argv, "-debug", 1);
        // A level must start with a digit; -debug alone or before another option gives 4.
        env_t::verbose_debug = level && level[0] >= '0' && level[0] <= '9' ? (uint8)atoi(level) : 4;
    }
    const std::string greeting =
        std::string(JOR_NAME " version " JOR_VERSION_STRING " from " __DATE__ " r" JOR_REVISION "\n");
    if (gimme_arg(argc, argv, "-log", 0)) {
        dr_chdir(env_t::user_dir);
        char logname[32];
        if (gimme_arg(argc, argv, "-server", 0)) {
            const char* p = gimme_arg(argc, argv, "-server", 1);
            const int port = p && atoi(p) ? atoi(p) : 13353;
            snprintf(logname, sizeof(logname), "jorv-server%d.log", port);
        } else {
            strcpy(logname, "jorv.log");
        }
        init_logging(logname, true, true, greeting.c_str(), "jorvalund");
    } else if (gimme_arg(argc, argv, "-debug", 0)) {
        init_logging("stderr", true, true, greeting.c_str(), nullptr);
    } else {
        // Logging is set up even when nothing is to be written, since dbg is used from here on.
        init_logging(nullptr, false, false, nullptr, nullptr);
    }

    // The stored environment.
    // A first start has no settings.xml yet: that is no error worth a log line.
    const std::string settings_xml = std::string(env_t::user_dir) + "settings.xml";
    struct stat settings_stat;
    const bool found_settings =
        dr_stat(settings_xml.c_str(), &settings_stat) == 0 && env_t::read_settings_xml(settings_xml.c_str());
    if (env_t::default_theme.c_str() && !accept_name("theme", env_t::default_theme.c_str())) {
        env_t::default_theme = plainstring();
    }
    // Names from the stored settings are checked like those of the configuration files. A refused
    // font becomes the standard one, which the chain below can still replace.
    if (!accept_name("fontname", env_t::fontname)) env_t::fontname = "font/prop.fnt";

    // The configuration chain: the program's file, then the user's.
    sint16 disp_width = 0, disp_height = 0, fullscreen = 0;
    dr_chdir(env_t::program_dir);
    if (found_program_config) {
        // Only the keys are read, as the colours follow once the display is open. keep_font lets
        // the font from the stored settings win over one in the program's file, while the user's
        // file below may replace it.
        apply_config(program_config, true, false, true, false, disp_width, disp_height, fullscreen);
    }
    const std::string user_config = std::string(env_t::user_dir) + "jorvconf.tab";
    apply_config(user_config, true, false, false, false, disp_width, disp_height, fullscreen);

    if (gimme_arg(argc, argv, "-freeplay", 0)) env_t::default_settings.set_freeplay(true);
    if (const char* objects = gimme_arg(argc, argv, "-objects", 1)) {
        env_t::objfilename = objects;
        if (!env_t::objfilename.empty()) {
            if (env_t::objfilename.back() == '\\') {
                env_t::objfilename.back() = '/';
            } else if (env_t::objfilename.back() != '/') {
                env_t::objfilename += '/';
            }
        }
    } else if (const char* load = gimme_arg(argc, argv, "-load", 1); load && !strstart(load, "net:")) {
        // The same name the game is loaded under below, so "-load name" finds "save/name.sve".
        loadsave_t file;
        // Without -objects the savegame decides the pak set, as its objects must be there before
        // it can be loaded. If the file does not open, the set from the configuration stays.
        if (file.rd_open(
                (std::string(env_t::user_dir) + "save/" + searchfolder_t::complete(load, "sve")).c_str())) {
            const std::string pak = file.get_pak_extension();
            if (pak != "(unknown)" && accept_name("pak set of the savegame", pak))
                env_t::objfilename = pak + "/";
            file.close();
        }
    }
    if (gimme_arg(argc, argv, "-easyserver", 0)) {
        // The port is settled first, because prepare_for_server is given the one in use. When that
        // call fails, the address, the name and the announcement stay as they were configured.
        start_server(argc, argv, "-easyserver");
        char address[256] = "", alt_address[256] = "";
        if (prepare_for_server(address, alt_address, env_t::server_port)) {
            env_t::server_dns = address;
            if (env_t::server_name.empty()) env_t::server_name = std::string("Server at ") + address;
            env_t::server_announce = 1;
            env_t::easy_server = true;
            env_t::server_alt_dns = alt_address;
        }
    }
    if (gimme_arg(argc, argv, "-server", 0) && !env_t::server) start_server(argc, argv, "-server");
    if (!env_t::server) env_t::server_announce = 0;

    dbg->message("jormain::main()", "Version: " JOR_VERSION_STRING "  Date: " __DATE__);
    dbg->message("Debuglevel", "%i", env_t::verbose_debug);
    dbg->message("program_dir", "%s", env_t::program_dir);
    dbg->message("home_dir", "%s", env_t::user_dir);
    const char* locale = dr_get_locale_string();
    dbg->message("locale", "%s", locale ? locale : "");
    if (gimme_arg(argc, argv, "-sizes", 0)) log_sizes();

    // The window.
    if (const char* res = gimme_arg(argc, argv, "-res", 1)) {
        static const sint16 sizes[5][2] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 1024}, {704, 560}};
        if (res[0] >= '1' && res[0] <= '5') {
            // The digit is turned into an index: 3 gives sizes[2], 1024x768. Only 5 opens a
            // window, the others fill the screen. A wrong value is reported and the start goes on
            // with the configured size.
            disp_width = sizes[res[0] - '1'][0];
            disp_height = sizes[res[0] - '1'][1];
            fullscreen = res[0] != '5';
        } else {
            fprintf(stderr, "invalid resolution, argument must be 1,2,3 or 4\n"
                            "1=640x480, 2=800x600, 3=1024x768, 4=1280x1024, 5=windowed\n");
        }
    }
    if (gimme_arg(argc, argv, "-fullscreen", 0)) fullscreen = 1;
    if (gimme_arg(argc, argv, "-screensize", 0)) {
        // Comes after -res and so replaces its size, while the full-screen choice made there
        // stays. Unlike a wrong -res, a malformed size ends the start.
        const char* size = gimme_arg(argc, argv, "-screensize", 1);
        int w = 0, h = 0;
        // A window needs a positive size; zero or negative values count as malformed.
        if (!size || sscanf(size, "%dx%d", &w, &h) != 2 || w <= 0 || h <= 0) {
            fprintf(stderr,
                    "invalid argument for -screensize option\nargument must be of format like 800x600\n");
            return 1;
        }
        // Screen coordinates are 16-bit: a larger value is well formed but cannot be drawn.
        if (w > 32767 || h > 32767) {
            fprintf(stderr,
                    "invalid argument for -screensize option\n%dx%d is too large: width and height "
                    "may be at most 32767\n",
                    w, h);
            return 1;
        }
        disp_width = (sint16)w;
        disp_height = (sint16)h;
    }
    if (gimme_arg(argc, argv, "-autodpi", 0)) dr_auto_scale(true);
    const int os_flags[2] = {gimme_arg(argc, argv, "-async", 0) != nullptr,
                             gimme_arg(argc, argv, "-use_hw", 0) != nullptr};
    if (!dr_os_init(os_flags)) {
        dr_fatal_notify("Failed to initialize backend.\n");
        return 1;
    }
    // Neither the files nor the options gave a usable size. A window takes at most 704x560 and
    // less on a smaller screen: one of 640x480 gives 640x480. The screen is asked through the
    // backend, so this comes after dr_os_init.
    if (disp_width <= 0 || disp_height <= 0) {
        const resolution screen = dr_query_screen_resolution();
        if (fullscreen) {
            disp_width = (sint16)screen.w;
            disp_height = (sint16)screen.h;
        } else {
            disp_width = (sint16)(screen.w < 704 ? screen.w : 704);
            disp_height = (sint16)(screen.h < 560 ? screen.h : 560);
        }
    }
    if (report_missing_program_parts()) return 1;
    dbg->message("jormain", "jorgraph_init disp_width=%d, disp_height=%d, fullscreen=%d", disp_width,
                 disp_height, fullscreen);
    jorgraph_init(disp_width, disp_height, fullscreen);
    dbg->message("jormain", ".. results in disp_width=%d, disp_height=%d", display_get_width(),
                 display_get_height());
    env_t_rgb_to_system_colors();
    gui_theme_t::init_gui_defaults();
    // From here on a fatal error is shown in a window until a key is pressed; unattended runs
    // (a server, or one that quits at a given month) stop at once, as nobody could press it.
    if (!env_t::server && !gimme_arg(argc, argv, "-server", 0) && !gimme_arg(argc, argv, "-until", 1)) {
        log_t::show_fatal_window = &fatal_news::show;
    }

    if (found_program_config) {
        // The first pass left the colours out. They are read in the same order, the program's file
        // before the user's, so that the user's values win.
        apply_config(program_config, false, true, true, false, disp_width, disp_height, fullscreen);
    }
    apply_config(user_config, false, true, false, false, disp_width, disp_height, fullscreen);

    // The theme: the option's file, the stored one, then the default file.
    {
        bool loaded = false;
        auto try_theme = [&](const char* name) {
            // The user's themes folder is tried before the program's. themes_init gets a bare file
            // name, so the folder has to be the current one; that is why the program folder is set
            // again after the theme is loaded.
            for (const char* folder : {env_t::user_dir, (const char*)env_t::program_dir}) {
                if (dr_chdir((std::string(folder) + "themes").c_str()) == 0 &&
                    gui_theme_t::themes_init(name, true))
                    return true;
            }
            return false;
        };
        if (const char* theme = gimme_arg(argc, argv, "-theme", 1)) loaded = try_theme(theme);
        // An option naming a theme that does not load falls back to the stored one, and that one
        // to themes.tab.
        if (!loaded && env_t::default_theme.c_str() && *env_t::default_theme.c_str()) {
            loaded = try_theme(env_t::default_theme.c_str());
        }
        if (!loaded) {
            dr_chdir(env_t::program_dir);
            loaded = dr_chdir("themes") == 0 && gui_theme_t::themes_init("themes.tab", true);
        }
        if (!loaded) dbg->fatal("jormain()", "No GUI themes found! Please re-install!");
    }
    dr_chdir(env_t::program_dir);
    show_pointer(1);

    // The pak set. No download script is shipped: without one the program ends here.
    if (env_t::objfilename.empty()) ask_objfilename();
    // Still empty means that the chooser found nothing or was left without a choice. Quitting
    // there is a normal end with 0; otherwise the missing pak set is explained and the result is
    // 1.
    if (env_t::objfilename.empty()) {
        if (!env_t::quit_jorvalund) report_no_pakset();
        jorgraph_exit();
        return env_t::quit_jorvalund ? 0 : 1;
    }
    // A folder can be named without being a pak set, for example by -objects or the configuration;
    // ground.Outside.pak is the mark that it is one.
    if (FILE* ground = dr_fopen(
            (std::string(env_t::program_dir) + env_t::objfilename + "ground.Outside.pak").c_str(), "rb")) {
        fclose(ground);
    } else {
        report_no_pakset();
        jorgraph_exit();
        return 1;
    }

    // The pak set's configuration; its three pak values win over the later files.
    env_t::default_settings.set_way_height_clearance(0);
    {
        const std::string pak_config = env_t::objfilename + "config/jorvconf.tab";
        tabfile_t probe;
        if (probe.open(pak_config.c_str())) {
            probe.close();
            apply_config(pak_config, true, true, false, true, disp_width, disp_height, fullscreen);
            pak_diagonal_multiplier = env_t::default_settings.get_pak_diagonal_multiplier();
            pak_tile_height = env_t::pak_tile_height_step;
            pak_height_conversion_factor = env_t::pak_height_conversion_factor;
            // The clearance was set to 0 before the file was read, so 0 here means that the file
            // gave no other value, and the height conversion factor takes its place.
            if (env_t::default_settings.get_way_height_clearance() == 0) {
                env_t::default_settings.set_way_height_clearance(env_t::pak_height_conversion_factor);
            }
        }
    }
    // The user's file is read again, because the pak set's file came after its first reading and
    // may have replaced its values.
    apply_config(user_config, true, true, false, true, disp_width, disp_height, fullscreen);
    repositioning_t::read_tabfile(
        (std::string(env_t::program_dir) + env_t::objfilename + "config" + '/' + "reposition.tab").c_str());
    // Both options count only together with -objects; if both are given, -noaddons wins as the
    // later one.
    if (gimme_arg(argc, argv, "-objects", 0)) {
        if (gimme_arg(argc, argv, "-addons", 0)) env_t::default_settings.set_with_private_paks(true);
        if (gimme_arg(argc, argv, "-noaddons", 0)) env_t::default_settings.set_with_private_paks(false);
    }
    if (env_t::default_settings.is_with_private_paks()) {
        apply_config(std::string(env_t::user_dir) + "addons/" + env_t::objfilename + "config/jorvconf.tab",
                     true, true, false, true, disp_width, disp_height, fullscreen);
        apply_config(user_config, true, true, false, true, disp_width, disp_height, fullscreen);
    }
    // The values taken right after the pak set's file, or those from the start if it has none, go
    // back in. The files read since then may have changed them.
    env_t::default_settings.set_pak_diagonal_multiplier(pak_diagonal_multiplier);
    env_t::pak_tile_height_step = pak_tile_height;
    env_t::pak_height_conversion_factor = pak_height_conversion_factor;
    vehicle_base_t::set_diagonal_multiplier(pak_diagonal_multiplier, pak_diagonal_multiplier);
    dbg->message("jorv_main()",
                 "pak values: diagonal multiplier %d, tile height step %d, height conversion factor %d",
                 pak_diagonal_multiplier, pak_tile_height, pak_height_conversion_factor);

    // The handle tables are set up before the first convoy, line or stop can be made, and so
    // before karte_t is created further down.
    convoihandle_t::init(1024);
    linehandle_t::init(1024);
    halthandle_t::init(1024);

    if (const char* threads = gimme_arg(argc, argv, "-threads", 1)) {
        const int n = atoi(threads);
        // Limited as an int before the cast to 8 bits: 0 or a word gives 1, 64 gives 12.
        env_t::num_threads = (uint8)(n < 1 ? 1 : n > 12 ? 12 : n);
    }

    // With -nosound the audio device is not even opened; if opening it fails, sound is muted in
    // the same way.
    if (gimme_arg(argc, argv, "-nosound", 0)) {
        sound_set_mute(true);
    } else if (dr_init_sound()) {
        dbg->message("jorv_main()", "Reading compatibility sound data ...");
        sound_desc_t::init();
    } else {
        sound_set_mute(true);
    }

    // The texts depend on the pak set and are needed by the loading screens that follow, hence the
    // place between the choice of the set and the loading of its objects.
    if (!translator::load(env_t::objfilename)) {
        dbg->fatal("jormain::main()",
                   "Unable to load any language files\n*** PLEASE INSTALL PROPER BASE FILES ***\n\n"
                   "The folder text/ of %s holds no language file (*.tab):\n"
                   "download a complete jorvalund archive and put its text/ folder there.",
                   env_t::program_dir);
    }
    if (const char* lang = gimme_arg(argc, argv, "-lang", 1); lang && strlen(lang) > 1) {
        translator::set_language(lang);
        // A code without a loaded language leaves -1 and ends the start. Without -lang and without
        // stored settings the language also stays at -1, which brings up ask_language later.
        if (translator::get_language() == -1)
            dbg->fatal("jormain", "Illegal language definition \"%s\"", lang);
        env_t::language_iso = translator::get_lang()->iso_base;
    } else if (found_settings) {
        translator::set_language(env_t::language_iso);
    }
    const bool show_overlay = gimme_arg(argc, argv, "-showoverlay", 0) != nullptr;
    if (!show_overlay && !env_t::server) dbg->message("jorv_main()", "overlaid warning is disabled.");
    // Called again before the outer loop, because the language may be chosen only after the
    // objects are loaded.
    sprachengui_t::init_font_from_lang(env_t::fontname == "font/prop.fnt");

    dr_chdir(env_t::program_dir);
    dbg->message("jorv_main()", "Reading city configuration ...");
    stadt_t::cityrules_init(env_t::objfilename);
    dbg->message("jorv_main()", "Reading speedbonus configuration ...");
    vehicle_builder_t::speedbonus_init(env_t::objfilename);
    dbg->message("jorv_main()", "Reading menu configuration ...");
    tool_t::init_menu();

    dbg->message("jorv_main()", "Reading object data from %s...", env_t::objfilename.c_str());
    obj_reader_t::load(env_t::objfilename.c_str(), translator::translate("Loading paks ..."));
    std::string overlay_warning;
    if (dbg->had_overlaid()) {
        overlay_warning = std::string(translator::translate("<h1>Error</h1><p><strong>")) +
                          env_t::objfilename +
                          translator::translate("contains the following doubled objects:</strong><p>") +
                          dbg->get_overlaid() + "<p>";
        // Cleared, so that the report on the add-ons lists only the names doubled by them.
        dbg->clear_overlaid();
    }
    if (env_t::default_settings.is_with_private_paks()) {
        // The add-ons are under the user folder, so it is the current one just for this load. If
        // the load fails, add-ons are switched off and the game goes on with the plain pak set.
        dr_chdir(env_t::user_dir);
        if (!obj_reader_t::load(("addons/" + env_t::objfilename).c_str(),
                                translator::translate("Loading addon paks ..."))) {
            fprintf(stderr, "reading addon object data failed (disabling).\n");
            env_t::default_settings.set_with_private_paks(false);
        }
        dr_chdir(env_t::program_dir);
        if (dbg->had_overlaid()) {
            overlay_warning += std::string(translator::translate("<h1>Warning</h1><p><strong>addons for")) +
                               env_t::objfilename +
                               translator::translate("contains the following doubled objects:</strong><p>") +
                               dbg->get_overlaid();
            dbg->clear_overlaid();
        }
    }
    obj_reader_t::finish_loading();
    // The skins of the pak set give the window toolkit its images and the sizes they set.
    gui_theme_t::init_gui_from_images();
    pakset_info_t::calculate_checksum();
    pakset_info_t::debug();
    if (!overlay_warning.empty() && (show_overlay || env_t::server)) {
        overlay_warning += "<p>Continue by ESC, SPACE, or BACKSPACE.<br>";
        auto* help = new help_frame_t();
        help->set_text(overlay_warning.c_str(), true);
        // wait_for_key ends the loop with the help window still open; destroy_all_win then removes
        // it.
        modal_dialogue(help, magic_pakset_info_t, nullptr, wait_for_key);
        destroy_all_win(true);
    }

    dbg->message("jorv_main()", "Reading menu configuration ...");
    tool_t::read_menu(env_t::objfilename);
    // Nobody answers a dialog in a server or a run to a month or a snapshot.
    const bool unattended = env_t::server || gimme_arg(argc, argv, "-server", 0) ||
                            gimme_arg(argc, argv, "-easyserver", 0) || gimme_arg(argc, argv, "-until", 1) ||
                            gimme_arg(argc, argv, "-snapshot", 1);
    if (translator::get_language() == -1) ask_language(unattended);

    // The first game.
    env_t::commandline_snapshot = false;
    if (const char* snapshot = gimme_arg(argc, argv, "-snapshot", 1)) {
        int x, y, z, f;
        // All four numbers must be there, as in 120,80,0,3; otherwise the snapshot flag stays
        // false.
        if (sscanf(snapshot, "%d,%d,%d,%d", &x, &y, &z, &f) == 4) {
            dbg->message("jorv_main()", "-snapshot x,y,z,f=%d,%d,%d,%d", x, y, z, f);
            env_t::commandline_snapshot = true;
            env_t::commandline_snapshot_world_position = koord3d((sint16)x, (sint16)y, (sint8)z);
            env_t::commandline_snapshot_zoom_factor = (sint8)f;
        }
    }
    bool pause_after_load = gimme_arg(argc, argv, "-pause", 0) != nullptr;
    std::string loadgame;
    // new_world says whether the start dialogs come first. The sources of a first game are tried
    // in this order: -load, the server's own game, the autosave from quitting. The pak set's demo
    // is looked for when these gave no name.
    bool new_world = true;
    if (const char* load = gimme_arg(argc, argv, "-load", 1)) {
        dr_chdir(env_t::user_dir);
        loadgame =
            strstart(load, "net:") ? std::string(load) : "save/" + searchfolder_t::complete(load, "sve");
        dbg->message("jorv_main()", "loading savegame \"%s\"", load);
        new_world = false;
    } else if (env_t::server) {
        dr_chdir(env_t::user_dir);
        char name[64];
        snprintf(name, sizeof(name), "server%d-network.sve", env_t::server);
        loadsave_t file;
        if (file.rd_open(name)) {
            // The game is resumed only if the name of its pak set begins the chosen folder name:
            // mypak matches mypak/. Otherwise the server starts with another world.
            if (strstart(env_t::objfilename.c_str(), file.get_pak_extension())) {
                loadgame = name;
                new_world = false;
            }
            file.close();
        }
    } else if (env_t::reload_and_save_on_quit) {
        dr_chdir(env_t::user_dir);
        const std::string autosave = interaction_t::quit_autosave_name(env_t::objfilename);
        // The old temporary file goes first, then the autosave is renamed to it. No autosave is
        // then left under its own name, so a later start does not load the same one again.
        dr_remove("temp-load.sve");
        if (dr_rename(autosave.c_str(), "temp-load.sve") == 0) {
            loadgame = "temp-load.sve";
            new_world = false;
        }
        env_t::restore_UI = true;
    }
    // A game named at start (-load, the server's resume file, the quit autosave) skips the start
    // dialogs even when it cannot be read: the default world then runs in its place.
    const bool game_named = !new_world;
    // The demo does not change game_named. If it cannot be read, the start dialogs therefore
    // appear, unlike after a failed -load of a savegame.
    if (loadgame.empty()) {
        dr_chdir(env_t::program_dir);
        const std::string demo = std::string(env_t::program_dir) + env_t::objfilename + "demo.sve";
        if (FILE* f = dr_fopen(demo.c_str(), "rb")) {
            fclose(f);
            loadgame = demo;
            dbg->message("jormain", "loadgame file found at %s", demo.c_str());
        }
    }
    if (const char* timeline = gimme_arg(argc, argv, "-timeline", 1)) {
        env_t::default_settings.set_use_timeline((uint8)atoi(timeline));
    }
    if (const char* year = gimme_arg(argc, argv, "-startyear", 1)) {
        // Clamped to the range 1 to 2999: 0 or a word gives 1, 5000 gives 2999.
        const int y = atoi(year);
        env_t::default_settings.set_starting_year((sint16)(y < 1 ? 1 : y > 2999 ? 2999 : y));
    }

    // Music: this build's backend has no device.
    dr_chdir(env_t::user_dir);
    if (dr_init_midi()) {
        dbg->message("jorv_main()", "Reading midi data ...");
        if (!midi_init(env_t::user_dir) && !midi_init(env_t::program_dir)) {
            dbg->message("jorv_main()", "Midi disabled ...");
        }
        if (gimme_arg(argc, argv, "-nomidi", 0)) midi_set_mute(true);
    } else {
        dbg->message("jorv_main()", "Midi disabled ...");
        midi_set_mute(true);
    }
    if (gimme_arg(argc, argv, "-mute", 0)) {
        sound_set_mute(true);
        midi_set_mute(true);
    }
    sound_set_shuffle_midi(env_t::shuffle_midi);
    // The stored choice can add a mute but not lift one: options or a missing device may have
    // muted the sound before, and the "or" keeps that. The music below follows the same rule.
    sound_set_mute(env_t::mute_sound || sound_get_mute());
    midi_set_mute(env_t::mute_midi || midi_get_mute());
    sound_set_global_volume(env_t::global_volume);
    sound_set_midi_volume(env_t::midi_volume);
    if (!midi_get_mute()) {
        midi_play(0);
        sound_set_midi_volume(env_t::midi_volume);
    }

    // jorv_main owns these three and deletes them at the end. The world is linked to the other two
    // before anything is loaded or created in it.
    auto* welt = new karte_t();
    auto* view = new main_view_t(welt);
    auto* eventmanager = new interaction_t();
    welt->set_view(view);
    welt->set_eventmanager(eventmanager);
    // The stored choices are given to the world before each run of its main loop.
    welt->get_message()->set_message_flags(0, 0, 0, 0);

    if (const char* fps = gimme_arg(argc, argv, "-fps", 1)) {
        const int n = atoi(fps);
        // Values outside 5 to 100 are moved to the nearer end: 3 gives 5, 500 gives 100.
        env_t::fps = (uint32)(n < 5 ? 5 : n > 100 ? 100 : n);
    }
    if (gimme_arg(argc, argv, "-announce", 0)) {
        env_t::server_announce = 1;
        dbg->message("jorv_main()", "Server will be announced.");
    }
    if (const char* dns = gimme_arg(argc, argv, "-server_dns", 1)) {
        env_t::server_dns = dns;
        dbg->message("jorv_main()", "Server IP set to '%s'.", dns);
    }
    if (const char* dns = gimme_arg(argc, argv, "-server_altdns", 1)) {
        env_t::server_alt_dns = dns;
        dbg->message("jorv_main()", "Server IP set to '%s'.", dns);
    }
    if (const char* name = gimme_arg(argc, argv, "-server_name", 1)) {
        env_t::server_name = name;
        dbg->message("jorv_main()", "Server name set to '%s'.", name);
    }
    if (const char* pw = gimme_arg(argc, argv, "-server_admin_pw", 1)) env_t::server_admin_pw = pw;
    if (env_t::server_dns.empty() && !env_t::server_alt_dns.empty()) {
        dbg->warning("jormain", "server_altdns but not server_dns set. Please use server_dns first!");
        // A lone alternative address moves up to the main one, so an alternative is left only
        // beside a main address.
        env_t::server_dns = env_t::server_alt_dns;
        env_t::server_alt_dns.clear();
    }

    dr_chdir(env_t::user_dir);
    seed_random_generators();
    clear_random_mode(INTERACTIVE_RANDOM | STEP_RANDOM | SYNC_STEP_RANDOM);

    bool loaded = false;
    // The message of a failed -load, shown again once the windows of the start-up are gone.
    std::string load_message;
    if (!loadgame.empty()) {
        // The view and the windows are tied to the world before it is loaded; the branch for the
        // default world does the same.
        intr_set(welt, view);
        win_set_world(welt);
        loaded = welt->load(loadgame.c_str());
        // The loaded game keeps its own settings; -freeplay applies to it too.
        if (loaded && gimme_arg(argc, argv, "-freeplay", 0)) welt->get_settings().set_freeplay(true);
        if (!loaded) {
            dbg->warning("jorv_main()", "could not load \"%s\"; making the default world", loadgame.c_str());
            // A game the player asked for by name must not be replaced silently.
            if (const char* load = gimme_arg(argc, argv, "-load", 1)) {
                // A failed load may leave its own message as the top window. Its text is taken
                // over if there is one; otherwise the general text is used. It is kept in a
                // string, because the windows of the start can be closed before the message is
                // shown again.
                const news_window* news = dynamic_cast<const news_window*>(win_get_top());
                load_message =
                    news ? news->get_text() : translator::translate("Kann Spielstand\nnicht laden.\n");
                if (strstart(load, "net:")) {
                    fprintf(stderr, "Could not join the server %s: %s. Back to the start banner.\n", load + 4,
                            load_message.c_str());
                } else {
                    fprintf(stderr, "Could not load the savegame %s: %s. Starting a new world instead.\n",
                            load, describe_unloadable(loadgame).c_str());
                }
            }
        }
        // A game that was loaded, the demo included, runs without the start dialogs.
        new_world = !loaded;
    }
    if (!loaded) {
        dbg->message("init with default map", "(failing will be a pak error!)");
        loadgame.clear();
        const sint32 old_autosave = env_t::autosave;
        // Autosaving is off while the default world is prepared, so that these steps do not write
        // an autosave.
        env_t::autosave = 0;
        intr_set(welt, view);
        win_set_world(welt);
        welt->init_default_world();
        if (!tool_t::toolbar_tool.empty()) tool_t::toolbar_tool[0]->init(welt->get_player(0));
        // The fresh world is run ahead a little with one long sync_step, step_month and two full
        // steps. The fast-forward mode set for this is taken back after the branch.
        welt->set_step_mode(karte_t::FAST_FORWARD);
        welt->sync_step(5000, true, false);
        welt->step_month(5);
        welt->step();
        welt->step();
        env_t::autosave = old_autosave;
        // A server that could not be joined leaves the player at the start banner to choose
        // again, with its message beside it.
        const char* load = gimme_arg(argc, argv, "-load", 1);
        // Without a named game the dialogs come up. After -load of a broken savegame the default
        // world runs at once, and after a failed net: join the banner is shown.
        new_world = !game_named || (load && strstart(load, "net:"));
    }

    welt->set_fast_forward(false);
    baum_t::recalc_outline_color();
    if (gimme_arg(argc, argv, "-times", 0)) show_times(welt, view);
    // INT_MAX stands for no end month; the outer loop tests for it to recognise an -until run.
    sint32 quit_month = INT_MAX;
    int exit_code = 0;
    if (until_month >= 0) {
        // The same count as in read_until_month: 23166 is shown as 1930.7, from 23166 / 12 = 1930
        // and 23166 % 12 + 1 = 7. The current month itself is accepted.
        const sint64 now = welt->get_current_month();
        if (until_month < now) {
            // A month already past would end the game before it ran.
            fprintf(stderr,
                    "-until %s refused: the world is already at %lld.%lld; give a month from then on.\n",
                    gimme_arg(argc, argv, "-until", 1), (long long)(now / 12), (long long)(now % 12 + 1));
            // The flag skips the outer loop but not the shutdown, so the settings are still
            // written and the world is deleted.
            env_t::quit_jorvalund = true;
            exit_code = 1;
        } else {
            // The cast loses nothing, since the largest accepted date, 100000.12, gives 1200011.
            quit_month = (sint32)until_month;
            welt->set_step_mode(karte_t::FAST_FORWARD);
        }
    }

    welt->reset_timer();
    if (env_t::networkmode || env_t::server) {
        intr_disable();
    } else {
        intr_enable();
    }
    display_show_pointer(1);
    show_pointer(1);
    set_pointer(0);
    welt->set_dirty();
    sprachengui_t::init_font_from_lang(env_t::fontname == "font/prop.fnt");

    const bool restore_UI = env_t::restore_UI;
    // The windows stay open only if reload_and_save_on_quit is set and a game runs without the
    // start dialogs; otherwise what the start left is closed. restore_UI is kept in a local across
    // this call and put back after it.
    if (!env_t::reload_and_save_on_quit || new_world) destroy_all_win(true);
    env_t::restore_UI = restore_UI;
    // Messages from preparing the default world would otherwise greet the player; a loaded or
    // networked game keeps its own.
    if (!env_t::networkmode && !env_t::server && new_world) welt->get_message()->clear();
    // The message of a failed join, shown over the start banner and closed with it.
    gui_frame_t* join_message = nullptr;
    if (!load_message.empty()) {
        dbg->message("jorv_main()", "the default world opens with the message \"%s\"", load_message.c_str());
        auto* news = new news_img(load_message.c_str());
        // With the banner to come, the message goes below the icon row at the left edge and is
        // remembered, so that show_banner can close it. Otherwise it stands on its own over the
        // running world.
        if (new_world) {
            join_message = news;
            create_win(0, env_t::iconsize.h, news, w_info, magic_none);
        } else {
            create_win(news, w_info, magic_none);
        }
    }

    // The outer loop: the start dialogs, then the world, until the player quits.
    while (!env_t::quit_jorvalund) {
        check_midi();
        // A run to a month or for a snapshot plays the world it has, and a server without a game
        // to resume serves the default world: nobody is there to choose.
        if (quit_month != INT_MAX || env_t::commandline_snapshot || env_t::server) new_world = false;
        if (!env_t::networkmode && new_world) new_world = show_banner(welt, join_message);
        // The message belongs to the first banner; later rounds must not use the old pointer.
        join_message = nullptr;
        if (env_t::quit_jorvalund) break;
        if (new_world) run_new_world_dialog(welt);
        if (env_t::quit_jorvalund) break;
        welt->get_message()->set_message_flags(env_t::message_flags[0], env_t::message_flags[1],
                                               env_t::message_flags[2], env_t::message_flags[3]);
        // After the new-world dialog: making a world sets its own step mode.
        if (!env_t::networkmode && !env_t::server) {
            // -pause holds for the first world only, as the flag is cleared below.
            if (pause_after_load) welt->set_step_mode(welt->get_step_mode() | karte_t::PAUSE_FLAG);
            pause_after_load = false;
        }
        dbg->message("jorv_main()", "Running world, pause=%i, fast forward=%i ... ",
                     welt->get_step_mode() & karte_t::PAUSE_FLAG, welt->is_fast_forward());
        loadgame.clear();
        welt->interactive((uint32)quit_month);
        // The player's choices are fetched back, so that the next world gets them and they are in
        // env_t when the settings are written.
        welt->get_message()->get_message_flags(&env_t::message_flags[0], &env_t::message_flags[1],
                                               &env_t::message_flags[2], &env_t::message_flags[3]);
        // Drops a pause or fast forward left from the finished world before the dialogs step it
        // again.
        welt->set_step_mode(karte_t::NORMAL);
        seed_random_generators();
        // From the second round on the start dialogs come first, whatever began the first one; the
        // test at the top of the loop takes this back for runs without a player.
        new_world = true;
        dbg->message("jorv_main()", "World finished ...");
    }

    // Shutdown.
    intr_disable();
    dr_chdir(env_t::user_dir);
    // Written while the windows, menus and the world still exist. A failure changes the exit code
    // but does not stop the shutdown.
    if (!env_t::write_settings_xml(settings_xml.c_str())) {
        fprintf(stderr, "Could not write the settings to %s: they are lost.\n", settings_xml.c_str());
        exit_code = 1;
    }
    if (env_t::commandline_snapshot && dr_screenshot_failures() > 0) exit_code = 1;
    repositioning_t::write_tabfile();
    // The windows and menus go first and the links to the world are cleared next; only then are
    // the world, its view and the event manager deleted, so that the window system holds no
    // pointer to them.
    destroy_all_win(true);
    tool_t::exit_menu();
    intr_set(nullptr, nullptr);
    intr_disable();
    win_set_world(nullptr);
    delete welt;
    delete view;
    delete eventmanager;
    remove_port_forwarding(env_t::server);
    network_core_shutdown();
    jorgraph_exit();
    // The pak set after the renderer, which held its images' data.
    obj_reader_t::unload_all();
    close_midi();
    // Frees what the leak check would otherwise report once the static tables are gone.
    translator::free_all();
    return exit_code;
}
