#include "render/images/picture_lookup/picture_lookup.h"

#include "base/overloaded.h"

namespace tandra::render {

namespace {

std::optional<AlphaPicture> with_alpha(const std::optional<SizedBindGroup>& picture,
                                       uint8_t alpha) {
    if (!picture) {
        return std::nullopt;
    }
    return AlphaPicture{*picture, alpha};
}

std::optional<SizedBindGroup> file_picture(const PictureCaches& caches, std::string_view path) {
    return caches.file ? caches.file(path) : std::nullopt;
}

// The picture with its size and alpha, recording use and shown times on the way.
std::optional<AlphaPicture> resolve(const PictureCaches& caches, const PictureRef& ref,
                                    const DrawnPictures& frame) {
    return std::visit(
        Overloaded{
            [&](const RefPlaceholder&) {
                return std::optional(AlphaPicture{caches.placeholder, alpha_straight});
            },
            [&](const RefNothing&) {
                return std::optional(AlphaPicture{caches.placeholder, alpha_straight});
            },
            [&](const RefPath& r) {
                const bool opaque = caches.without_alpha && caches.without_alpha(r.path);
                return with_alpha(file_picture(caches, r.path),
                                  opaque ? alpha_opaque : alpha_straight);
            },
            [&](const RefDrawn& r) -> std::optional<AlphaPicture> {
                const auto found = frame.find(r.id);
                if (found == frame.end()) {
                    return std::nullopt;
                }
                return AlphaPicture{found->second, alpha_premultiplied};
            },
            [&](const RefText& r) {
                return with_alpha(caches.text ? caches.text(r.key) : std::nullopt, alpha_straight);
            },
            [&](const RefEffects& r) -> std::optional<AlphaPicture> {
                const auto result = caches.effects ? caches.effects(r.id) : std::nullopt;
                if (!result) {
                    return std::nullopt;
                }
                if (!result->ready) {
                    return result->input;
                }
                if (result->timed_input && caches.effects_input_used) {
                    caches.effects_input_used(*result->timed_input);
                }
                return AlphaPicture{result->result, alpha_premultiplied};
            },
            [&](const RefSource& r) -> std::optional<AlphaPicture> {
                if (!(caches.leave_out && caches.left_out.contains(r.id)) && caches.source_shown) {
                    caches.source_shown(r.id);
                }
                const auto live = caches.source ? caches.source(r.id) : std::nullopt;
                if (!live || !live->frame) {
                    return std::nullopt;
                }
                return AlphaPicture{*live->frame, live->alpha};
            },
            [&](const RefSlideshow& r) {
                if (auto result =
                        caches.slideshow ? caches.slideshow(r.id, r.path) : std::nullopt) {
                    return std::optional(AlphaPicture{*result, alpha_premultiplied});
                }
                // The plain picture, straight even when it has no alpha.
                return with_alpha(file_picture(caches, r.path), alpha_straight);
            },
            [&](const RefWallCell& r) {
                return with_alpha(
                    caches.wall_cell ? caches.wall_cell(r.wall, r.cell) : std::nullopt,
                    alpha_opaque);
            },
        },
        ref);
}

}  // namespace

FoundTexture picture_texture(const PictureCaches& caches, const PictureRef& ref,
                             const DrawnPictures& frame) {
    const std::optional<AlphaPicture> found = resolve(caches, ref, frame);
    if (!found || found->picture.group == nullptr) {
        return {};
    }
    return {found->picture.group, found->alpha};
}

std::optional<PictureCopy> premultiplied_picture_copy(PassRenderer& renderer,
                                                      WGPUCommandEncoder encoder,
                                                      const PictureCaches& caches,
                                                      const PictureRef& ref, PictureOrigin origin,
                                                      const DrawnPictures& for_sources,
                                                      const DrawnPictures& others) {
    std::optional<AlphaPicture> found;
    if (const auto* drawn = std::get_if<RefDrawn>(&ref)) {
        if (auto s = for_sources.find(drawn->id); s != for_sources.end()) {
            found = AlphaPicture{s->second, alpha_premultiplied};
            origin.from_source = true;
            origin.id = drawn->id;
        } else if (auto o = others.find(drawn->id); o != others.end()) {
            found = AlphaPicture{o->second, alpha_premultiplied};
            origin.from_source = false;
        }
    } else if (const auto* effects = std::get_if<RefEffects>(&ref)) {
        // Always the picture the result is made from, ready or not.
        if (auto result = caches.effects ? caches.effects(effects->id) : std::nullopt) {
            found = result->input;
        }
        origin.from_source = true;
        origin.id = effects->id;
    } else if (std::holds_alternative<RefNothing>(ref)) {
        return std::nullopt;
    } else if (const auto* slideshow = std::get_if<RefSlideshow>(&ref);
               slideshow != nullptr && !file_picture(caches, slideshow->path)) {
        // A slideshow picture is copied only while its file is in the cache, even when its
        // effects result is ready.
        return std::nullopt;
    } else {
        found = resolve(caches, ref, others);
        if (const auto* source = std::get_if<RefSource>(&ref)) {
            origin.from_source = true;
            origin.id = source->id;
        } else if (!std::holds_alternative<RefPath>(ref)) {
            origin.from_source = false;
        }
    }
    if (!found || found->picture.group == nullptr) {
        return std::nullopt;
    }
    const SizedBindGroup& picture = found->picture;
    const FilterParams params = pass_params(1, found->alpha, picture.width, picture.height);
    PictureCopy copy{filter_pass(renderer, encoder, picture.group, nullptr, nullptr, params,
                                 picture.width, picture.height),
                     origin};
    return copy;
}

}  // namespace tandra::render
