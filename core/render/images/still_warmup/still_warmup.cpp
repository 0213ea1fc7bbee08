#include "render/images/still_warmup/still_warmup.h"

#include <algorithm>

#include "model/state/model_queries.h"

namespace tandra::render {

std::vector<Uuid> warm_target_sources(const ModelState& snapshot, const WarmTarget& target,
                                      const Uuid& scene, const WarmSceneSources& scenes) {
    std::vector<Uuid> ids;
    switch (target.kind) {
        case 0:
        case 1:
        case 5:
            return ids;
        case 3:
            if (snapshot.scenes.contains(target.id) && scenes.shown_now) {
                ids = scenes.shown_now(target.id);
            }
            break;
        case 4:
            ids.push_back(source_link_target(snapshot, target.id).value_or(target.id));
            break;
        default:  // 2 and every kind above 5
            if (scenes.on_screen) {
                ids = scenes.on_screen(scene);
            }
            break;
    }
    std::ranges::sort(ids);
    const auto repeated = std::ranges::unique(ids);
    ids.erase(repeated.begin(), repeated.end());
    return ids;
}

std::vector<Uuid> scene_sources_now(const ModelState& snapshot, const Uuid& scene, int64_t at_ms) {
    std::vector<Uuid> sources;
    const Canvas* main = main_canvas(snapshot);
    if (main == nullptr) {
        return sources;
    }
    std::set<Uuid> visited;
    std::vector<Uuid> scenes{scene};
    while (!scenes.empty()) {
        const Uuid id = scenes.back();
        scenes.pop_back();
        const Shared<Scene>* found = snapshot.scenes.find(id);
        if (found == nullptr || !visited.insert(id).second) {
            continue;
        }
        const auto layout = (*found)->layouts.find(main->id);
        if (layout == (*found)->layouts.end()) {
            continue;
        }
        for (const Item& item : layout->second.items) {
            if (layer_presence_at(item, at_ms).state == LayerPresence::State::absent) {
                continue;
            }
            if (const auto* nested = std::get_if<item_contents::Scene>(&item.content)) {
                scenes.push_back(nested->scene);
            } else if (const auto* shown = std::get_if<item_contents::Source>(&item.content)) {
                sources.push_back(shown->source);
            }
        }
    }
    return sources;
}

bool warm_still_images(const ModelState& snapshot, const std::vector<Uuid>& sources,
                       const StillPictureLoader& loader,
                       std::set<std::string, std::less<>>& requested, bool& pictures_pending) {
    bool on_its_way = false;
    for (const Uuid& id : sources) {
        const auto* found = snapshot.sources.find(id);
        if (found == nullptr || *found == nullptr || (*found)->type_id != "tandra.image") {
            continue;
        }
        const std::optional<std::string> path =
            loader.pick_image_file ? loader.pick_image_file(**found) : std::nullopt;
        if (!path || path->empty()) {
            continue;
        }
        if (loader.settled && loader.settled(*path)) {
            continue;
        }
        on_its_way = true;
        if (loader.uploading && loader.uploading(*path)) {
            continue;
        }
        if (requested.insert(*path).second) {
            if (loader.load) {
                loader.load(*path);
            }
        } else if (loader.hurry) {
            loader.hurry(*path);
        }
    }
    if (on_its_way) {
        pictures_pending = true;
    }
    return on_its_way;
}

bool wait_for_still_pictures(const StillWarmupWait& wait) {
    if (!wait.try_once) {
        return true;
    }
    const int64_t start = wait.now_ms ? wait.now_ms() : 0;
    while (true) {
        const std::optional<bool> loading = wait.try_once();
        if (!loading) {
            return false;  // no renderer: nothing to wait for
        }
        if (!*loading) {
            return true;
        }
        // Without a clock the wait could never end: one try is all it makes.
        if (!wait.now_ms || wait.now_ms() - start >= wait.limit_ms) {
            return false;
        }
        if (wait.sleep_ms) {
            wait.sleep_ms(wait.pause_ms);
        }
    }
}

}  // namespace tandra::render
