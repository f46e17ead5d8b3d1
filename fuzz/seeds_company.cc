// Writes starting inputs for fuzz_company: the record of a company with bookings in every
// version the target chooses among, with two lines.
#include <string>

#include "company_stream.h"
#include "dataobj/schedule.h"
#include "jorline.h"
#include "player/finance.h"
#include "player/jorplay.h"
#include "stream_seed.h"

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::string stream = std::string(argv[1]) + "/stream.tmp";
    for (size_t i = 0; i < company_version_count; i++) {
        player_t company(3);
        company.book_revenue(12345, koord::invalid, road_wt, 0);
        company.book_convoi_number(2);
        company.set_name("Seed Lines");
        // Lines of two kinds, one with stops on its schedule and bookings in its history.
        schedule_t* s = company.jorlinemgmt.create_line(jorline_t::truckline, &company)->get_schedule();
        schedule_entry_t e;
        e.pos = koord3d(2, 3, 0);
        s->get_entries().append(e);
        e.pos = koord3d(7, 3, 1);
        s->get_entries().append(e);
        const linehandle_t tram = company.jorlinemgmt.create_line(jorline_t::tramline, &company);
        tram->set_name("(12) Harbour");
        tram->book(4711, LINE_REVENUE);
        const long header = write_stream_header(stream, company_versions[i]);
        {
            loadsave_t f;
            if (!f.wr_open(stream.c_str(), loadsave_t::binary, "pak/", company_versions[i])) return 1;
            company.rdwr(&f);
            if (f.close()) return 1;
        }
        if (!header || !write_stream_seed(stream, header, {(unsigned char)i, 3},
                                          std::string(argv[1]) + "/seed_" + std::to_string(i)))
            return 1;
    }
    remove(stream.c_str());
    return 0;
}
