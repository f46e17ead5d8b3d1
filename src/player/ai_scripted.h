// A computer company run by a script: the folder's ai.nut in its own script host, called at
// each step, month and year change, and asked for its state when the game is saved.
#pragma once

#include "player/ai.h"
#include "utils/plainstring.h"

class script_vm_t;

class ai_scripted_t : public ai_t {
public:
    explicit ai_scripted_t(uint8 nr);
    ~ai_scripted_t() override;
    uint8 get_ai_id() const override { return AI_SCRIPTED; }

    // Loads base_path/name/ai.nut and calls its start; null, or the error text for the window.
    const char* init(const char* base_path, const char* name);
    // A new script host for ai_path running file after the base scripts; false on any error
    // (the host stays in place for the caller to delete).
    bool load_script(const char* filename);
    // Loads the script again, carrying its saved state over; null or an error text.
    const char* reload_script();

    void step() override;
    bool new_month() override;
    void new_year() override;
    // The company record, the script orientation, the folder name and the script's state text.
    void rdwr(loadsave_t* file) override;
    void finish_rd() override;

    bool has_script() const { return script != nullptr; }
    script_vm_t* get_script() const { return script; }
    const char* get_ai_name() const { return ai_name.c_str(); }
    const char* get_ai_path() const { return ai_path.c_str(); }

private:
    // Calls a queued function with the company number; errors other than "suspended" logged.
    void call_with_nr(const char* function);

    plainstring ai_name;
    plainstring ai_path;
    script_vm_t* script = nullptr;
};
