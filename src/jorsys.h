// Portable system layer: the only place that touches files, folders and the process
// directly. Thin wrappers; each returns the operating system's result unchanged.
#pragma once

#include <cstdio>
#include <sys/stat.h>
#include <zlib.h>

#include "jortypes.h"

// Creates a folder with permission bits 0777 (before umask); 0 on success.
int dr_mkdir(const char* path);
// Deletes a file; 0 on success.
int dr_remove(const char* path);
// There is no trash here: deletes the file; 0 on success, 1 on failure.
int dr_movetotrash(const char* path);
bool dr_cantrash();
// Renames from over to; an existing target is replaced in one atomic step, so a failed
// rename never leaves the target missing. 0 on success.
int dr_rename(const char* from, const char* to);
int dr_chdir(const char* path);
// The current folder in buffer, or null when it does not fit.
char* dr_getcwd(char* buffer, size_t size);
FILE* dr_fopen(const char* path, const char* mode);
gzFile dr_gzopen(const char* path, const char* mode);
int dr_stat(const char* path, struct stat* info);
// Forces the file's written data onto the disk (before it is renamed into place); 0 on success.
int dr_fsync(const char* path);

// "$HOME/jorvalund/", created when missing; a static buffer.
const char* dr_query_homedir();
// The n-th existing candidate font folder, or null.
const char* dr_query_fontpath(int n);
// Up to three lower-case letters of the user's locale (de_DE.UTF-8 gives "de"), or null.
const char* dr_get_locale_string();
// Shows a fatal message to the user when no window can (standard error here).
void dr_fatal_notify(const char* message);

// The mouse position of the last platform event.
int get_mouse_x();
int get_mouse_y();

// The process entry behind main(): makes the program path absolute and runs the game.
int sysmain(int argc, char** argv);
