#include "render/images/picture_wants/transition_pictures.h"

#include <algorithm>

namespace tandra::render {

void add_wipe_picture(const TransitionKind& kind, PathSet& into) {
    const auto* wipe = std::get_if<transition_kinds::LumaWipe>(&kind);
    if (wipe == nullptr) {
        return;
    }
    const auto* picture = std::get_if<wipe_patterns::Image>(&wipe->pattern);
    if (picture != nullptr && !picture->path.empty()) {
        into.insert(picture->path);
    }
}

std::vector<std::string> collection_wipe_pictures(const ModelState& snapshot) {
    std::vector<std::string> out;
    auto add = [&](const Transition& transition) {
        PathSet one;
        add_wipe_picture(transition.kind, one);
        for (const std::string& path : one) {
            if (std::find(out.begin(), out.end(), path) == out.end()) {
                out.push_back(path);
            }
        }
    };
    for (const Transition& transition : snapshot.transitions) {
        add(transition);
    }
    add(snapshot.transition);
    for (const auto& [id, scene] : snapshot.scenes) {
        if (scene->transition_in) {
            add(*scene->transition_in);
        }
    }
    for (const auto& [pair, transition] : snapshot.transition_pairs) {
        add(transition);
    }
    return out;
}

PathSet collect_transition_pictures(const std::vector<const TransitionKind*>& running) {
    PathSet out;
    for (const TransitionKind* kind : running) {
        if (kind != nullptr) {
            add_wipe_picture(*kind, out);
        }
    }
    return out;
}

}  // namespace tandra::render
