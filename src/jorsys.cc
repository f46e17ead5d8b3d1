/*
 * Maps the program's file, folder, locale and process needs onto POSIX and the C library. Most
 * functions pass straight through and keep no state; those that hand back text use static buffers
 * or literals, so the caller frees nothing. At start, control enters through sysmain, which
 * settles the program's absolute path in argv[0] before jorv_main runs. The mouse getters read
 * sys_event, which the platform backend fills.
 */
#include "jorsys.h"

#include <cctype>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "jorevent.h"
#include "jormain.h"

// posix_spawn takes the child's environment explicitly; passing this one gives the script the same
// variables as the program.
extern char** environ;

int dr_mkdir(const char* path) {
    return mkdir(path, 0777);
}

int dr_remove(const char* path) {
    return remove(path);
}

int dr_movetotrash(const char* path) {
    return remove(path) == 0 ? 0 : 1;
}

bool dr_cantrash() {
    return false;
}

int dr_rename(const char* from, const char* to) {
    // rename(2) replaces the target atomically; deleting it first would lose the old
    // file whenever the rename itself then fails.
    return rename(from, to);
}

int dr_chdir(const char* path) {
    return chdir(path);
}

char* dr_getcwd(char* buffer, size_t size) {
    return getcwd(buffer, size);
}

FILE* dr_fopen(const char* path, const char* mode) {
    return fopen(path, mode);
}

gzFile dr_gzopen(const char* path, const char* mode) {
    return gzopen(path, mode);
}

int dr_stat(const char* path, struct stat* info) {
    return stat(path, info);
}

int dr_fsync(const char* path) {
    int fd = open(path, O_RDONLY);
    if (fd < 0) return -1;
    int r = fsync(fd);
    close(fd);
    return r;
}

// HOME=/home/u gives "/home/u/jorvalund/". The folder is created before the slash is added, and a
// failing mkdir is ignored because the folder normally exists already. The slash goes on only if
// it and the terminator still fit.
const char* dr_query_homedir() {
    static char buffer[4120];
    const char* home = getenv("HOME");
    if (!home) home = "";
    snprintf(buffer, sizeof(buffer), "%s/jorvalund", home);
    dr_mkdir(buffer);
    size_t len = strlen(buffer);
    if (len + 1 < sizeof(buffer)) {
        buffer[len] = '/';
        buffer[len + 1] = 0;
    }
    return buffer;
}

// Folders that cannot be opened do not use up a number: if only the third and sixth candidates
// exist, n = 1 gives the sixth. A caller can count n up from 0 until null.
const char* dr_query_fontpath(int n) {
    static const char* const candidates[] = {
        "~/.fonts/",
        "~/.local/share/fonts/",
        "/usr/share/fonts/truetype/",
        "/usr/X11R6/lib/X11/fonts/ttfonts/",
        "/usr/local/sharefonts/truetype/",
        "/usr/share/fonts/",
        "/usr/X11R6/lib/X11/fonts/",
    };
    int found = 0;
    for (const char* c : candidates) {
        DIR* d = opendir(c);
        if (!d) continue;
        closedir(d);
        if (found == n) return c;
        found++;
    }
    return nullptr;
}

const char* dr_get_locale_string() {
    static char code[4];
    // The empty name selects the locale from the user's environment; the second call only reads
    // back its name.
    setlocale(LC_ALL, "");
    const char* name = setlocale(LC_ALL, nullptr);
    int i = 0;
    if (name) {
        while (i < 3 && isalpha((unsigned char)name[i])) {
            code[i] = (char)tolower((unsigned char)name[i]);
            i++;
        }
    }
    code[i] = 0;
    // Back to "C", so that number formatting and parsing elsewhere do not follow the user's
    // language. The letters are copied before this, since setlocale may reuse the string it
    // returned.
    setlocale(LC_ALL, "C");
    return i > 0 ? code : nullptr;
}

void dr_fatal_notify(const char* message) {
    fputs(message, stderr);
}

bool dr_download_pakset(const char* program_folder, bool portable) {
    // Run the script directly with one argument; the folder path never passes a shell.
    std::string script = std::string(program_folder) + "/get_pak.sh";
    char arg[2] = {portable ? '1' : '0', 0};
    char* argv[] = {script.data(), arg, nullptr};
    pid_t pid;
    if (posix_spawn(&pid, script.c_str(), nullptr, nullptr, argv, environ) == 0) {
        int status;
        // Blocks until the script has ended and reaps the child.
        waitpid(pid, &status, 0);
    }
    return true;
}

int get_mouse_x() {
    return sys_event.mx;
}

int get_mouse_y() {
    return sys_event.my;
}

int sysmain(int argc, char** argv) {
    static char exe[4096];
    static char found[4096];
    // readlink writes no terminator, so one byte is kept free for it. On failure it returns -1 and
    // the search below takes over.
    const ssize_t len = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    if (len > 0) {
        exe[len] = 0;
        argv[0] = exe;
    } else if (argv[0] && !strchr(argv[0], '/')) {
        // Started through PATH: the first executable file of that name.
        const char* path = getenv("PATH");
        const size_t name_len = strlen(argv[0]);
        while (path && *path) {
            const char* end = strchr(path, ':');
            const size_t dir_len = end ? (size_t)(end - path) : strlen(path);
            // Skips empty PATH entries and those whose joined path would be cut off in the buffer.
            if (dir_len > 0 && dir_len + name_len + 2 <= sizeof(found) - 1) {
                snprintf(found, sizeof(found), "%.*s/%s", (int)dir_len, path, argv[0]);
                if (access(found, X_OK) == 0) {
                    argv[0] = found;
                    break;
                }
            }
            path = end ? end + 1 : nullptr;
        }
    }
    static char absolute[PATH_MAX];
    // Resolves links and relative parts against the current folder, so it has to run before
    // anything calls dr_chdir.
    if (!argv[0] || !realpath(argv[0], absolute)) {
        fprintf(stderr, "Cannot find the program's own folder (from \"%s\").\n", argv[0] ? argv[0] : "");
        return 1;
    }
    argv[0] = absolute;
    return jorv_main(argc, argv);
}
