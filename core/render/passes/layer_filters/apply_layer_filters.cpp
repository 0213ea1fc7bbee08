#include "render/passes/layer_filters/apply_layer_filters.h"

#include <algorithm>
#include <cmath>

#include "gpu/transfer.h"
#include "render/card/textures/texture_maker.h"
#include "render/passes/blur/blur_picture.h"
#include "render/passes/layer_filters/ambient_params.h"
#include "render/passes/layer_filters/filter_handling.h"
#include "render/passes/layer_filters/shape_filter_settings.h"

namespace tandra::render {

std::string mask_missing_status(std::string_view path) {
    std::string text = "mask: the picture \"";
    text += path;
    text += "\" is not loaded; the picture is hidden until it is";
    return text;
}

namespace {

struct Chain {
    PassRenderer& renderer;
    WGPUCommandEncoder encoder;
    LayerFilterCaches& caches;
    const LayerFilterInput& input;
    const LayerFilterBuilders& builders;
    FilterChainResult result;
    uint32_t base_width = 0;
    uint32_t base_height = 0;

    WGPUBindGroup picture() const {
        return result.current ? result.current->bind_group() : input.picture;
    }
    float alpha() const { return result.current ? 1.0f : input.alpha; }
    uint32_t width() const { return result.current ? result.current->width : base_width; }
    uint32_t height() const { return result.current ? result.current->height : base_height; }

    PassOutput pass(const FilterParams& params, WGPUBindGroup second, WGPUBindGroup third,
                    uint32_t w, uint32_t h) {
        return filter_pass(renderer, encoder, picture(), second, third, params, w, h);
    }
    void replace(PassOutput out) { result.current = std::move(out); }

    // Colour and alpha zero everywhere: what a hiding filter shows while it cannot tell what
    // to hide.
    void hide_all(const Filter& filter, std::string text, uint32_t w, uint32_t h) {
        FilterParams p = pass_params(1, alpha(), w, h);
        p.m0 = p.m1 = p.m2 = p.m3 = {0, 0, 0, 0};
        replace(pass(p, nullptr, nullptr, w, h));
        result.statuses.push_back({filter.id, std::move(text)});
    }

    // A blur's result brought back to the size it was asked at (halving steps draw smaller).
    PassOutput blurred(WGPUBindGroup from, float from_alpha, float radius, bool fading_edges) {
        const uint32_t w = width();
        const uint32_t h = height();
        PassOutput out =
            blur_picture(renderer, encoder, from, w, h, from_alpha, radius, fading_edges, false);
        if (out.bind_group() && (out.width != w || out.height != h)) {
            out = filter_pass(renderer, encoder, out.bind_group(), nullptr, nullptr,
                              pass_params(1, 1, out.width, out.height), w, h);
        }
        return out;
    }

    PassOutput distance(int side, int reach) {
        const DistanceParams p = distance_params(side, reach, alpha(), width(), height());
        PassOutput across = pass(p.across, nullptr, nullptr, width(), height());
        return filter_pass(renderer, encoder, across.bind_group(), nullptr, nullptr, p.down,
                           width(), height());
    }

    void outline(const Filter& filter) {
        const OutlineSettings s = read_outline_settings(filter.props);
        if (!outline_draws(s)) {
            return;
        }
        auto [outer, inner] = outline_widths(s);
        PassOutput outside;
        PassOutput inside;
        if (outer > 0) {
            outside = distance(0, outline_reach(outer, s.softness));
        }
        if (inner > 0) {
            inside = distance(1, outline_reach(inner, s.softness));
        }
        replace(pass(outline_params(s, alpha(), width(), height()), outside.bind_group(),
                     inside.bind_group(), width(), height()));
    }

    void halo(const Filter& filter, bool inner) {
        const float lift = builders.shadow_lift ? builders.shadow_lift(filter) : 0.0f;
        const HaloSettings s = read_halo_settings(filter.type_id, filter.props, lift);
        const float radius = std::max(s.radius, 0.5f);
        PassOutput shade;
        if (inner) {
            PassOutput uncovered = pass(pass_params(21, alpha(), width(), height()), nullptr,
                                        nullptr, width(), height());
            shade = blurred(uncovered.bind_group(), 1, radius, false);
        } else {
            shade = blurred(picture(), alpha(), radius, true);
        }
        replace(pass(halo_params(inner ? 22.0f : 6.0f, s, alpha(), width(), height()),
                     shade.bind_group(), nullptr, width(), height()));
    }

