// Line reading for the game's small text files, with "#" comment lines skipped.
// Plain buffered C file reads; no allocation.
#pragma once

#include <cstdio>

// Reads lines of at most size - 1 characters into buffer until one does not begin with
// "#"; a comment line longer than that is skipped to its end. Returns buffer, or null
// when the file ended first (buffer then holds the last line read, if any).
char* read_line(char* buffer, int size, FILE* file);
