// The two files of a test-build driver named by an environment value "commands,report": the
// command file, whose lines are handed out once each as they are added, and the report, appended to.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

class command_feed_t {
public:
    // Takes the files from the environment value name; false when it is unset or has no comma.
    bool open(const char* name) {
        const char* value = getenv(name);
        if (!value || !*value) return false;
        const char* comma = strchr(value, ',');
        if (!comma) return false;
        commands.assign(value, (size_t)(comma - value));
        report = comma + 1;
        return true;
    }

    // Calls each(line) for every line added to the command file since the last call.
    template <class F>
    void each_new_line(F each) {
        std::ifstream in(commands);
        std::string line;
        for (size_t i = 0; std::getline(in, line); i++) {
            if (i < done) continue;
            done = i + 1;
            each(line);
        }
    }

    // Appends line and a line break to the report.
    void append(const std::string& line) const {
        if (FILE* out = fopen(report.c_str(), "a")) {
            fprintf(out, "%s\n", line.c_str());
            fclose(out);
        }
    }

private:
    std::string commands;
    std::string report;
    size_t done = 0;
};
