// The model publishes a snapshot after every edit. These measure one edit plus taking that
// snapshot with the persistent containers, against copying a std::map / std::vector each time,
// and what the persistent containers cost for plain reads.

#include "base/persistent_map.h"
#include "base/persistent_vector.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using Key16 = std::array<std::uint8_t, 16>;

struct Record {
    std::string name;
    int x = 0;
    int y = 0;
    int z = 0;
};

std::vector<Key16> random_keys(std::size_t count) {
    std::mt19937_64 rng(42);
    std::vector<Key16> keys(count);
    for (Key16& key : keys) {
        for (std::uint8_t& byte : key)
            byte = static_cast<std::uint8_t>(rng());
    }
    return keys;
}

Record record(std::size_t i) {
    return Record{"Source " + std::to_string(i), static_cast<int>(i), 2, 3};
}

// Keys in a shuffled order, so lookups and updates do not walk the tree in its own order.
std::vector<std::size_t> shuffled(std::size_t count) {
    std::vector<std::size_t> order(count);
    for (std::size_t i = 0; i < count; ++i)
        order[i] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937_64(7));
    return order;
}

template <typename Map>
Map filled_map(const std::vector<Key16>& keys) {
    Map map;
    for (std::size_t i = 0; i < keys.size(); ++i)
        map.insert_or_assign(keys[i], record(i));
    return map;
}

using PMap = tandra::PersistentMap<Key16, Record>;
using SMap = std::map<Key16, Record>;
using PVec = tandra::PersistentVector<Record>;
using SVec = std::vector<Record>;

template <typename Map>
void map_update_and_snapshot(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const std::vector<Key16> keys = random_keys(count);
    const std::vector<std::size_t> order = shuffled(count);
    Map working = filled_map<Map>(keys);
    auto published = std::make_shared<const Map>(working);
    std::size_t next = 0;
    for (auto _ : state) {
        std::size_t i = order[next++ % count];
        working.insert_or_assign(keys[i], Record{"Renamed", static_cast<int>(next), 0, 0});
        published = std::make_shared<const Map>(working);
        benchmark::DoNotOptimize(published.get());
    }
}

template <typename Map>
void map_lookup(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const std::vector<Key16> keys = random_keys(count);
    const std::vector<std::size_t> order = shuffled(count);
    const Map map = filled_map<Map>(keys);
    std::size_t next = 0;
    for (auto _ : state) {
        auto found = map.find(keys[order[next++ % count]]);
        benchmark::DoNotOptimize(found);
    }
}

template <typename Map>
void map_iterate(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const Map map = filled_map<Map>(random_keys(count));
    for (auto _ : state) {
        long sum = 0;
        for (const auto& [key, value] : map)
            sum += value.x;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
}

PVec filled_vector(std::size_t count) {
    PVec vector;
    for (std::size_t i = 0; i < count; ++i)
        vector = std::move(vector).push_back(record(i));
    return vector;
}

void VectorUpdateAndSnapshot_Persistent(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const std::vector<std::size_t> order = shuffled(count);
    PVec working = filled_vector(count);
    auto published = std::make_shared<const PVec>(working);
    std::size_t next = 0;
    for (auto _ : state) {
        std::size_t i = order[next++ % count];
        working = std::move(working).set(i, Record{"Renamed", static_cast<int>(next), 0, 0});
        published = std::make_shared<const PVec>(working);
        benchmark::DoNotOptimize(published.get());
    }
}

void VectorUpdateAndSnapshot_StdCopy(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const std::vector<std::size_t> order = shuffled(count);
    SVec working;
    for (std::size_t i = 0; i < count; ++i)
        working.push_back(record(i));
    auto published = std::make_shared<const SVec>(working);
    std::size_t next = 0;
    for (auto _ : state) {
        std::size_t i = order[next++ % count];
        working[i] = Record{"Renamed", static_cast<int>(next), 0, 0};
        published = std::make_shared<const SVec>(working);
        benchmark::DoNotOptimize(published.get());
    }
}

void VectorIndex_Persistent(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const std::vector<std::size_t> order = shuffled(count);
    const PVec vector = filled_vector(count);
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(&vector[order[next++ % count]]);
    }
}

void VectorIndex_Std(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const std::vector<std::size_t> order = shuffled(count);
    SVec vector;
    for (std::size_t i = 0; i < count; ++i)
        vector.push_back(record(i));
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(&vector[order[next++ % count]]);
    }
}

}  // namespace

BENCHMARK_TEMPLATE(map_update_and_snapshot, PMap)
    ->Name("MapUpdateAndSnapshot_Persistent")
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000);
BENCHMARK_TEMPLATE(map_update_and_snapshot, SMap)
    ->Name("MapUpdateAndSnapshot_StdCopy")
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000);
BENCHMARK_TEMPLATE(map_lookup, PMap)->Name("MapLookup_Persistent")->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK_TEMPLATE(map_lookup, SMap)->Name("MapLookup_Std")->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK_TEMPLATE(map_iterate, PMap)
    ->Name("MapIterate_Persistent")
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000);
BENCHMARK_TEMPLATE(map_iterate, SMap)->Name("MapIterate_Std")->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(VectorUpdateAndSnapshot_Persistent)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(VectorUpdateAndSnapshot_StdCopy)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(VectorIndex_Persistent)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(VectorIndex_Std)->Arg(100)->Arg(1000)->Arg(10000);

BENCHMARK_MAIN();
