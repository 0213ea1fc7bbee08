#pragma once
// The sound feeds of the running plug-in instances, as the plug-in manager publishes them under
// its "plugins" lock. A feed asks for the sound of a device (the plug-in's own feed, named by the
// device reference) or of a source (named by its id text); the studio writes that sound into the
// feed's ring, which the plug-in host reads. Empty while no plug-in runs.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tandra {

// The ring a plug-in reads a feed's sound from. Written on the audio mixer thread alone: a write
// must not wait, lock or allocate.
class PluginFeedRing {
  public:
    virtual ~PluginFeedRing() = default;
    // `frames` interleaved stereo frames, the first captured at `captured`.
    virtual void write(std::span<const float> stereo, std::size_t frames,
                       std::chrono::nanoseconds captured) = 0;
};

// A feed's kind: the plug-in's own feed of a device, or a source's sound.
inline constexpr uint32_t plugin_feed_of_source = 0;
inline constexpr uint32_t plugin_feed_of_device = 1;

struct PluginFeed {
    uint32_t kind = plugin_feed_of_source;
    std::string name;    // the device reference, or the source's id text
    std::string second;  // the manager's own text about the feed, only ever compared
    std::shared_ptr<PluginFeedRing> ring;
    uint64_t owner = 0;  // the plug-in instance offering the feed
};

// A copy of the feeds as the manager last published them.
std::vector<PluginFeed> plugin_audio_feeds();

// The manager replaces the list whole when its instances start, stop or change what they hear.
void publish_plugin_audio_feeds(std::vector<PluginFeed> feeds);

}  // namespace tandra
