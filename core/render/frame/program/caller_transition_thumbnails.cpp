#include "render/frame/program/caller_transition_thumbnails.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <span>
#include <utility>

#include "render/frame/program/move_preview_collection.h"
#include "render/frame/program/transition_choice.h"
#include "gpu/transfer.h"
#include "model/records/transitions/transition.h"
#include "render/card/shaders/bindings.h"
#include "render/card/shaders/full_screen_pass.h"
#include "render/frame/previews/preview_picture.h"
#include "render/frame/previews/thumbnail_request.h"
#include "render/frame/previews/thumbnail_schedule.h"
#include "render/frame/previews/transition_thumbnails.h"
#include "render/images/pictures/decoded_picture.h"
#include "render/passes/effect_pipelines/transition_effect_passes.h"
#include "render/passes/effect_pipelines/transition_shaders.h"
#include "render/passes/transitions/program_changes.h"
#include "render/passes/transitions/transition_mix_block.h"

namespace tandra::clock {
namespace {

namespace previews = render::previews;

// The thumbnails play the transition as a switch starting at time 0 would.
constexpr int64_t switch_start_ms = 0;

previews::ThumbnailKind thumbnail_kind(const render::TransitionChoice& choice) {
    const std::string& name = choice.kind.name;
    if (name == "cut") {
        return previews::ThumbnailKind::cut;
    }
    if (name == "stinger") {
        return previews::ThumbnailKind::stinger;
    }
    if (name == "move" || name == "layer_by_layer") {
        return previews::ThumbnailKind::move;
    }
    return previews::ThumbnailKind::other;
}

// A luma wipe's own picture, read beforehand, uploaded as the mix pass's extra picture. None
// when it was not read or cannot be uploaded: the first built-in pattern stands in, as on air
// until the picture is read.
std::optional<previews::PreviewPicture> thumbnail_wipe_picture(
    render::GpuRenderer& renderer, const std::shared_ptr<const render::DecodedPicture>& picture) {
    if (!picture || picture->pixels.size() < size_t{picture->width} * picture->height * 4) {
        return std::nullopt;
    }
    const render::BuiltinPipelines& pipelines = renderer.pipelines;
    auto uploaded = previews::upload_preview_picture(
        renderer.device, "thumbnail wipe", picture->pixels, picture->width, picture->height,
        pipelines.tex.get(), pipelines.linear.get());
    if (!uploaded) {
        return std::nullopt;
    }
    return std::move(*uploaded);
}

// The transition as a switch plays it, each frame recorded through the pass the program uses
// for its kind: the mix, a built-in effect, or a shader or pack transition's own shader.
class ChoiceThumbnail final : public previews::ThumbnailTransition {
  public:
    // `scene`: the preview scene's switch a Move or layer-by-layer change plays on.
    ChoiceThumbnail(render::GpuRenderer& renderer, const render::TransitionChoice& choice,
                    std::optional<render::TransitionShader> shader,
                    std::unique_ptr<PreviewSceneSwitch> scene,
                    std::optional<previews::PreviewPicture> wipe, double stinger_cut_ms,
                    uint32_t width, uint32_t height)
        : renderer_(renderer),
          running_(render::new_running_transition(Uuid{}, Uuid{}, choice, switch_start_ms)),
          kind_(thumbnail_kind(choice)),
          shader_(std::move(shader)),
          scene_(std::move(scene)),
          wipe_(std::move(wipe)),
          stinger_cut_ms_(stinger_cut_ms),
          width_(width),
          height_(height) {}

    previews::ThumbnailKind kind() const override { return kind_; }
    uint64_t duration_ms() const override {
        return scene_ ? scene_->duration_ms() : running_.length_ms;
    }
    double stinger_cut_ms() const override { return stinger_cut_ms_; }
    previews::TransitionMoment state_at(uint64_t /*time_ms*/) override { return {}; }

    Result<void> encode_frame(WGPUCommandEncoder encoder, WGPUTextureView target,
                              WGPUBindGroup outgoing, WGPUBindGroup incoming,
                              uint64_t time_ms) override {
        if (scene_) {
            return scene_->draw(time_ms, target);
        }
        const int64_t now = static_cast<int64_t>(std::min<uint64_t>(time_ms, INT64_MAX));
        const double aspect = double(width_) / std::max(height_, 1u);
        render::MixBlock block = render::transition_mix_block(running_, now, aspect);
        WGPUBindGroup extra = renderer_.pipelines.placeholder_group.get();
        if (running_.kind.name == "luma_wipe" && !running_.kind.wipe_image.empty()) {
            if (wipe_) {
                extra = wipe_->group.get();
            } else {
                block.mix.b[3] = 1;  // the first built-in pattern
            }
        }
        const WGPUBindGroup first = block.swapped ? incoming : outgoing;
        const WGPUBindGroup second = block.swapped ? outgoing : incoming;
        const double progress = block.mix.a[1];
        const double seconds = static_cast<double>(time_ms) / 1000.0;
        const render::BuiltinPipelines& pipelines = renderer_.pipelines;
        if (shader_) {
            const std::vector<uint8_t> bytes =
                render::shader_transition_block(*shader_->shader, running_.kind.shader_settings,
                                                progress, width_, height_, seconds);
            const std::array<WGPUBindGroup, 3> groups{first, TRY(kept_block(bytes)), second};
            return render::encode_full_screen_pass(renderer_.device, encoder,
                                                   shader_->pipeline->get(), groups, target,
                                                   WGPUColor{0, 0, 0, 0}, "thumbnail shader");
        }
        const WGPUBindGroup placeholder = pipelines.placeholder_group.get();
        if (running_.kind.name == "effect") {
            const render::TransitionEffect effect = render::effect_transition_block(
                running_.kind.effect, progress, width_, height_, seconds);
            const auto* bytes = reinterpret_cast<const uint8_t*>(&effect);
            const std::array<WGPUBindGroup, 4> groups{first, second, placeholder,
                                                      TRY(kept_block({bytes, sizeof(effect)}))};
            return render::encode_full_screen_pass(renderer_.device, encoder,
                                                   pipelines.effects.get(), groups, target,
                                                   WGPUColor{0, 0, 0, 0}, "thumbnail effect");
        }
        const auto* bytes = reinterpret_cast<const uint8_t*>(&block.mix);
        const std::array<WGPUBindGroup, 4> groups{first, second, extra,
                                                  TRY(kept_block({bytes, sizeof(block.mix)}))};
        return render::encode_full_screen_pass(renderer_.device, encoder, pipelines.fs_mix.get(),
                                               groups, target, WGPUColor{0, 0, 0, 0},
                                               "thumbnail mix");
    }

