// The help index and the server list, each against its baseline in the same run.
// help_index: the index over every help file it names (all present) beside opening and reading
// each of those files once; counter "ratio" (target at most 3).
// server_list: the join dialog's reader over a list of 10,000 servers beside CSV_t reading the
// same text field by field; counter "ratio" (target at most 1.5).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../tests/gui/help_index_files.h"
#include "dataobj/environment.h"
#include "gui/help_frame.h"
#include "gui/server_list_reader.h"
#include "utils/cbuffer.h"
#include "utils/csv.h"

namespace {

namespace fs = std::filesystem;
using clock_type = std::chrono::steady_clock;

// The files of the index's fixed tables: the index lists them without toolbars.
const std::vector<const char*> index_files(help_index_files::all_index_files,
                                           help_index_files::all_index_files + help_index_files::fixed_count);

// The result is negative if b is earlier than a. Fractions are kept, so 1500 microseconds give
// 0.0015.
double seconds_of(clock_type::time_point a, clock_type::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// Writes a page of just over 2000 bytes for each indexed name into a temporary tree, points env_t
// at that tree and times both halves of each iteration by hand. The time the library reports
// covers index and baseline together, so only the counter tells them apart.
void help_index(benchmark::State& state) {
    // The process id keeps two runs at the same time out of each other's tree, which is removed at
    // the end.
    const fs::path root = fs::temp_directory_path() / ("help_bench_" + std::to_string(getpid()));
    fs::create_directories(root / "text" / "en");
    for (const char* f : index_files) {
        std::ofstream(root / "text" / "en" / f)
            << "<title>Page " << f << "</title>\n<p>" << std::string(2000, 'x') << "</p>\n";
    }
    // The slash is needed because the baseline appends "text/en/" directly to this string.
    const std::string program = root.string() + "/";
    // program_dir is an array that is overwritten below, so its text has to be copied; for
    // user_dir keeping the old pointer is enough.
    const std::string old_program = env_t::program_dir;
    const char* old_user = env_t::user_dir;
    char here[4096];
    if (!getcwd(here, sizeof(here))) here[0] = 0;
    snprintf(env_t::program_dir, sizeof(env_t::program_dir), "%s", program.c_str());
    // This points into the stack frame, so it must be put back before the function returns.
    env_t::user_dir = here;

    double index_s = 0, open_s = 0;
    for (auto _ : state) {
        const auto a = clock_type::now();
        cbuffer_t index;
        help_frame_t::build_index(index);
        benchmark::DoNotOptimize(index.len());
        const auto b = clock_type::now();
        size_t bytes = 0;
        for (const char* f : index_files) {
            FILE* file = fopen((program + "text/en/" + f).c_str(), "rb");
            char buf[1024];
            if (file) {
                // One read of at most 1023 bytes, so the baseline takes in only the first part of
                // each page.
                bytes += fread(buf, 1, sizeof(buf) - 1, file);
                fclose(file);
            }
        }
        benchmark::DoNotOptimize(bytes);
        const auto c = clock_type::now();
        index_s += seconds_of(a, b);
        open_s += seconds_of(b, c);
    }
    // Ratio of the summed times: 6 ms of indexing over 2 ms of opening gives 3.
    state.counters["ratio"] = open_s > 0 ? index_s / open_s : 0;
    snprintf(env_t::program_dir, sizeof(env_t::program_dir), "%s", old_program.c_str());
    env_t::user_dir = old_user;
    fs::remove_all(root);
}
BENCHMARK(help_index)->Unit(benchmark::kMicrosecond);

void server_list(benchmark::State& state) {
    std::string text;
    for (int i = 0; i < 10000; i++) {
        // The name holds a comma, so it is quoted to stay one field.
        text += "\"Server ";
        text += std::to_string(i);
        text += ", the big one\",host";
        text += std::to_string(i);
        text += ".example.org:13353,8794,pak64 1.0,";
        // Rows 0, 3, 6 and so on end in 0, the others in 1.
        text += i % 3 ? "1" : "0";
        text += "\r\n";
    }
    server_list_reader_t::filter_t filter;
    filter.active = true;
    filter.revision = 8794;
    filter.pakset = "pak64";
    double reader_s = 0, csv_s = 0;
    size_t kept = 0;
    for (auto _ : state) {
        const auto a = clock_type::now();
        std::vector<server_list_reader_t::entry_t> out;
        server_list_reader_t::read(text.c_str(), filter, true, out);
        // Overwritten in each iteration, so the counter shows the last run's entries, not a sum.
        kept = out.size();
        const auto b = clock_type::now();
        CSV_t csv(text.c_str());
        size_t fields = 0;
        for (;;) {
            cbuffer_t field;
            const int r = csv.get_next_field(field);
            // Tested before the r <= 0 check, so that a row's end leads to the next row and the
            // walk stops only after the last one.
            if (r == CSV_t::END_OF_LINE) {
                if (!csv.next_line()) break;
            } else if (r <= 0) {
                break;
            } else {
                fields++;
            }
        }
        benchmark::DoNotOptimize(fields);
        const auto c = clock_type::now();
        reader_s += seconds_of(a, b);
        csv_s += seconds_of(b, c);
    }
    state.counters["ratio"] = csv_s > 0 ? reader_s / csv_s : 0;
    state.counters["kept"] = (double)kept;
}
BENCHMARK(server_list)->Unit(benchmark::kMillisecond);

} // namespace
