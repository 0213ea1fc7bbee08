#include "render/frame/screenshots/still_freeze.h"

#include <optional>
#include <variant>

#include "model/edit/sources/still_plan.h"
#include "model/records/values/new_id.h"
#include "render/images/stills/missing_pictures.h"

namespace tandra::render {

ShotTarget shot_target(const Shot& shot) {
    if (const auto* scene = std::get_if<ShotScene>(&shot)) {
        return {ShotKind::scene, scene->scene};
    }
    if (const auto* source = std::get_if<ShotSource>(&shot)) {
        return {ShotKind::source, source->source};
    }
    if (const auto* captures = std::get_if<ShotCaptures>(&shot)) {
        return {ShotKind::captures, captures->scene.value_or(Uuid{})};
    }
    return {ShotKind::program, {}};
}

std::string new_still_key() {
    return std::string(memory_still_prefix) + uuid_text(new_id());
}

RenderResult<FrozenStill> freeze_still(const ModelState& state, const Shot& shot,
                                       const StillFreezePorts& ports) {
    if (std::optional<std::string> refused = check_ref_in_collection(state, shot)) {
        return render_failure(RenderError::Kind::Readback, std::move(*refused));
    }
    const Screenshot taken = TRY(ports.take(shot_target(shot)));
    FrozenStill still{new_still_key(), taken.width, taken.height};
    ports.keep(still.key, taken);
    return still;
}

RenderResult<FrozenStill> freeze_renderer_still(ScreenshotRenderer& renderer, PictureCard card,
                                                PictureStores& stores, const ModelState& state,
                                                const Shot& shot, const Uuid& program_scene,
                                                int64_t unix_ms) {
    StillFreezePorts ports;
    ports.take = [&](const ShotTarget& target) {
        return take_renderer_screenshot(renderer, state, target, program_scene, unix_ms);
    };
    ports.keep = [&](const std::string& key, const Screenshot& pixels) {
        upload_still_picture(card.device, card.health, card.limits, card.binding, stores, key,
                             pixels.pixels, pixels.width, pixels.height);
    };
    return freeze_still(state, shot, ports);
}

}  // namespace tandra::render
