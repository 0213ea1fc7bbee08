#pragma once
// What the audio cycle makes of the plug-in instances' sound feeds each pass: the keys it
// compares with the last pass's, and, when they changed, the engine's analyser entries that write
// each feed's sound into its ring. The engine's analyser list is the feeds' entries followed by
// the listened sources' (the visualizer taps), each half replaced on its own.

#include <compare>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "audio/engine/audio_engine.h"
#include "audio/engine/audio_shared.h"
#include "plugin/manager/plugin_audio_feeds.h"

namespace tandra {

struct PluginFeedKey {
    uint64_t is_plugin_feed = 0;  // 1 for the plug-in's own feed of a device
    std::string name;
    std::string second;
    uint64_t owner = 0;
    std::uintptr_t ring = 0;  // the ring's address: compared, never followed
    friend bool operator==(const PluginFeedKey&, const PluginFeedKey&) = default;
    friend auto operator<=>(const PluginFeedKey&, const PluginFeedKey&) = default;
};

// One key per feed, in feed order.
std::vector<PluginFeedKey> plugin_feed_keys(const std::vector<PluginFeed>& feeds);

// Named as the engine names the input it analyses: "plugin-feed:" and the device reference for a
// device feed, the source's id text for a source feed.
struct PluginFeedInput {
    std::string name;
    std::shared_ptr<audio::Analyser> reader;  // holds one more reference to the feed's ring
};

// One input per feed, in feed order.
std::vector<PluginFeedInput> plugin_feed_inputs(const std::vector<PluginFeed>& feeds);

// The audio cycle's change test: the feeds' entries are rebuilt only when the sorted keys or
// the list of listened sources differ from the last pass's. Both start empty, so a pass without
// feeds and listened sources rebuilds nothing.
class PluginFeedWatch {
  public:
    // True when something changed; keeps this pass's lists for the next.
    bool changed(std::vector<PluginFeedKey> keys, std::vector<std::string> listened);

  private:
    std::vector<PluginFeedKey> keys_;
    std::vector<std::string> listened_;
};

using AnalyserList = std::vector<std::pair<std::string, std::shared_ptr<audio::Analyser>>>;

// The two halves of the engine's analyser list; either replaced hands the engine both joined,
// the feeds' first.
class EngineAnalysers {
  public:
    void set_feeds(audio::AudioEngine& engine, AnalyserList feeds);
    void set_listened(audio::AudioEngine& engine, AnalyserList listened);

  private:
    void install(audio::AudioEngine& engine);

    std::mutex lock_;  // "analysers": held while the engine takes the joined list
    AnalyserList feeds_;
    AnalyserList listened_;
};

AnalyserList analyser_entries(std::vector<PluginFeedInput> inputs);

}  // namespace tandra
