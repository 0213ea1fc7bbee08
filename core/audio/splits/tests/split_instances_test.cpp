// The splitting filters of a collection, their plug-in instances and their status lines, against
// a plug-in host that records what it was asked.

#include <gtest/gtest.h>

#include <fmt/format.h>
#include <map>
#include <string>
#include <vector>

#include "audio/splits/split_instances.h"
#include "audio/splits/split_ports.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra {
namespace {

using testing::add_source;
using testing::edit_source;

class FakeHost : public SplitPluginHost {
  public:
    struct Instance {
        uint64_t handle = 0;
        std::optional<SplitInstanceRings> rings;
        std::optional<SplitInstanceInfo> info;
    };
    std::map<std::string, Instance, std::less<>> instances;  // by name
    std::vector<std::string> removed;
    std::vector<std::string> made;  // "name plugin kind settings"
    int exchanges = 0;
    uint64_t next_handle = 1;

    void remove_instance(std::string_view name) override {
        removed.emplace_back(name);
        instances.erase(instances.find(name));
    }
    uint64_t make_instance(std::string_view name, std::string_view plugin, std::string_view kind,
                           std::string_view settings) override {
        made.push_back(fmt::format("{} {} {} {}", name, plugin, kind, settings));
        auto [it, added] = instances.try_emplace(std::string(name));
        if (added) {
            it->second.handle = next_handle++;
            it->second.rings = SplitInstanceRings{100 + it->second.handle, 2};
            it->second.info = SplitInstanceInfo{0, 20'000'000};
        }
        return it->second.handle;
    }
    Instance* by_handle(uint64_t handle) {
        for (auto& [name, instance] : instances) {
            if (instance.handle == handle) {
                return &instance;
            }
        }
        return nullptr;
    }
    std::optional<SplitInstanceRings> instance_rings(uint64_t handle) override {
        return by_handle(handle)->rings;
    }
    std::optional<SplitInstanceInfo> instance_info(uint64_t handle) override {
        return by_handle(handle)->info;
    }
    std::unique_ptr<audio::Splitter> open_exchange(uint64_t /*handle*/) override {
        ++exchanges;
        return std::make_unique<audio::Splitter>();
    }
};

Filter plugin_filter(std::string type_id, bool enabled = true) {
    Filter filter;
    filter.id = new_id();
    filter.name = "split";
    filter.type_id = std::move(type_id);
    filter.enabled = enabled;
    return filter;
}

// A source with sound and the given filters; answers the last filter's id.
Uuid add_split_source(ModelState& state, std::string_view name, std::vector<Filter> filters,
                      Uuid* source_id = nullptr) {
    const Uuid id = add_source(state, name, "tandra.audio_input");
    const Uuid last = filters.empty() ? Uuid{} : filters.back().id;
    edit_source(state, id, [&](Source& source) {
        source.audio = AudioSettings{};
        source.filters = std::move(filters);
    });
    if (source_id != nullptr) {
        *source_id = id;
    }
    return last;
}

Uuid add_row(ModelState& state, std::string_view name, const Uuid& owner, const Uuid& filter,
             std::string output) {
    const Uuid id = add_source(state, name, "tandra.split_row");
    edit_source(state, id, [&](Source& row) {
        row.owner = owner;
        row.props.values["filter"] = Value{PropertyText{uuid_text(filter)}};
        if (!output.empty()) {
            row.props.values["output"] = Value{PropertyText{std::move(output)}};
        }
    });
    return id;
}

struct Lines {
    std::vector<std::string> lines;
    SplitLineSink sink() {
        return [this](const std::string& line) { lines.push_back(line); };
    }
};

TEST(SplitPorts, TheLastEnabledPluginFilterOfASourceWithSoundDecides) {
    ModelState state;
    Filter kept = plugin_filter("plugin.music/stems");
    kept.props.values["b"] = Value{PropertyText{"x"}};
    kept.props.values["a"] = Value{true};
    kept.props.values["c"] =
        Value{std::pair<double, double>{1.0, 2.0}};  // no plain form: kept tagged
    add_split_source(
        state, "Two",
        {plugin_filter("plugin.early/one"), kept, plugin_filter("plugin.off/x", false)});
    // A last plug-in filter without a plug-in id or filter type gives none, whatever came first.
    add_split_source(state, "Bad id",
                     {plugin_filter("plugin.good/kind"), plugin_filter("plugin./k")});
    add_split_source(state, "Bad kind",
                     {plugin_filter("plugin.good/kind"), plugin_filter("plugin.p/")});
    add_split_source(state, "None", {plugin_filter("tandra.gain")});
    const Uuid silent = add_source(state, "Silent", "tandra.color");
    edit_source(state, silent, [](Source& s) { s.filters = {plugin_filter("plugin.a/b")}; });

    const std::vector<SplitPort> ports = list_split_ports(state);
    ASSERT_EQ(ports.size(), 1u);
    EXPECT_EQ(ports[0].filter, kept.id);
    EXPECT_EQ(ports[0].plugin, "music");
    EXPECT_EQ(ports[0].kind, "stems");
    EXPECT_EQ(ports[0].settings, R"({"a":true,"b":"x","c":{"t":"vec2","v":[1.0,2.0]}})");
}

TEST(SplitPorts, SortedByFilterIdAndOwnedSourcesLeftOut) {
    ModelState state;
    Uuid owner;
    const Uuid a = add_split_source(state, "A", {plugin_filter("plugin.p/k")}, &owner);
    const Uuid b = add_split_source(state, "B", {plugin_filter("plugin.p/k")});
    Uuid owned;
    add_split_source(state, "Owned", {plugin_filter("plugin.p/k")}, &owned);
    edit_source(state, owned, [&](Source& s) { s.owner = owner; });
    const std::vector<SplitPort> ports = list_split_ports(state);
    ASSERT_EQ(ports.size(), 2u);
    EXPECT_EQ(ports[0].filter, std::min(a, b));
    EXPECT_EQ(ports[1].filter, std::max(a, b));
}

TEST(SplitInstances, ModeAndLatencyFromTheInstancesInformation) {
    EXPECT_EQ(split_mode_of(std::nullopt), split_mode_bypass);
    EXPECT_EQ(split_mode_of(SplitInstanceInfo{3, 0}), split_mode_bypass);
    EXPECT_EQ(split_mode_of(SplitInstanceInfo{1, 0}), split_mode_vod_copy);
    EXPECT_EQ(split_mode_of(SplitInstanceInfo{4, 0}), split_mode_live);
    EXPECT_EQ(split_latency_frames(20'000'000), 960u);
    EXPECT_EQ(split_latency_frames(-5), 0u);
    EXPECT_EQ(split_latency_frames(std::numeric_limits<int64_t>::max()),
              442721857769029u);  // no wrap
}

TEST(SplitInstances, MadeHandedOverOnceAndDroppedWithTheirFilter) {
    ModelState state;
    Uuid source;
    const Uuid filter = add_split_source(state, "Music", {plugin_filter("plugin.p/k")}, &source);
    SplitRegistry registry;
    FakeHost host;
    Lines out;

    std::optional<std::vector<audio::SplitEntry>> first =
        sync_split_instances(registry, host, list_split_ports(state), out.sink());
    ASSERT_TRUE(first);
    ASSERT_EQ(first->size(), 1u);
    EXPECT_EQ((*first)[0].source, uuid_text(source));
    EXPECT_EQ((*first)[0].stems, 2u);
    EXPECT_EQ((*first)[0].latency_frames, 960u);
    EXPECT_EQ((*first)[0].mode, split_mode_live);
    EXPECT_NE((*first)[0].splitter, nullptr);
    EXPECT_EQ(host.made, (std::vector<std::string>{uuid_text(filter) + " p k {}"}));
    EXPECT_EQ(out.lines,
              (std::vector<std::string>{"audio: splitting filter on " + uuid_text(source) +
                                        ": Live, 2 outputs, 0.02 s (new port)"}));

    // Nothing changed: the engine keeps what it has and nothing is written.
    out.lines.clear();
    EXPECT_FALSE(sync_split_instances(registry, host, list_split_ports(state), out.sink()));
    EXPECT_TRUE(out.lines.empty());
    EXPECT_EQ(host.exchanges, 1);

    // A new mode is a new list, without a new exchange.
    host.instances.begin()->second.info->flags = 1;
    std::optional<std::vector<audio::SplitEntry>> moded =
        sync_split_instances(registry, host, list_split_ports(state), out.sink());
    ASSERT_TRUE(moded);
    EXPECT_EQ((*moded)[0].splitter, nullptr);
    EXPECT_EQ(out.lines.back(),
              "audio: splitting filter on " + uuid_text(source) + ": VodCopy, 2 outputs, 0.02 s");

    // A new ring gives the split a fresh exchange.
    host.instances.begin()->second.rings->ring = 7;
    std::optional<std::vector<audio::SplitEntry>> renewed =
        sync_split_instances(registry, host, list_split_ports(state), out.sink());
    ASSERT_TRUE(renewed);
    EXPECT_NE((*renewed)[0].splitter, nullptr);
    EXPECT_TRUE(out.lines.back().ends_with(" (new port)"));

    // The filter goes: its instance is removed and the split leaves the engine.
    edit_source(state, source, [](Source& s) { s.filters.clear(); });
    std::optional<std::vector<audio::SplitEntry>> gone =
        sync_split_instances(registry, host, list_split_ports(state), out.sink());
    ASSERT_TRUE(gone);
    EXPECT_TRUE(gone->empty());
    EXPECT_EQ(host.removed, (std::vector<std::string>{uuid_text(filter)}));
    EXPECT_TRUE(registry.instances.empty());
}

TEST(SplitInstances, AnInstanceWithoutRingsWaitsAndOneWithoutInformationIsBypassed) {
    ModelState state;
    add_split_source(state, "Music", {plugin_filter("plugin.p/k")});
    SplitRegistry registry;
    FakeHost host;
    Lines out;
    host.make_instance(uuid_text(list_split_ports(state)[0].filter), "p", "k", "{}");
    host.instances.begin()->second.rings.reset();
    host.instances.begin()->second.info.reset();

    // Left out: the list is as empty as the last one, so nothing is handed over.
    EXPECT_FALSE(sync_split_instances(registry, host, list_split_ports(state), out.sink()));
    EXPECT_EQ(registry.instances.size(), 1u);

    host.instances.begin()->second.rings = SplitInstanceRings{5, 1};
    std::optional<std::vector<audio::SplitEntry>> ready =
        sync_split_instances(registry, host, list_split_ports(state), out.sink());
    ASSERT_TRUE(ready);
    EXPECT_EQ((*ready)[0].mode, split_mode_bypass);
    EXPECT_EQ((*ready)[0].latency_frames, 0u);
    EXPECT_TRUE(out.lines.back().ends_with(": Bypass, 1 outputs, 0.00 s (new port)"));
}

TEST(SplitStatus, WrittenWhenOutputsOrMixerPresenceChangeOrLateBlocksPassAHundred) {
    ModelState state;
    Uuid source;
    const Uuid filter = add_split_source(state, "Music", {plugin_filter("plugin.p/k")}, &source);
    const std::string id = uuid_text(source);
    SplitRegistry registry;
    Lines out;
    std::vector<audio::SourceLevels> levels(1);
    levels[0].source = id;
    std::vector<audio::SplitStat> stats;

    // First sight: "not in the mixer" is new.
    log_split_status(registry, state, levels, stats, out.sink());
    ASSERT_EQ(out.lines.size(), 1u);
    EXPECT_EQ(out.lines[0],
              "audio: Music's splitting filter: ; not in the mixer; 0 blocks not back in time so "
              "far");

    // In the mixer now; its counts alone do not make a line.
    stats.push_back(audio::SplitStat{id, 1, 50, split_mode_live, 0});
    log_split_status(registry, state, levels, stats, out.sink());
    EXPECT_EQ(out.lines.size(), 2u);
    EXPECT_EQ(out.lines[1],
              "audio: Music's splitting filter: ; Live, 50 blocks sent; 0 blocks not back in time "
              "so far");
    stats[0].periods_fed = 80;
    log_split_status(registry, state, levels, stats, out.sink());
    EXPECT_EQ(out.lines.size(), 2u);

    // A row that plays an output changes the outputs text.
    add_row(state, "Vocals", source, filter, "1");
    add_row(state, "Band", source, filter, "");
    log_split_status(registry, state, levels, stats, out.sink());
    ASSERT_EQ(out.lines.size(), 3u);
    EXPECT_TRUE(out.lines[2].starts_with("audio: Music's splitting filter: "));
    EXPECT_NE(out.lines[2].find("Vocals = output 1"), std::string::npos);
    EXPECT_NE(out.lines[2].find("Band"), std::string::npos);

    // Late blocks: at 150, then not at 199, at 200, not at 299, at 300.
    const std::vector<std::pair<uint64_t, bool>> late = {{99, false}, {150, true},  {199, false},
                                                         {200, true}, {299, false}, {300, true}};
    for (const auto& [count, written] : late) {
        const size_t before = out.lines.size();
        levels[0].split_misses = count;
        log_split_status(registry, state, levels, stats, out.sink());
        EXPECT_EQ(out.lines.size(), before + (written ? 1 : 0)) << count;
    }
    EXPECT_TRUE(out.lines.back().ends_with("; 300 blocks not back in time so far"));

    // Out of the mixer again.
    stats.clear();
    const size_t before = out.lines.size();
    log_split_status(registry, state, levels, stats, out.sink());
    EXPECT_EQ(out.lines.size(), before + 1);
}

}  // namespace
}  // namespace tandra
