#pragma once
// Freezing the current picture of the program, a scene or a source into a still that layers can
// show: the screenshot's pixels handed to the renderer's still store under a key of their own,
// "tandra-still:" and a new time-based id. A picture source whose file is that key shows the
// still.

#include <cstdint>
#include <functional>
#include <string>

#include "model/records/automation/shot.h"
#include "model/state/model_state.h"
#include "render/frame/screenshots/renderer_screenshot.h"
#include "render/frame/screenshots/screenshots.h"
#include "render/images/picture_store/picture_stores.h"
#include "render/images/picture_store/picture_uploads.h"

namespace tandra::render {

// What a shot of the collection asks of a screenshot.
ShotTarget shot_target(const Shot& shot);

// "tandra-still:" and a new time-based id in its 36-character form.
std::string new_still_key();

struct FrozenStill {
    std::string key;
    uint32_t width = 0;
    uint32_t height = 0;
};

struct StillFreezePorts {
    std::function<RenderResult<Screenshot>(const ShotTarget& shot)> take;
    // Keeps the straight-alpha pixels as the still under the key.
    std::function<void(const std::string& key, const Screenshot& pixels)> keep;
};

// The shot's node must be in the collection (its refusal comes back as the error, and nothing is
// taken); then the screenshot, a new key and the pixels kept under it.
RenderResult<FrozenStill> freeze_still(const ModelState& state, const Shot& shot,
                                       const StillFreezePorts& ports);

// The same on the renderer: the screenshot taken by `renderer`, the still uploaded to `stores`
// on `card` (the texture labelled "still").
RenderResult<FrozenStill> freeze_renderer_still(ScreenshotRenderer& renderer, PictureCard card,
                                                PictureStores& stores, const ModelState& state,
                                                const Shot& shot, const Uuid& program_scene,
                                                int64_t unix_ms);

}  // namespace tandra::render
