// The remote-control topics built from what the studio host reports, on a large studio (2,000
// collections, 500 session variables, 300 theme tokens), and one topic published to 64
// connections' queues, which a drained queue keeps accepting.

#include <benchmark/benchmark.h>

#include <string>

#include "control/controller/publication.h"
#include "control/testing/fake_host.h"
#include "control/topics/host_topics.h"

namespace {

using tandra::control::testing::FakeHost;
namespace json = tandra::json;

void fill_large_studio(FakeHost& host) {
    json::Array collections;
    for (int i = 0; i < 2000; ++i) {
        collections.push_back(json::Object{{"key", "collection-" + std::to_string(i)},
                                           {"name", "Collection " + std::to_string(i)},
                                           {"open", i == 1234}});
    }
    host.answer("list_collections", json::Value(std::move(collections)));
    json::Object variables;
    for (int i = 0; i < 500; ++i) {
        variables.emplace("variable_" + std::to_string(i), "value " + std::to_string(i));
    }
    host.answer("session_variables", json::Value(std::move(variables)));
    json::Object tokens;
    for (int i = 0; i < 300; ++i) {
        tokens.emplace("color.token" + std::to_string(i), "#102030ff");
    }
    host.answer("theme_state", json::Value(json::Object{{"appearance", "dark"},
                                                        {"id", "studio-dark"},
                                                        {"revision", 9},
                                                        {"tokens", std::move(tokens)}}));
}

void BM_HostTopicsOfALargeStudio(benchmark::State& state) {
    FakeHost host;
    fill_large_studio(host);
    const char* topics[] = {"collections", "theme",       "update",  "variables",
                            "stream_info", "dynamic",     "avatars"};
    for (auto _ : state) {
        for (const char* topic : topics) {
            benchmark::DoNotOptimize(tandra::control::host_topic_state(topic, host));
        }
    }
}
BENCHMARK(BM_HostTopicsOfALargeStudio)->Unit(benchmark::kMillisecond);

void BM_PublishToSixtyFourConnections(benchmark::State& state) {
    FakeHost host;
    fill_large_studio(host);
    const json::Value value = tandra::control::collections_topic_state(host);
    tandra::control::ControllerShared shared;
    std::vector<tandra::Receiver<tandra::control::ListenerMessage>> queues;
    for (int i = 0; i < 64; ++i) {
        queues.push_back(tandra::control::subscribe(shared));
    }
    for (auto _ : state) {
        tandra::control::publish_topic(shared, "collections", value, true);
        state.PauseTiming();
        for (auto& queue : queues) {
            while (queue.try_recv()) {
            }
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PublishToSixtyFourConnections)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
