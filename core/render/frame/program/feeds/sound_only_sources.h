#pragma once
// The live sources known to show no picture, which do not keep the program drawing while they
// are on air: one whose own settings leave it none (a media source without a file, an NDI source
// that receives sound only), and a media source whose feed found the item playing to be a file
// of sound alone. The renderer's feeds note what they find on their steps; the model link asks
// for every tick's snapshot. A finding holds only for the settings its feed was opened from
// (`live_feed_key`): a source pointed at another file counts as showing pictures until its new
// feed has opened and said otherwise.

#include <map>
#include <mutex>
#include <string>

#include "base/uuid.h"
#include "model/records/sources/source.h"

namespace tandra::clock {

// The source's settings leave it no picture, whatever its file or sender sends.
bool settings_leave_no_picture(const Source& source);

class SoundOnlySources {
  public:
    // What the feed opened from `key` found of the item playing: sound alone, or a picture (or
    // nothing yet), which forgets an earlier finding. On the render thread.
    void note(const Uuid& source, const std::string& key, bool sound_only);
    void forget(const Uuid& source);
    // The source as its settings are now shows no picture. On any thread.
    bool shows_no_picture(const Source& source) const;

  private:
    mutable std::mutex lock_;           // keys_
    std::map<Uuid, std::string> keys_;  // the sources found to play sound alone, by feed key
};

// The process's: the renderers' feeds note in it and the model link reads it.
SoundOnlySources& sound_only_sources();

}  // namespace tandra::clock
