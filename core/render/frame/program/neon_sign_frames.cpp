#include "render/frame/program/neon_sign_frames.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <map>

#include <fmt/format.h>

#include "gpu/text.h"
#include "gpu/transfer.h"
#include "json/write.h"
#include "model/neon/neon_brightness.h"
#include "model/neon/neon_settings.h"
#include "model/neon/neon_timing.h"
#include "model/records/values/property_value.h"
#include "render/card/shaders/bindings.h"
#include "render/card/shaders/full_screen_pass.h"
#include "render/composition/layout_spine/layer_quads.h"
#include "render/generated/fills/fill_pictures.h"
#include "render/generated/fills/fills.h"
#include "render/generated/neon_pipelines/neon_targets.h"
#include "render/passes/filter_inputs/layer_pixels.h"

namespace tandra::clock {

namespace {

constexpr uint64_t pass_stride = 256;  // the six pass blocks share one buffer at this spacing
constexpr std::array<std::string_view, 6> pass_labels = {
    "neon sign light",        "neon sign halo across", "neon sign halo down",
    "neon sign spill across", "neon sign spill down",  "neon sign"};
constexpr std::array<std::string_view, 5> target_labels = {
    "neon sign light", "neon sign halo", "neon sign halo", "neon sign spill", "neon sign spill"};

uint64_t fnv1a(std::string_view text) {
    uint64_t h = 0xCBF29CE484222325ull;
    for (const char c : text) {
        h = (h ^ static_cast<uint8_t>(c)) * 0x100000001B3ull;
    }
    return h;
}

float linear_of(float v) {
    const float c = std::clamp(v, 0.0f, 1.0f);
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// The text's own background, as linear colour and its alpha; none when clear.
std::optional<std::array<float, 4>> text_background(const Source& source) {
    const auto colour = color_property(source.props, "background");
    if (!colour || !(colour->a > 0)) {
        return std::nullopt;
    }
    return std::array<float, 4>{linear_of(colour->r), linear_of(colour->g), linear_of(colour->b),
                                std::clamp(colour->a, 0.0f, 1.0f)};
}

// The local date a sign that follows the holidays is drawn for; January 1 for all others.
std::pair<int, int> sign_date(const NeonSettings& settings, int64_t time_ms) {
    if (settings.colors != ColorMode::holiday || !settings.holiday_auto) {
        return {1, 1};
    }
    const std::time_t seconds = static_cast<std::time_t>(time_ms / 1000);
    std::tm local{};
    if (localtime_r(&seconds, &local) == nullptr) {
        return {1, 1};
    }
    return {local.tm_mon + 1, local.tm_mday};
}

gpu::Owned<WGPUTextureView> view_of(gpu::Device& device, WGPUTexture texture) {
    const gpu::Procs& procs = device.procs();
    return gpu::Owned(procs.TextureCreateView(texture, nullptr), procs.TextureViewRelease);
}

// Every item of the snapshot's scenes with the source it shows.
std::map<Uuid, Uuid> shown_sources(const ModelState& state) {
    std::map<Uuid, Uuid> out;
    for (const auto& [id, scene] : state.scenes) {
        for (const auto& [canvas, layout] : scene->layouts) {
            for (const Item& item : layout.items) {
                if (const auto* source = std::get_if<item_contents::Source>(&item.content)) {
                    out.emplace(item.id, source->source);
                }
            }
        }
    }
    return out;
}

// The layer drawn from the sign: its quad grown by the margin on every side so the artwork
// keeps its place and size, and its crop moved into the grown picture.
void grow_layer(render::PlacedLayer& layer, const DrawnNeonSign& sign) {
    render::grow_layer_for_border(layer, sign.margin, double(sign.width) - 2.0 * sign.margin,
                                  double(sign.height) - 2.0 * sign.margin);
    layer.plain_picture = false;
    // A text layer is tinted with its colour, which the sign's picture already holds.
    if (sign.colour) {
        const std::array<float, 4>& c = *sign.colour;
        if (std::abs(layer.tint[0] - c[0]) < 1e-6f && std::abs(layer.tint[1] - c[1]) < 1e-6f &&
            std::abs(layer.tint[2] - c[2]) < 1e-6f) {
            layer.tint = {1, 1, 1, c[3] > 0 ? std::min(layer.tint[3] / c[3], 1.0f) : layer.tint[3]};
        }
    }
}

void put_on_group(render::SceneGroup& group, const std::map<Uuid, Uuid>& items,
                  const std::function<const DrawnNeonSign*(const Uuid&)>& find,
                  const NeonSignFrames::FilteredSign& filtered) {
    for (const render::ItemSpan& span : group.item_spans) {
        const auto shown = items.find(span.item);
        const DrawnNeonSign* sign = shown != items.end() ? find(shown->second) : nullptr;
        if (sign == nullptr || !sign->group) {
            continue;
        }
        // The filters ran over the sign's picture at its size, margin and all.
        const render::FilteredLayerPicture* through = filtered ? filtered(shown->second) : nullptr;
        if (through != nullptr &&
            (!through->group || through->width != sign->width || through->height != sign->height)) {
            through = nullptr;
        }
        for (uint64_t i = span.first; i < span.end && i < group.layout.layers.size(); ++i) {
            if (i < group.pictures.size()) {
                group.pictures[i] =
                    through != nullptr
                        ? render::EntryPicture{through->group->get(), through->alpha_mode}
                        : render::EntryPicture{sign->group->get(), 1u};
            }
            if (i < group.layer_sources.size() && group.layer_sources[i]) {
                group.layer_sources[i]->picture = sign->picture;
                group.layer_sources[i]->width = sign->width;
                group.layer_sources[i]->height = sign->height;
            }
            group.layout.crop_overrides.erase(i);
            grow_layer(group.layout.layers[i], *sign);
        }
    }
}

}  // namespace

uint32_t neon_sign_margin(double glow, double glow_size) {
    if (!(glow > 0) || !std::isfinite(glow_size)) {
        return 0;
    }
    return static_cast<uint32_t>(std::clamp(std::ceil(glow_size), 0.0, 255.0));
}

const DrawnNeonSign* NeonSignFrames::drawn(const Uuid& source) const {
    const auto found = signs_.find(source);
    return found != signs_.end() && found->second.drawn ? &*found->second.drawn : nullptr;
}

bool NeonSignFrames::letters_due() const {
    return std::any_of(signs_.begin(), signs_.end(),
                       [](const auto& entry) { return entry.second.letters_asked; });
}

void NeonSignFrames::take_letters(Sign& sign, render::NeonLetterMap letters) {
    sign.letter_map = {};
    sign.letter_map_view = {};
    sign.last_hash.reset();
    if (letters.width > 0 && letters.height > 0 &&
        letters.rgba.size() >= size_t{letters.width} * letters.height * 4) {
        auto texture =
            gpu::create_texture(kit_.device, "neon sign letters", letters.width, letters.height,
                                WGPUTextureFormat_RGBA8Unorm,
                                WGPUTextureUsage_CopyDst | WGPUTextureUsage_TextureBinding);
        if (texture &&
            gpu::write_texture(kit_.device, texture->get(), letters.rgba, letters.width * 4)) {
            sign.letter_map_view = view_of(kit_.device, texture->get());
            sign.letter_map = std::move(*texture);
        }
    }
    sign.letters = std::move(letters);
}

std::optional<NeonSignFrames::Artwork> NeonSignFrames::text_artwork(
    const ModelState& snapshot, const Source& source, const render::TextServices& text,
    Sign& sign) {
    if (!text.lay_out || !text.rasterize) {
        return std::nullopt;
    }
    const std::vector<uint32_t> heights = render::text_reference_heights(snapshot, {}, {});
    const uint32_t height = heights.empty() ? 1080 : heights.front();
    const render::TextJob job =
        render::text_style_with_reveal(text, snapshot, source, height).shown;
    if (render::is_blank_text(job.text)) {
        return std::nullopt;
    }
    const auto colour = color_property(source.props, "color");
    const std::array<float, 4> tint =
        colour ? std::array<float, 4>{colour->r, colour->g, colour->b, colour->a}
               : std::array<float, 4>{1, 1, 1, 1};
    const std::optional<render::Fill> fill = render::source_fill(source.props);
    std::string fill_text;
    if (const auto* opaque = property_if<ValueKind::opaque>(source.props, "fill"); opaque && fill) {
        json::append_compact(fill_text, opaque->value);
    }
    const std::string key =
        fmt::format("text:{}\x1f{}\x1f{}\x1f{}\x1f{}|{},{},{},{}|{}", job.text, job.second_text,
                    job.reveal_progress, job.layout_key, job.reference_height, tint[0], tint[1],
                    tint[2], tint[3], fill_text);
    if (key != sign.artwork_key || !sign.text_artwork.texture) {
        const uint32_t side =
            render::largest_texture_side(kit_.device.limits().maxTextureDimension2D, kit_.limits);
        const render::TextBitmap bitmap = text.rasterize(job, side);
        if (!bitmap.pixels || bitmap.width == 0 || bitmap.height == 0) {
            return std::nullopt;
        }
        std::vector<uint8_t> coloured =
            fill ? render::render_fill(*fill, bitmap.width, bitmap.height,
                                       std::span<const uint8_t>(*bitmap.pixels))
                 : render::tint_pixels(*bitmap.pixels, tint);
        take_letters(sign,
                     render::neon_letters_from_text(*bitmap.pixels, bitmap.width, bitmap.height));
        sign.text_artwork = render::make_picture_texture(kit_.device, kit_.health, kit_.limits,
                                                         kit_.binding, coloured, bitmap.width,
                                                         bitmap.height, "neon sign letters");
        sign.artwork_key = key;
        sign.lettering.reset();
        sign.letters_asked = false;
        sign.last_hash.reset();
    }
    if (!sign.text_artwork.texture || !sign.text_artwork.texture->texture) {
        return std::nullopt;
    }
    return Artwork{sign.text_artwork.texture->texture.get(), sign.text_artwork.width,
                   sign.text_artwork.height, text_background(source), tint};
}

std::optional<NeonSignFrames::Artwork> NeonSignFrames::picture_artwork(
    const Source& source, const NeonSettings& settings, const render::PictureStores* stores,
    Sign& sign) {
    const PropertyPath* file = property_if<ValueKind::path>(source.props, "file");
    if (file == nullptr || file->text.empty() || stores == nullptr) {
        return std::nullopt;
    }
    const auto still = stores->stills.find(file->text);
    if (still == stores->stills.end() || !still->second || !still->second->texture ||
        !still->second->texture->texture) {
        return std::nullopt;
    }
    const render::PictureTexture& picture = *still->second;
    const std::string key = fmt::format("pic:{}|{}x{}|{:.4f}|{}|{}", file->text, picture.width,
                                        picture.height, settings.threshold, settings.whole,
                                        static_cast<const void*>(picture.texture.get()));
    if (key != sign.artwork_key) {
        sign.artwork_key = key;
        sign.letters.reset();
        sign.letter_map = {};
        sign.letter_map_view = {};
        sign.last_hash.reset();
        if (!sign.lettering) {
            sign.lettering = std::make_shared<render::NeonLetteringSlot>();
        }
        // Replaces the sign's request still waiting; until answered the sign shows without
        // letters, and without them for good when the worker cannot start.
        sign.letters_asked = lettering_.request(
            sign.lettering,
            render::NeonLetteringJob{file->text, picture.width, picture.height,
                                     static_cast<float>(settings.threshold), settings.whole});
    }
    if (sign.letters_asked) {
        if (std::optional<render::NeonLetterMap> done = lettering_.take(*sign.lettering)) {
            take_letters(sign, std::move(*done));
            sign.letters_asked = false;
        }
    }
    return Artwork{picture.texture->texture.get(), picture.width, picture.height, std::nullopt,
                   std::nullopt};
}

Result<void> NeonSignFrames::make_targets(Sign& sign, const render::NeonGlowSizes& sizes) {
    Targets targets;
    targets.sizes = sizes;
    const std::array<std::array<uint32_t, 2>, 5> sides = {
        {{sizes.half_width, sizes.half_height},
         {sizes.half_width, sizes.half_height},
         {sizes.half_width, sizes.half_height},
         {sizes.quarter_width, sizes.quarter_height},
         {sizes.quarter_width, sizes.quarter_height}}};
    bool refused = false;
    const render::NeonTargetKit made_with{kit_.device, kit_.health, kit_.limits, &refused};
    for (size_t k = 0; k < 5; ++k) {
        auto made = render::make_neon_target(made_with, sides[k][0], sides[k][1],
                                             std::string(target_labels[k]));
        if (!made) {
            return std::unexpected(made.error());
        }
        targets.textures[k] = std::move(*made);
    }
    render::GpuPicture texture =
        render::make_pass_target(kit_.passes, sizes.full_width, sizes.full_height, "neon sign");
    if (!texture || !texture->view) {
        return fail("the graphics card made no target for the neon sign");
    }
    // A refused target tells the renderer as its pass targets do; the output's stand-in is 1 x 1.
    refused = refused || texture->spec.width != sizes.full_width ||
              texture->spec.height != sizes.full_height;
    kit_.passes.out_of_room = kit_.passes.out_of_room || refused;
    targets.refused = refused;
    auto group = render::create_texture_group(kit_.device, kit_.binding.layout, texture->view.get(),
                                              kit_.binding.sampler);
    if (!group) {
        return std::unexpected(group.error());
    }
    targets.group = std::make_shared<const gpu::Owned<WGPUBindGroup>>(std::move(*group));
    targets.output_picture = std::move(texture);
    sign.targets = std::move(targets);
    return {};
}

Result<void> NeonSignFrames::draw_sign(Sign& sign, const Artwork& artwork,
                                       const render::NeonSignLook& look,
                                       const render::NeonGlowSizes& sizes,
                                       std::span<const float> levels,
                                       std::span<const std::array<float, 4>> tints,
                                       WGPUCommandEncoder encoder) {
    if (!sign.targets || sign.targets->sizes != sizes || sign.targets->refused) {
        sign.targets.reset();
        if (Result<void> made = make_targets(sign, sizes); !made) {
            return made;
        }
    }
    const WGPUFlags uniform = WGPUBufferUsage_Uniform | WGPUBufferUsage_CopyDst;
    if (!sign.passes) {
        auto passes = gpu::create_buffer(kit_.device, "neon sign pass",
                                         pass_stride * render::neon_pass_count, uniform);
        auto lights = gpu::create_buffer(kit_.device, "neon sign lights", 1024, uniform);
        auto colours = gpu::create_buffer(kit_.device, "neon sign colors", 4096, uniform);
        if (!passes || !lights || !colours) {
            return fail("neon sign: its buffers could not be made");
        }
        sign.passes = std::move(*passes);
        sign.levels = std::move(*lights);
        sign.tints = std::move(*colours);
    }
    const float stroke = sign.letters ? sign.letters->stroke_width : 4.0f;
    render::NeonBox box;
    if (artwork.background) {
        box.tag = 1;
        box.colour = *artwork.background;
    }
    const std::vector<uint8_t> blocks =
        render::neon_pass_bytes(render::neon_pass_params(look, sizes, stroke, box));
    for (size_t k = 0; k < render::neon_pass_count; ++k) {
        const std::span<const uint8_t> block(blocks.data() + k * render::neon_pass_block_bytes,
                                             render::neon_pass_block_bytes);
        if (Result<void> written =
                gpu::write_buffer(kit_.device, sign.passes.get(), k * pass_stride, block);
            !written) {
            return written;
        }
    }
    if (Result<void> written =
            gpu::write_buffer(kit_.device, sign.levels.get(), 0, render::neon_levels_table(levels));
        !written) {
        return written;
    }
    if (Result<void> written =
            gpu::write_buffer(kit_.device, sign.tints.get(), 0, render::neon_tints_table(tints));
        !written) {
        return written;
    }

    const gpu::Owned<WGPUTextureView> art = view_of(kit_.device, artwork.texture);
    const Targets& t = *sign.targets;
    // inputs and target of each pass, in drawing order
    struct Step {
        WGPURenderPipeline pipeline;
        WGPUTextureView input;
        WGPUTextureView second;
        WGPUTextureView target;
    };
    const std::array<Step, 6> steps = {{
        {pipelines_->light.get(), nullptr, nullptr, t.textures[0]->view.get()},
        {pipelines_->blur.get(), t.textures[0]->view.get(), nullptr, t.textures[1]->view.get()},
        {pipelines_->blur.get(), t.textures[1]->view.get(), nullptr, t.textures[2]->view.get()},
        {pipelines_->blur.get(), t.textures[0]->view.get(), nullptr, t.textures[3]->view.get()},
        {pipelines_->blur.get(), t.textures[3]->view.get(), nullptr, t.textures[4]->view.get()},
        {pipelines_->compose.get(), t.textures[2]->view.get(), t.textures[4]->view.get(),
         t.output_picture->view.get()},
    }};
    for (size_t k = 0; k < steps.size(); ++k) {
        render::NeonSignInputs inputs;
        inputs.art = art.get();
        inputs.letter_map = sign.letter_map_view.get();
        inputs.input = steps[k].input;
        inputs.second_input = steps[k].second;
        inputs.pass = sign.passes.get();
        inputs.pass_offset = k * pass_stride;
        inputs.levels = sign.levels.get();
        inputs.tints = sign.tints.get();
        auto group = render::create_neon_sign_group(kit_.device, *pipelines_, inputs);
        if (!group) {
            return std::unexpected(group.error());
        }
        const WGPUBindGroup groups[] = {group->get()};
        if (Result<void> drawn = render::encode_full_screen_pass(
                kit_.device, encoder, steps[k].pipeline, groups, steps[k].target,
                WGPUColor{0, 0, 0, 0}, pass_labels[k]);
            !drawn) {
            return drawn;
        }
    }
    return {};
}

void NeonSignFrames::draw(const ModelState& snapshot, const render::TextServices& text,
                          const render::PictureStores* stores, int64_t time_ms) {
    animating_ = false;
    gpu::Owned<WGPUCommandEncoder> encoder;
    const gpu::Procs& procs = kit_.device.procs();
    render::UuidSet seen;
    for (const auto& [id, shared] : snapshot.sources) {
        if (!shared) {
            continue;
        }
        const Source& source = *shared;
        const std::optional<NeonSettings> settings =
            neon_sign_settings(source.type_id, source.props);
        if (!settings) {
            continue;
        }
        seen.insert(id);
        Sign& sign = signs_[id];
        const bool lettered = source.type_id == "tandra.text" || source.type_id == "tandra.timer";
        const std::optional<Artwork> artwork =
            lettered ? text_artwork(snapshot, source, text, sign)
                     : picture_artwork(source, *settings, stores, sign);
        if (!artwork) {
            continue;
        }
        if (!pipelines_) {
            auto built = render::build_neon_sign_pipelines(kit_.device);
            if (!built) {
                failures_.push_back(built.error().message);
                return;
            }
            pipelines_ = std::move(*built);
        }
        const uint32_t margin = neon_sign_margin(settings->glow, settings->glow_size);
        const render::NeonGlowSizes sizes =
            render::neon_glow_sizes(artwork->width, artwork->height, margin);
        const size_t letters = sign.letters ? sign.letters->letter_count : 0;
        const std::vector<Run> runs = read_neon_runs(source.props);
        const std::vector<Burst> bursts = read_neon_bursts(source.props);
        const auto [month, day] = sign_date(*settings, time_ms);
        const NeonFrame moment =
            neon_frame_state(*settings, neon_seed_for(*settings, id), letters, runs, bursts,
                             snapshot.neon_palettes, time_ms, month, day);
        std::vector<std::array<float, 4>> tints;
        tints.reserve(moment.colors.size());
        for (const PartColor& c : moment.colors) {
            tints.push_back({c.rgb[0], c.rgb[1], c.rgb[2], c.w});
        }
        if (letters > 0 && neon_is_animating(*settings, runs, bursts, time_ms)) {
            animating_ = true;
        }
        const render::NeonSignLook look{settings->glow, settings->glow_size, settings->core,
                                        settings->unlit};
        const std::array<float, 4> bg = artwork->background.value_or(std::array<float, 4>{});
        const std::string frame_key = fmt::format(
            "{}|{},{},{},{}|{},{},{},{},{}|{}x{},{}|{}|{}|{}", sign.artwork_key, look.glow,
            look.glow_size, look.core, look.unlit, artwork->background.has_value(), bg[0], bg[1],
            bg[2], bg[3], sizes.full_width, sizes.full_height, sizes.margin,
            render::neon_levels_fingerprint(moment.levels), render::neon_tints_fingerprint(tints),
            static_cast<bool>(sign.letter_map));
        const uint64_t hash = fnv1a(frame_key);
        if (!sign.last_hash || !sign.targets || sign.targets->refused || *sign.last_hash != hash) {
            if (!encoder) {
                WGPUCommandEncoderDescriptor descriptor{};
                descriptor.label = gpu::view_of("filters");
                encoder =
                    gpu::Owned(procs.DeviceCreateCommandEncoder(kit_.device.raw(), &descriptor),
                               procs.CommandEncoderRelease);
            }
            if (Result<void> drawn =
                    draw_sign(sign, *artwork, look, sizes, moment.levels, tints, encoder.get());
                !drawn) {
                failures_.push_back(fmt::format("neon sign: {}", drawn.error().message));
                sign.drawn.reset();
                sign.last_hash.reset();
                continue;
            }
            sign.last_hash = hash;
        }
        sign.drawn = DrawnNeonSign{sign.targets->group,
                                   sign.targets->output_picture,
                                   sizes.full_width,
                                   sizes.full_height,
                                   margin,
                                   hash,
                                   letters,
                                   artwork->colour};
    }
    std::erase_if(signs_, [&](const auto& entry) { return !seen.contains(entry.first); });
    if (!encoder) {
        return;
    }
    gpu::Owned commands(procs.CommandEncoderFinish(encoder.get(), nullptr),
                        procs.CommandBufferRelease);
    if (!commands) {
        failures_.push_back("neon sign: the commands could not be finished");
        return;
    }
    WGPUCommandBuffer raw = commands.get();
    if (Result<void> sent = kit_.device.submit({&raw, 1}); !sent) {
        failures_.push_back(sent.error().message);
    }
}

void NeonSignFrames::put_on(render::CanvasLayout& layout, const ModelState& snapshot,
                            const FilteredSign& filtered) const {
    if (signs_.empty()) {
        return;
    }
    const std::map<Uuid, Uuid> items = shown_sources(snapshot);
    const auto find = [this](const Uuid& source) { return drawn(source); };
    for (auto& [id, groups] : layout.scenes) {
        put_on_group(groups.top, items, find, filtered);
        for (render::SceneGroup& nested : groups.nested) {
            put_on_group(nested, items, find, filtered);
        }
    }
}

}  // namespace tandra::clock
