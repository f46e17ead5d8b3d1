/*
 * Each diagnostic goes to up to two streams, log and tee, either of which may be null. The level
 * methods compare env_t::verbose_debug at every call, and debug, message, warning and error hand
 * their arguments to write_line. fatal ignores the level, builds its text once in static buffers,
 * sends it to the streams and the optional window, and aborts. Only a file opened by the
 * constructor is closed again; the standard streams are borrowed.
 */
#include "utils/log.h"

#include <cstdlib>
#include <cstring>

#include "dataobj/environment.h"
#include "jorsys.h"

bool (*log_t::show_fatal_window)(const char* text) = nullptr;

static const char* const REPORT_LINES =
    "For help with this error, or to report a problem, visit the Jorvalund issue tracker\n"
    "and include this log and the steps that led to it.\n";

log_t::log_t(const char* logname, bool force_flush_, bool log_debug_, bool log_console, const char* greeting,
             const char* /*syslogtag*/)
    : force_flush(force_flush_), log_debug(log_debug_) {
    // Both streams stay null, so lines of every level vanish; only fatal falls back to standard
    // error.
    if (logname == nullptr) {
        // no streams
    } else if (strcmp(logname, "stdio") == 0) {
        log = stdout;
    } else if (strcmp(logname, "stderr") == 0) {
        log = stderr;
    } else {
        log = dr_fopen(logname, "wb");
        if (log == nullptr) {
            fprintf(stderr, "log_t::log_t: can't open file '%s' for writing\n", logname);
        } else {
            owns_log = true;
        }
        // Set even when the file could not be opened, so with log_console the lines still reach
        // standard error.
        tee = stderr;
    }
    if (!log_console) tee = nullptr;
    if (greeting) {
        if (log) fputs(greeting, log);
        if (tee) fputs(greeting, tee);
    }
}

log_t::~log_t() {
    // close sets log to null, so an explicit close earlier is not repeated here.
    if (log) close();
}

void log_t::close() {
    // Has to come before fclose, as the line is meant for the log itself; below verbosity 3 it is
    // left out.
    message("log_t::~log_t", "stop logging, closing log file");
    if (log && owns_log) fclose(log);
    log = nullptr;
    owns_log = false;
}

// Writes one whole line under the stream's lock, so that lines from several threads
// may interleave but never mix inside a line.
static void write_locked(FILE* f, const char* prefix, const char* who, const char* format, va_list args) {
    va_list copy;
    // vfprintf uses up its argument list, and write_line passes the same one on for the second
    // stream.
    va_copy(copy, args);
    flockfile(f);
    // prefix is itself a format with a single %s for who.
    fprintf(f, prefix, who);
    vfprintf(f, format, copy);
    fputc('\n', f);
    funlockfile(f);
    va_end(copy);
}

void log_t::write_line(const char* prefix, const char* who, const char* format, va_list args) {
    if (log) {
        write_locked(log, prefix, who, format, args);
        // Only log is flushed on request; tee keeps its stream's own buffering.
        if (force_flush) fflush(log);
    }
    if (tee) write_locked(tee, prefix, who, format, args);
}

void log_t::debug(const char* who, const char* format, ...) {
    if (!log_debug || env_t::verbose_debug < 4) return;
    va_list args;
    va_start(args, format);
    write_line("Debug: %s:\t", who, format, args);
    va_end(args);
}

void log_t::message(const char* who, const char* format, ...) {
    if (env_t::verbose_debug < 3) return;
    va_list args;
    va_start(args, format);
    write_line("Message: %s:\t", who, format, args);
    va_end(args);
}

void log_t::warning(const char* who, const char* format, ...) {
    if (env_t::verbose_debug < 2) return;
    va_list args;
    va_start(args, format);
    write_line("Warning: %s:\t", who, format, args);
    va_end(args);
}

void log_t::error(const char* who, const char* format, ...) {
    if (env_t::verbose_debug < 1) return;
    va_list args;
    va_start(args, format);
    write_line("ERROR: %s:\t", who, format, args);
    va_end(args);
    // Written after the line's lock is released, so another thread's line may come between the
    // error and this notice.
    for (FILE* f : {log, tee}) {
        if (!f) continue;
        fputs(REPORT_LINES, f);
        if (f == log && force_flush) fflush(f);
    }
}

void log_t::vmessage(const char* what, const char* who, const char* format, va_list args) {
    if (env_t::verbose_debug < 1) return;
    for (FILE* f : {log, tee}) {
        if (!f) continue;
        va_list each;
        va_copy(each, args);
        flockfile(f);
        fprintf(f, "%s: %s:\t", what, who);
        vfprintf(f, format, each);
        fputc('\n', f);
        funlockfile(f);
        va_end(each);
        if (f == log && force_flush) fflush(f);
    }
}

void log_t::doubled(const char* kind, const char* name) {
    if (env_t::verbose_debug >= 2) {
        if (log) {
            fprintf(log, "Warning: object %s::%s is overlaid!\n", kind, name);
            if (force_flush) fflush(log);
        }
        if (tee) fprintf(tee, "Warning: object %s::%s is overlaid!\n", kind, name);
    }
    // Recorded at any verbosity, so had_overlaid works even when the warning is filtered out. Kind
    // "way" and name "road" add "way::road<br/>".
    doublettes += kind;
    doublettes += "::";
    doublettes += name;
    doublettes += "<br/>";
}

void log_t::fatal(const char* who, const char* format, ...) {
    // The caller's message is formatted on its own and then inserted as plain text,
    // so a '%' inside the message (a file name, a translation) is never interpreted.
    static char message_text[8192];
    // The extra 1024 bytes hold the heading, who and the report lines around a message of full
    // length; snprintf cuts whatever exceeds them.
    static char fatal_text[8192 + 1024];
    // A fatal error raised while a fatal error is being shown (by the message window,
    // say) must not start over: report it and stop right here.
    static bool in_fatal = false;
    if (in_fatal) {
        va_list args;
        va_start(args, format);
        fprintf(stderr, "FATAL ERROR: %s - ", who);
        vfprintf(stderr, format, args);
        fputs("\n", stderr);
        va_end(args);
        abort();
    }
    // Set before anything else runs, so a fatal call from the formatting, the streams or the
    // window takes the short way out above.
    in_fatal = true;
    va_list args;
    va_start(args, format);
    vsnprintf(message_text, sizeof(message_text), format, args);
    va_end(args);
    snprintf(fatal_text, sizeof(fatal_text), "FATAL ERROR: %s - %s\nAborting program execution ...\n\n%s",
             who, message_text, REPORT_LINES);

    if (log) {
        fputs(fatal_text, log);
        if (force_flush) fflush(log);
    }
    if (tee && tee != log) fputs(fatal_text, tee);
    if (!log && !tee) fputs(fatal_text, stderr);
    // abort need not flush buffered streams, so text still waiting in any of them is written now.
    fflush(nullptr);
    // The platform's notice is standard error as well: the text is shown there once.
    const bool on_stderr = log == stderr || tee == stderr || (!log && !tee);

    // Silences the level methods while the window is up, so code running for it adds no lines
    // after the fatal text.
    env_t::verbose_debug = 0;

    bool shown = false;
    if (show_fatal_window) {
        static char window_text[sizeof(fatal_text) + 16];
        snprintf(window_text, sizeof(window_text), "%sPRESS ANY KEY\n", fatal_text);
        shown = show_fatal_window(window_text);
    }
    // The platform notice is the last resort, used when no window was shown and standard error has
    // not had the text yet.
    if (!shown && !on_stderr) dr_fatal_notify(fatal_text);
    abort();
}
