#include "display/main_view.h"

void main_view_t::display(bool) {
    (void)welt;
}
