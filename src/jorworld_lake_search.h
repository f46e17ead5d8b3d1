// Which way the lakes of a new world search their basins: by runs along rows, or square by
// square (the slower way, kept so that tests can check the runs against it).
#pragma once

struct lake_search_t {
    // True for the runs; tests that switch it set it back.
    static bool by_spans;
};
