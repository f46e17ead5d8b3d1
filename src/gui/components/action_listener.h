// What a widget hands its listeners when the user acts: a value (an integer or a pointer) and the
// interface of the objects that want to hear of it. Main thread only.
#pragma once

class gui_action_creator_t;

// A pointer or a long integer, as the widget documents.
union value_t {
    value_t() : p(nullptr) {}
    value_t(long itg) : i(itg) {}
    value_t(const void* ptr) : p(ptr) {}

    const void* p;
    long i;
};

class action_listener_t {
public:
    virtual ~action_listener_t() = default;
    // True when the action has been handled, so listeners behind this one are not asked.
    virtual bool action_triggered(gui_action_creator_t* comp, value_t extra) = 0;
};