    void neon(const Filter& filter) {
        const NeonFilterSettings s = read_neon_filter_settings(filter.props);
        const int reach = neon_reach(s.width, s.thickness);
        PassOutput outside;
        if (s.outline_tube) {
            outside = distance(0, reach);
        }
        PassOutput inside = distance(1, reach);
        PassOutput tube = pass(neon_shape_params(s, alpha(), width(), height()),
                               outside.bind_group(), inside.bind_group(), width(), height());
        PassOutput glow;
        const uint32_t w = width();
        const uint32_t h = height();
        replace(std::move(tube));
        if (neon_glows(s)) {
            glow = blurred(picture(), 1, s.glow, true);
        }
        const float flicker = builders.neon_flicker ? builders.neon_flicker(filter) : 1.0f;
        replace(pass(neon_lit_params(flicker, s, glow.bind_group() != nullptr, w, h),
                     glow.bind_group(), nullptr, w, h));
    }

    void blur(const Filter& filter) {
        const DirectionalBlurSettings s = read_blur_filter_settings(filter.props);
        if (!blur_filter_draws(s)) {
            return;
        }
        const uint32_t w = width();
        const uint32_t h = height();
        const InnerRect inner = inner_rect(input.inset, input.width, input.height);
        const DirectionalBlurPlan plan =
            plan_directional_blur(s, w, h, w, h, static_cast<uint32_t>(alpha()),
                                  {inner.x0, inner.y0, inner.x1, inner.y1});
        PassOutput blurred_picture;
        WGPUBindGroup reading = picture();
        if (plan.plain) {
            blurred_picture = blur_picture(renderer, encoder, reading, w, h, alpha(), s.radius,
                                           s.fading_edges != 0, s.box != 0);
        }
        for (const DirectionalBlurPass& step : plan.passes) {
            if (step.kind == DirectionalPassKind::region_mix) {
                // The sharp picture outside the region, the blurred one inside.
                replace(pass(step.params, blurred_picture.bind_group(), nullptr, step.width,
                             step.height));
                return;
            }
            blurred_picture = filter_pass(renderer, encoder, reading, nullptr, nullptr, step.params,
                                          step.width, step.height);
            reading = blurred_picture.bind_group();
        }
        if (!blurred_picture.bind_group()) {
            return;
        }
        if (blurred_picture.width != w || blurred_picture.height != h) {
            blurred_picture =
                filter_pass(renderer, encoder, blurred_picture.bind_group(), nullptr, nullptr,
                            pass_params(1, 1, blurred_picture.width, blurred_picture.height), w, h);
        }
        replace(std::move(blurred_picture));
    }

    void mask(const Filter& filter) {
        const auto* path = property_if<ValueKind::path>(filter.props, "file");
        if (path == nullptr || path->text.empty()) {
            return;  // no mask chosen: nothing to hide by
        }
        auto kept = caches.images.find(path->text);
        if (kept == caches.images.end() || !kept->second.picture.bind_group()) {
            hide_all(filter, mask_missing_status(path->text), width(), height());
            return;
        }
        kept->second.last_used = caches.frame;
        const PassOutput& m = kept->second.picture;
        FilterParams p;
        if (builders.mask) {
            p = builders.mask(filter, width(), height(), m.width, m.height, alpha());
        } else {
            p = image_mask_params(filter.props, width(), height(), m.width, m.height, alpha());
        }
        replace(pass(p, m.bind_group(), nullptr, width(), height()));
    }

    void freeze(const Filter& filter) {
        auto kept = caches.freeze.find(filter.id);
        if (kept != caches.freeze.end() && kept->second.picture.bind_group()) {
            kept->second.last_used = caches.frame;
            replace(kept->second.picture);
            return;
        }
        PassOutput copy = pass(pass_params(1, alpha(), base_width, base_height), nullptr, nullptr,
                               base_width, base_height);
        result.frozen.push_back({filter.id, copy});
        replace(std::move(copy));
    }

    void ambient(const Filter& filter) {
        if (ambient_by_position(filter.props) && builders.ambient_neighbours) {
            auto around = builders.ambient_neighbours(filter);
            if (around && !around->tints.empty()) {
                return ambient_spread(filter, *around);
            }
        }
        auto state = caches.ambient.find(filter.id);
        const AmbientState* found = nullptr;
        if (state != caches.ambient.end()) {
            state->second.last_used = caches.frame;
            found = &state->second;
        }
        replace(pass(ambient_params(filter.props, found, alpha(), width(), height()), nullptr,
                     nullptr, width(), height()));
    }

