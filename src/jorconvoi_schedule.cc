#include "jorconvoi.h"
#include "jorline.h"

// Least form: joins the pending line and takes its schedule as it is; mapping the convoy's
// position onto the new schedule comes with the convoy's own line binding.
void convoi_t::check_pending_updates() {
    if (!line_update_pending.is_bound()) return;
    const linehandle_t l = line_update_pending;
    line_update_pending = linehandle_t();
    if (line != l) {
        line = l;
        l->add_convoy(self);
    }
    if (schedule) {
        const uint8 stop = schedule->get_current_stop();
        schedule->copy_from(l->get_schedule());
        schedule->set_current_stop(stop);
    }
}
