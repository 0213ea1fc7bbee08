#pragma once
// Before some switches the core waits, briefly, for the still pictures of what is about to be
// shown, so a scene shown for the first time does not appear before its pictures. This is the
// decision part: which sources a switch shows, which of their picture files are settled, on their
// way or still to be asked for, and the bounded wait around it. The picture loader, the picture
// cache and the renderer's lock are reached through the callbacks the caller gives.

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "model/state/model_state.h"

namespace tandra::render {

// What a switch is about to show: kind 3 a scene by id, kind 4 a source by id, kind 2 and every
// kind above 5 what the renderer shows when it draws the caller's scene; kinds 0, 1 and 5 show no
// pictures worth waiting for.
struct WarmTarget {
    uint8_t kind = 0;
    Uuid id{};
};

// How the renderer finds the sources of a scene; both answer nothing for a scene that is gone.
struct WarmSceneSources {
    // The sources a scene shows on the main canvas now.
    std::function<std::vector<Uuid>(const Uuid& scene)> shown_now;
    // The sources on screen when the renderer draws the scene (its other views and both sides of
    // running transitions included).
    std::function<std::vector<Uuid>(const Uuid& scene)> on_screen;
};

// The sources whose pictures the switch waits for, each once, in id order. A source target that
// mirrors another node stands for that node.
std::vector<Uuid> warm_target_sources(const ModelState& snapshot, const WarmTarget& target,
                                      const Uuid& scene, const WarmSceneSources& scenes);

// The sources `scene` shows on the main canvas at `at_ms` (layers present or coming and going
// then), through the scenes it nests, each once; none for a scene that is gone.
std::vector<Uuid> scene_sources_now(const ModelState& snapshot, const Uuid& scene, int64_t at_ms);

// What the picture side knows and does.
struct StillPictureLoader {
    // The file a picture source shows now (its random pick when it picks); none when it names none.
    std::function<std::optional<std::string>(const Source&)> pick_image_file;
    // Decoded and kept, by the picture cache or by the loader itself: nothing to wait for.
    std::function<bool(std::string_view path)> settled;
    // Decoded and being uploaded to the card: on its way.
    std::function<bool(std::string_view path)> uploading;
    // A first request: a normal load.
    std::function<void(const std::string& path)> load;
    // Asked for in an earlier try and still missing: moved to the loader's urgent queue.
    std::function<void(const std::string& path)> hurry;
};

// One try: asks the loader for every picture file of `sources` (only "tandra.image" sources
// count) that is neither settled nor uploading, and answers whether any picture is still on its
// way. `requested` keeps the files asked for across tries, so a second ask hurries the file
// instead of queueing it again; `pictures_pending` is set when the answer is yes, so the frame
// keeps drawing until they arrive.
bool warm_still_images(const ModelState& snapshot, const std::vector<Uuid>& sources,
                       const StillPictureLoader& loader,
                       std::set<std::string, std::less<>>& requested, bool& pictures_pending);

// The bounded wait around the tries. `try_once` takes the renderer's lock, tries and releases
// it; it answers none when there is no renderer, which ends the wait at once.
inline constexpr int64_t still_warmup_limit_ms = 2000;
inline constexpr int64_t still_warmup_pause_ms = 10;

struct StillWarmupWait {
    std::function<std::optional<bool>()> try_once;
    std::function<int64_t()> now_ms;           // a monotonic clock
    std::function<void(int64_t ms)> sleep_ms;  // between tries, without the lock
    int64_t limit_ms = still_warmup_limit_ms;
    int64_t pause_ms = still_warmup_pause_ms;
};

// Tries until nothing is on its way, or until `limit_ms` have passed since the first try, pausing
// `pause_ms` between tries; the switch (or the shot) goes ahead either way. Answers whether the
// pictures were ready when it stopped.
bool wait_for_still_pictures(const StillWarmupWait& wait);

}  // namespace tandra::render
