// Lookups, and removal with re-insertion, in the string-keyed hash table against
// std::unordered_map<std::string, ...>, with keys that share a long prefix (as descriptor
// names do) and, for contrast, keys that differ early. The table hashes only the first 16
// characters, so shared prefixes fill one bag.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "tpl/stringhashtable_tpl.h"

namespace {

enum key_shape { shared_prefix, early_difference };

std::vector<std::string> make_keys(int n, key_shape shape) {
    std::vector<std::string> keys;
    keys.reserve(n);
    char buf[64];
    for (int i = 0; i < n; i++) {
        if (shape == shared_prefix) {
            snprintf(buf, sizeof(buf), "vehicle_descriptor_name_%06d", i);
        } else {
            snprintf(buf, sizeof(buf), "%06d_vehicle_descriptor_name", i);
        }
        keys.emplace_back(buf);
    }
    return keys;
}

// Every key once, in a scattered order.
std::vector<int> lookup_order(int n) {
    std::vector<int> order(n);
    for (int i = 0; i < n; i++) order[i] = (int)(((uint64)i * 7919u) % (uint64)n);
    return order;
}

void BM_stringhashtable_get(benchmark::State& state, key_shape shape) {
    const int n = (int)state.range(0);
    const std::vector<std::string> keys = make_keys(n, shape);
    stringhashtable_tpl<int> table;
    // Descending order: a new key goes to the front of its bag, the cheap end for any bag.
    for (int i = n - 1; i >= 0; i--) table.put(keys[i].c_str(), i);
    const std::vector<int> order = lookup_order(n);
    size_t next = 0;
    for (auto _ : state) {
        const int i = order[next];
        next = next + 1 == order.size() ? 0 : next + 1;
        benchmark::DoNotOptimize(table.get(keys[i].c_str()));
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_unordered_map_find(benchmark::State& state, key_shape shape) {
    const int n = (int)state.range(0);
    const std::vector<std::string> keys = make_keys(n, shape);
    std::unordered_map<std::string, int> map;
    for (int i = 0; i < n; i++) map.emplace(keys[i], i);
    const std::vector<int> order = lookup_order(n);
    size_t next = 0;
    for (auto _ : state) {
        const int i = order[next];
        next = next + 1 == order.size() ? 0 : next + 1;
        auto it = map.find(keys[i]);
        benchmark::DoNotOptimize(it->second);
    }
    state.SetItemsProcessed(state.iterations());
}

// One key taken out and put back per iteration, in a table holding all n keys otherwise.
void BM_stringhashtable_remove_put(benchmark::State& state, key_shape shape) {
    const int n = (int)state.range(0);
    const std::vector<std::string> keys = make_keys(n, shape);
    stringhashtable_tpl<int> table;
    for (int i = n - 1; i >= 0; i--) table.put(keys[i].c_str(), i);
    const std::vector<int> order = lookup_order(n);
    size_t next = 0;
    for (auto _ : state) {
        const int i = order[next];
        next = next + 1 == order.size() ? 0 : next + 1;
        benchmark::DoNotOptimize(table.remove(keys[i].c_str()));
        benchmark::DoNotOptimize(table.put(keys[i].c_str(), i));
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_unordered_map_erase_emplace(benchmark::State& state, key_shape shape) {
    const int n = (int)state.range(0);
    const std::vector<std::string> keys = make_keys(n, shape);
    std::unordered_map<std::string, int> map;
    for (int i = 0; i < n; i++) map.emplace(keys[i], i);
    const std::vector<int> order = lookup_order(n);
    size_t next = 0;
    for (auto _ : state) {
        const int i = order[next];
        next = next + 1 == order.size() ? 0 : next + 1;
        benchmark::DoNotOptimize(map.erase(keys[i]));
        benchmark::DoNotOptimize(map.emplace(keys[i], i).second);
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK_CAPTURE(BM_stringhashtable_get, shared_prefix, shared_prefix)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK_CAPTURE(BM_unordered_map_find, shared_prefix, shared_prefix)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK_CAPTURE(BM_stringhashtable_get, early_difference, early_difference)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000);
BENCHMARK_CAPTURE(BM_unordered_map_find, early_difference, early_difference)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000);
BENCHMARK_CAPTURE(BM_stringhashtable_remove_put, shared_prefix, shared_prefix)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000);
BENCHMARK_CAPTURE(BM_unordered_map_erase_emplace, shared_prefix, shared_prefix)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000);
