#include "plugin/feeds/plugin_feed_inputs.h"

#include <algorithm>

namespace tandra {
namespace {

constexpr std::string_view device_feed_prefix = "plugin-feed:";

// Hands the analysed sound on to the plug-in's ring; the ring's write neither waits nor
// allocates, as the mixer thread needs.
class PluginFeedReader final : public audio::Analyser {
  public:
    explicit PluginFeedReader(std::shared_ptr<PluginFeedRing> ring) : ring_(std::move(ring)) {}
    void analyse(std::span<const float> samples, std::size_t frames,
                 std::chrono::nanoseconds time) override {
        ring_->write(samples, frames, time);
    }

  private:
    std::shared_ptr<PluginFeedRing> ring_;
};

}  // namespace

std::vector<PluginFeedKey> plugin_feed_keys(const std::vector<PluginFeed>& feeds) {
    std::vector<PluginFeedKey> keys;
    keys.reserve(feeds.size());
    for (const PluginFeed& feed : feeds) {
        keys.push_back(PluginFeedKey{feed.kind == plugin_feed_of_device ? 1u : 0u, feed.name,
                                     feed.second, feed.owner,
                                     reinterpret_cast<std::uintptr_t>(feed.ring.get())});
    }
    return keys;
}

std::vector<PluginFeedInput> plugin_feed_inputs(const std::vector<PluginFeed>& feeds) {
    std::vector<PluginFeedInput> inputs;
    inputs.reserve(feeds.size());
    for (const PluginFeed& feed : feeds) {
        std::string name = feed.kind == plugin_feed_of_device
                               ? std::string(device_feed_prefix) + feed.name
                               : feed.name;
        // A feed without a ring has nowhere to write: its entry stays, reading into nothing.
        std::shared_ptr<audio::Analyser> reader;
        if (feed.ring) {
            reader = std::make_shared<PluginFeedReader>(feed.ring);
        }
        inputs.push_back(PluginFeedInput{std::move(name), std::move(reader)});
    }
    return inputs;
}

bool PluginFeedWatch::changed(std::vector<PluginFeedKey> keys, std::vector<std::string> listened) {
    std::ranges::sort(keys);
    if (keys == keys_ && listened == listened_) {
        return false;
    }
    keys_ = std::move(keys);
    listened_ = std::move(listened);
    return true;
}

AnalyserList analyser_entries(std::vector<PluginFeedInput> inputs) {
    AnalyserList entries;
    entries.reserve(inputs.size());
    for (PluginFeedInput& input : inputs) {
        if (input.reader) {
            entries.emplace_back(std::move(input.name), std::move(input.reader));
        }
    }
    return entries;
}

void EngineAnalysers::set_feeds(audio::AudioEngine& engine, AnalyserList feeds) {
    std::lock_guard guard(lock_);
    feeds_ = std::move(feeds);
    install(engine);
}

void EngineAnalysers::set_listened(audio::AudioEngine& engine, AnalyserList listened) {
    std::lock_guard guard(lock_);
    listened_ = std::move(listened);
    install(engine);
}

void EngineAnalysers::install(audio::AudioEngine& engine) {
    AnalyserList joined = feeds_;
    joined.insert(joined.end(), listened_.begin(), listened_.end());
    engine.set_analysers(std::move(joined));
}

}  // namespace tandra
