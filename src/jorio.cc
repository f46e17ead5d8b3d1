#include "jorio.h"

#include <cstring>

char* read_line(char* buffer, int size, FILE* file) {
    if (size < 1) return nullptr;
    for (;;) {
        char* line = fgets(buffer, size, file);
        if (line == nullptr || line[0] != '#') return line;
        // The rest of an overlong comment line is comment too, not data.
        bool ended = strchr(line, '\n') != nullptr;
        while (!ended) {
            int c = fgetc(file);
            ended = c == '\n' || c == EOF;
        }
    }
}
