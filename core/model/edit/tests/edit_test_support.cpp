#include "model/edit/tests/edit_test_support.h"

namespace tandra::edit_testing {

namespace {

template <typename T>
bool same_records(const IdMap<T>& a, const IdMap<T>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) {
        if (ia->first != ib->first || !(*ia->second == *ib->second)) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool same_content(const ModelState& a, const ModelState& b) {
    return a.scene_order == b.scene_order && a.transitions == b.transitions &&
           a.transition == b.transition && a.neon_palettes == b.neon_palettes &&
           same_records(a.canvases, b.canvases) && same_records(a.scenes, b.scenes) &&
           same_records(a.sources, b.sources) && same_records(a.scene_dividers, b.scene_dividers) &&
           a.program == b.program && same_records(a.audio_groups, b.audio_groups) &&
           same_records(a.rules, b.rules) && same_records(a.detectors, b.detectors) &&
           a.aliases == b.aliases && a.transition_pairs == b.transition_pairs &&
           a.transition_overrides == b.transition_overrides && a.typing == b.typing &&
           a.switcher_anchors == b.switcher_anchors && a.filter_replays == b.filter_replays &&
           a.filter_rewinds == b.filter_rewinds && a.obs_groups == b.obs_groups &&
           a.replaced == b.replaced && a.preview == b.preview &&
           a.obs_replay_allowed == b.obs_replay_allowed && a.vcam_scene == b.vcam_scene &&
           a.transition_audio == b.transition_audio && a.item_stamps == b.item_stamps;
}

}  // namespace tandra::edit_testing
