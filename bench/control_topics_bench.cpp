// The remote-control topics built from what the studio host reports, on a large studio (2,000
// collections, 500 session variables, 300 theme tokens); all 32 topics read as a request reads
// them, from a large collection (200 scenes of 20 layers, 2,000 sources with sound and filters)
// and that studio; and one topic published to 64 connections' queues, which a drained queue
// keeps accepting.

#include <benchmark/benchmark.h>

#include <string>

#include "control/controller/publication.h"
#include "control/controller/session/controller.h"
#include "control/testing/fake_host.h"
#include "control/topics/host_topics.h"
#include "model/collection/model_handle.h"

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
    const char* topics[] = {"collections", "theme",   "update", "variables",
                            "stream_info", "dynamic", "avatars"};
    for (auto _ : state) {
        for (const char* topic : topics) {
            benchmark::DoNotOptimize(tandra::control::host_topic_state(topic, host));
        }
    }
}
BENCHMARK(BM_HostTopicsOfALargeStudio)->Unit(benchmark::kMillisecond);

tandra::Uuid numbered(uint8_t kind, uint32_t n) {
    tandra::Uuid id;
    id.bytes[0] = kind;
    id.bytes[12] = uint8_t(n >> 24);
    id.bytes[13] = uint8_t(n >> 16);
    id.bytes[14] = uint8_t(n >> 8);
    id.bytes[15] = uint8_t(n);
    return id;
}

tandra::ModelState large_collection() {
    using namespace tandra;
    ModelState state;
    Canvas main;
    main.id = numbered(1, 0);
    main.name = parse_name("Main").value();
    main.role = canvas_roles::Main{};
    state.canvases = state.canvases.set(main.id, share(main));
    for (uint32_t n = 0; n < 2000; ++n) {
        Source source;
        source.id = numbered(2, n);
        source.name = parse_name("Source " + std::to_string(n)).value();
        source.type_id = n % 4 == 0 ? "tandra.text" : "tandra.audio_input";
        source.audio = AudioSettings{};
        source.audio->gain_db = -float(n % 30);
        Filter filter;
        filter.id = numbered(3, n);
        filter.name = "Filter";
        filter.type_id = "tandra.filter.color";
        filter.props.values["gamma"] = Value(1.0 + n % 5);
        source.filters = {filter};
        state.sources = state.sources.set(source.id, share(std::move(source)));
    }
    for (uint32_t s = 0; s < 200; ++s) {
        Scene scene;
        scene.id = numbered(4, s);
        scene.name = parse_name("Scene " + std::to_string(s)).value();
        SceneLayout layout{main.id, {}, {}};
        for (uint32_t i = 0; i < 20; ++i) {
            Item item;
            item.id = numbered(5, s * 20 + i);
            item.scene_item_id = i + 1;
            item.content = item_contents::Source{numbered(2, (s * 20 + i) % 2000)};
            layout.items.push_back(std::move(item));
        }
        scene.layouts[main.id] = std::move(layout);
        state.scenes = state.scenes.set(scene.id, share(std::move(scene)));
        state.scene_order = state.scene_order.push_back(numbered(4, s));
    }
    state.program = state.program.set(main.id, numbered(4, 0));
    return state;
}

// Every topic, as `topic_snapshot` reads it for a request, once per iteration.
void BM_AllTopicsOfALargeCollection(benchmark::State& state) {
    using namespace tandra::control;
    auto host = std::make_shared<FakeHost>();
    fill_large_studio(*host);
    ControllerCore core;
    core.shared.host = host;
    auto model = tandra::spawn_model(large_collection(), std::nullopt);
    *core.model_slot.strict() = tandra::model_client(*model);
    const char* topics[] = {"scenes",       "layers",    "filters",     "audio",
                            "audio_groups", "quillet",   "sources",     "automations",
                            "stream",       "record",    "replay",      "media",
                            "web",          "vcam",      "ndi",         "destinations",
                            "stats",        "meters",    "chat",        "activity",
                            "stream_info",  "dynamic",   "avatars",     "source_settings",
                            "app_volume",   "variables", "transitions", "collections",
                            "gpus",         "network",   "update",      "theme"};
    size_t bytes = 0;
    for (auto _ : state) {
        for (const char* topic : topics) {
            auto value = topic_snapshot(core, topic);
            bytes += value.has_value();
            benchmark::DoNotOptimize(value);
        }
    }
    state.counters["topics"] = double(std::size(topics));
    benchmark::DoNotOptimize(bytes);
}
BENCHMARK(BM_AllTopicsOfALargeCollection)->Unit(benchmark::kMillisecond);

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
