#include "render/frame/program/feeds/sound_only_sources.h"

#include "render/frame/program/feeds/live_feeds.h"
#include "render/frame/program/feeds/media_feed.h"
#include "render/sources/ndi_receive/ndi_receive_settings.h"

namespace tandra::clock {

bool settings_leave_no_picture(const Source& source) {
    if (source.type_id == "tandra.media") {
        return !media_list_of(source).has_value();
    }
    if (source.type_id == "tandra.ndi") {
        return render::read_ndi_receive_settings(source.props).bandwidth ==
               render::NdiBandwidth::audio_only;
    }
    return false;
}

void SoundOnlySources::note(const Uuid& source, const std::string& key, bool sound_only) {
    std::scoped_lock hold(lock_);
    if (sound_only) {
        keys_.insert_or_assign(source, key);
    } else {
        keys_.erase(source);
    }
}

void SoundOnlySources::forget(const Uuid& source) {
    std::scoped_lock hold(lock_);
    keys_.erase(source);
}

bool SoundOnlySources::shows_no_picture(const Source& source) const {
    if (settings_leave_no_picture(source)) {
        return true;
    }
    {
        std::scoped_lock hold(lock_);
        if (!keys_.contains(source.id)) {
            return false;
        }
    }
    // The key is made outside the lock: a media source's list may read a folder's listing.
    const std::string key = live_feed_key(source);
    std::scoped_lock hold(lock_);
    const auto found = keys_.find(source.id);
    return found != keys_.end() && found->second == key;
}

SoundOnlySources& sound_only_sources() {
    static SoundOnlySources sources;
    return sources;
}

}  // namespace tandra::clock
