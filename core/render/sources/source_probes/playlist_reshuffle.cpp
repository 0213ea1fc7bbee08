#include "render/sources/source_probes/playlist_reshuffle.h"

#include <algorithm>
#include <limits>

namespace tandra::render {

void reshuffle_playlist(PlaylistPosition& playlist, const std::function<uint64_t()>& random) {
    const std::optional<uint32_t> shown =
        playlist_index(playlist.items, playlist.counter, true, playlist.shuffle_seed.has_value(),
                       playlist.shuffle_seed.value_or(0));
    const auto items = static_cast<uint32_t>(
        std::min<uint64_t>(playlist.items, std::numeric_limits<uint32_t>::max()));
    playlist.shuffle_seed = new_playlist_seed(items, true, shown, random);
}

}  // namespace tandra::render
