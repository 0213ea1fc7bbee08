#include "render/source_probes/playlist_reshuffle.h"

#include <limits>

namespace tandra::render {

void reshuffle_playlist(MediaPlaylist& playlist, const std::function<uint64_t()>& random) {
    const uint64_t n = playlist.paths.size();
    const std::optional<uint32_t> shown =
        playlist_index(n, playlist.counter, true, playlist.shuffle, playlist.seed);
    const auto items =
        static_cast<uint32_t>(std::min<uint64_t>(n, std::numeric_limits<uint32_t>::max()));
    playlist.seed = new_playlist_seed(items, true, shown, random);
    playlist.shuffle = true;
}

}  // namespace tandra::render
