// A computer company that is run by a script. So far it only tells its kind and remembers the
// script folder it was given; its planning builds on this class.
#pragma once

#include <cstdio>
#include <string>

#include "jorsys.h"
#include "player/ai.h"

class ai_scripted_t : public ai_t {
public:
    explicit ai_scripted_t(uint8 nr) : ai_t(nr) {}
    uint8 get_ai_id() const override { return AI_SCRIPTED; }

    // Takes the script of folder ai_base + ai_name (holding "ai.nut"); the error text, or null.
    const char* init(const std::string& ai_base, const std::string& ai_name) {
        if (has_script()) return "AI already initialized";
        std::string folder = ai_base;
        folder += ai_name;
        folder += "/";
        std::string file = folder;
        file += "ai.nut";
        FILE* f = dr_fopen(file.c_str(), "rb");
        if (!f) return "Loading ai script failed";
        fclose(f);
        script_folder = folder;
        return nullptr;
    }
    bool has_script() const { return !script_folder.empty(); }
    // The folder of the script, with its final "/"; empty before init.
    const std::string& get_script_folder() const { return script_folder; }
    // Loads the script again (a no-op until scripts run).
    void reload_script() {}

private:
    std::string script_folder;
};
