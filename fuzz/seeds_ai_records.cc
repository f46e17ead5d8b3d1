// Writes starting inputs for fuzz_ai_records: a freight and a passenger player's record with
// switches, speed and bookings, in every version the target chooses among.
#include <string>

#include "company_stream.h"
#include "dataobj/loadsave.h"
#include "player/ai_goods.h"
#include "player/ai_passenger.h"
#include "stream_seed.h"

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::string stream = std::string(argv[1]) + "/stream.tmp";
    for (size_t i = 0; i < company_version_count; i++) {
        for (int passenger = 0; passenger < 2; passenger++) {
            ai_goods_t goods(3);
            ai_passenger_t pax(3);
            ai_t& ai = passenger ? static_cast<ai_t&>(pax) : goods;
            ai.set_rail_transport(true);
            ai.set_ship_transport(passenger == 1);
            ai.set_construction_speed(4000 + (sint32)i);
            ai.book_revenue(12345, koord::invalid, road_wt, 0);
            // ---- freight player: each version's seed holds another state of the plan
            goods.set_state((ai_goods_t::state)(i % (ai_goods_t::CHECK_CONVOI + 1)));
            const long header = write_stream_header(stream, company_versions[i]);
            {
                loadsave_t f;
                if (!f.wr_open(stream.c_str(), loadsave_t::binary, "pak/", company_versions[i])) return 1;
                ai.rdwr(&f);
                if (f.close()) return 1;
            }
            const unsigned char kind = passenger ? 0x81 : 0x01;
            if (!header || !write_stream_seed(stream, header, {(unsigned char)i, kind},
                                              std::string(argv[1]) + "/seed_" + std::to_string(i) + "_" +
                                                  std::to_string(passenger)))
                return 1;
        }
    }
    remove(stream.c_str());
    return 0;
}
