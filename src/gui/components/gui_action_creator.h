// The listener list of a widget: the listener added last is asked first, and asking stops at the
// first listener that handles the action. A few pointers; main thread only.
#pragma once

#include "gui/components/action_listener.h"
#include "tpl/slist_tpl.h"

class gui_action_creator_t {
public:
    virtual ~gui_action_creator_t() = default;
    void add_listener(action_listener_t* l) { listeners.insert(l); }
    // Asks the listeners from the newest until one returns true.
    void call_listeners(value_t v) {
        for (action_listener_t* l : listeners) {
            if (l->action_triggered(this, v)) break;
        }
    }

private:
    slist_tpl<action_listener_t*> listeners;
};
