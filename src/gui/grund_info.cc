#include "gui/grund_info.h"

#include "boden/grund.h"
#include "gui/jorwin.h"

grund_info_t::grund_info_t(const grund_t* gr) : base_infowin_t(gr->get_name()), gr(gr) {
    gr->info(buf);
    recalc_size();
}

void grund_info_t::open_for(const grund_t* gr) {
    if (gr) create_win(new grund_info_t(gr), w_info, reinterpret_cast<ptrdiff_t>(gr));
}