  private:
    // One frame's settings block, kept until the frames are read back.
    Result<WGPUBindGroup> kept_block(std::span<const uint8_t> bytes) {
        gpu::Device& device = renderer_.device;
        auto buffer = TRY(gpu::create_buffer(device, "thumbnail params", bytes.size(),
                                             WGPUBufferUsage_Uniform | WGPUBufferUsage_CopyDst));
        TRY(gpu::write_buffer(device, buffer.get(), 0, bytes));
        auto group = TRY(render::create_buffer_group(
            device, renderer_.pipelines.filter_params.get(), buffer.get()));
        buffers_.push_back(std::move(buffer));
        groups_.push_back(std::move(group));
        return groups_.back().get();
    }

    render::GpuRenderer& renderer_;
    render::RunningTransition running_;
    previews::ThumbnailKind kind_;
    std::optional<render::TransitionShader> shader_;
    std::unique_ptr<PreviewSceneSwitch> scene_;
    std::optional<previews::PreviewPicture> wipe_;
    double stinger_cut_ms_;
    uint32_t width_;
    uint32_t height_;
    std::vector<gpu::Owned<WGPUBuffer>> buffers_;
    std::vector<gpu::Owned<WGPUBindGroup>> groups_;
};

// A shader transition's file or a pack transition's shader, compiled; none for other kinds.
Result<std::optional<render::TransitionShader>> thumbnail_shader(
    render::EffectPipelines& pipelines, const render::EffectPipelineCompiler& compile,
    const render::TransitionStyle& kind) {
    if (kind.name == "pack") {
        return TRY(render::pack_transition(pipelines, compile, kind.shader));
    }
    if (kind.name == "shader") {
        // Read again each time: the user checks a shader after changing it.
        return TRY(render::file_transition(pipelines, compile, kind.shader));
    }
    return std::nullopt;
}

}  // namespace

Result<std::vector<uint8_t>> draw_caller_transition_thumbnails(
    render::GpuRenderer& renderer, render::EffectPipelines& pipelines,
    const render::EffectPipelineCompiler& compile, ThumbnailSceneRoad scenes,
    const TransitionThumbnailsAsk& ask) {
    const render::TransitionChoice choice = transition_choice_of(*ask.transition);
    std::optional<render::TransitionShader> shader =
        TRY(thumbnail_shader(pipelines, compile, choice.kind));
    std::optional<previews::ThumbnailStinger> stinger;
    // Without the stinger's video the built-in stinger picture plays for a second and the scenes
    // switch half way through it.
    double cut_ms = 500;
    if (ask.stinger) {
        stinger = *ask.stinger;
        cut_ms = previews::stinger_cut_ms(choice.point.value, choice.point.in_frames,
                                          ask.stinger_frame_rate);
    }
    std::unique_ptr<PreviewSceneSwitch> scene;
    if (thumbnail_kind(choice) == previews::ThumbnailKind::move) {
        // The preview scene at the size the strip is drawn at.
        const previews::ThumbnailRequest size =
            previews::clamp_thumbnail_request(ask.width, ask.height, ask.frames);
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        const int64_t now_ms = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
        MovePreviewCollection preview = TRY(move_preview_collection(
            size.width, size.height, static_cast<uint64_t>(std::max<int64_t>(now_ms, 0))));
        scene = std::make_unique<PreviewSceneSwitch>(scenes, std::move(preview), *ask.transition,
                                                     now_ms);
    }
    std::optional<previews::PreviewPicture> wipe;
    if (choice.kind.name == "luma_wipe" && !choice.kind.wipe_image.empty()) {
        wipe = thumbnail_wipe_picture(renderer, ask.wipe_picture);
    }
    ChoiceThumbnail transition(renderer, choice, std::move(shader), std::move(scene),
                               std::move(wipe), cut_ms, ask.width, ask.height);
    const std::vector<std::vector<uint8_t>> frames =
        TRY(previews::render_transition_thumbnails(renderer.device, renderer.pipelines, transition,
                                                   ask.width, ask.height, ask.frames, stinger));
    std::vector<uint8_t> out;
    out.reserve(size_t{ask.width} * ask.height * 4 * frames.size());
    for (const std::vector<uint8_t>& frame : frames) {
        out.insert(out.end(), frame.begin(), frame.end());
    }
    return out;
}

}  // namespace tandra::clock
