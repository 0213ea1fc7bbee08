#include "plugin/manager/plugin_audio_feeds.h"

#include <mutex>
#include <utility>

namespace tandra {
namespace {

struct FeedSlot {
    std::mutex lock;  // "plugins"
    std::vector<PluginFeed> feeds;
};

FeedSlot& feed_slot() {
    static FeedSlot slot;
    return slot;
}

}  // namespace

std::vector<PluginFeed> plugin_audio_feeds() {
    std::lock_guard guard(feed_slot().lock);
    return feed_slot().feeds;
}

void publish_plugin_audio_feeds(std::vector<PluginFeed> feeds) {
    std::vector<PluginFeed> old;
    {
        std::lock_guard guard(feed_slot().lock);
        old = std::exchange(feed_slot().feeds, std::move(feeds));
    }
    // The rings the old list held are let go outside the lock.
}

}  // namespace tandra