    void ambient_spread(const Filter& filter, const AmbientNeighbours& around) {
        TextureSpec spec;
        spec.label = "ambient tints";
        spec.width = ambient_table_columns;
        spec.height = 2;
        spec.format = WGPUTextureFormat_RGBA16Float;
        spec.usage = WGPUTextureUsage_CopyDst | WGPUTextureUsage_TextureBinding;
        auto table = make_texture_directly(renderer.road.device, spec);
        if (!table) {
            return;  // a lost device; its own handling reports it
        }
        const std::vector<uint8_t> bytes = ambient_tint_table(around);
        (void)gpu::write_texture(renderer.road.device, (*table)->texture.get(), bytes,
                                 ambient_table_columns * 8);
        gpu::Owned<WGPUBindGroup> group = texture_bind_group(renderer, table->get());
        replace(pass(ambient_spread_params(filter.props, around, alpha(), width(), height()),
                     group.get(), nullptr, width(), height()));
    }

    void shader_effect(const Filter& filter) {
        if (!builders.shader_effect) {
            return;
        }
        auto out = builders.shader_effect(filter, picture(), base_width, base_height, alpha(),
                                          inner_rect(input.inset, input.width, input.height));
        if (out && out->bind_group()) {
            replace(std::move(*out));
        }
    }

    void plain(const Filter& filter) {
        if (!builders.plain) {
            return;
        }
        auto params = builders.plain(filter, base_width, base_height, alpha());
        if (!params) {
            return;
        }
        if (filter.type_id == "tandra.filter.scroll") {
            const ScrollSize size = scroll_output_size(filter.props, base_width, base_height);
            base_width = size.width;
            base_height = size.height;
        }
        replace(pass(*params, nullptr, nullptr, base_width, base_height));
    }

    // Until a matte tells the person from what is behind them, nothing is shown.
    void background_removal(const Filter& filter) {
        if (!builders.person_matte) {
            return hide_all(filter, std::string(no_segmentation_model_status), base_width,
                            base_height);
        }
        const BackgroundRemovalSettings s = read_background_removal_settings(filter.props);
        const SegmentationTurn turn = take_segmentation_turn(
            caches.segmentation, {filter.id, input.layer_key}, s, width(), height(), caches.frame);
        auto matte =
            builders.person_matte(filter, turn, encoder, picture(), width(), height(), alpha());
        if (!matte || !matte->bind_group()) {
            return hide_all(filter, std::string(no_matte_yet_status), base_width, base_height);
        }
        const SegmentationSize matte_size{matte->width, matte->height};
        PassOutput behind;
        if (s.background == 1) {
            if (s.blur_radius < 0.5f) {
                return;
            }
            PassOutput only = pass(
                background_removal_params(s, alpha(), base_width, base_height, matte_size, true),
                matte->bind_group(), nullptr, base_width, base_height);
            behind = blur_picture(renderer, encoder, only.bind_group(), base_width, base_height, 1,
                                  s.blur_radius, false, false);
        }
        replace(
            pass(background_removal_params(s, alpha(), base_width, base_height, matte_size, false),
                 matte->bind_group(), behind.bind_group(), base_width, base_height));
    }

    void run(const Filter& filter) {
        switch (filter_handling(filter.type_id, filter.props)) {
            case FilterHandling::neon:
                return neon(filter);
            case FilterHandling::outline:
                return outline(filter);
            case FilterHandling::inner_halo:
                return halo(filter, true);
            case FilterHandling::outer_halo:
                return halo(filter, false);
            case FilterHandling::blur:
                return blur(filter);
            case FilterHandling::mask:
                return mask(filter);
            case FilterHandling::shader_effect:
                return shader_effect(filter);
            case FilterHandling::freeze:
                return freeze(filter);
            case FilterHandling::ambient:
                return ambient(filter);
            case FilterHandling::background_removal:
                return background_removal(filter);
            case FilterHandling::plain:
                return plain(filter);
        }
    }
};

}  // namespace

FilterChainResult apply_layer_filters(PassRenderer& renderer, WGPUCommandEncoder encoder,
                                      LayerFilterCaches& caches, std::span<const Filter> filters,
                                      const LayerFilterInput& input,
                                      const LayerFilterBuilders& builders) {
    Chain chain{renderer, encoder, caches, input, builders, {}, input.width, input.height};
    for (const Filter& filter : filters) {
        if (filter.enabled) {
            chain.run(filter);
        }
    }
    return std::move(chain.result);
}

void keep_frozen_frames(LayerFilterCaches& caches, std::vector<FrozenFrame> frozen) {
    for (FrozenFrame& f : frozen) {
        caches.freeze[f.filter] = {std::move(f.picture), caches.frame};
    }
}

}  // namespace tandra::render
