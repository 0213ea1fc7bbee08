#include "output/ndi/ndi_studio.h"

#include <cstdio>
#include <set>
#include <utility>

#include "model/scans/model_sets.h"
#include "model/state/model_queries.h"

namespace tandra::ndi {

namespace {

// NV12 halves the chroma rows and columns: only even sides have it.
bool ndi_nv12_sides(uint32_t width, uint32_t height) {
    return width % 2 == 0 && height % 2 == 0;
}

}  // namespace

std::optional<Uuid> resolve_extra_scene(const NdiOutputSettings& settings,
                                        const ModelState& state) {
    auto program_scene = [&]() -> std::optional<Uuid> {
        const Canvas* canvas = main_canvas(state);
        const Uuid* scene = canvas != nullptr ? state.program.find(canvas->id) : nullptr;
        return scene != nullptr && state.scenes.contains(*scene) ? std::optional(*scene)
                                                                 : std::nullopt;
    };
    switch (settings.extra) {
        case NdiExtra::none:
            return std::nullopt;
        case NdiExtra::preview:
            if (state.preview && state.scenes.contains(*state.preview)) {
                return state.preview;
            }
            return program_scene();
        case NdiExtra::scene: {
            std::optional<Uuid> named =
                settings.extra_scene ? parse_uuid_opt(*settings.extra_scene) : std::nullopt;
            return named && state.scenes.contains(*named) ? named : std::nullopt;
        }
    }
    return std::nullopt;
}

NdiStudio::NdiStudio()
    : NdiStudio(
          [](const std::string& name)
              -> std::expected<std::shared_ptr<NdiSender>, std::string> {
              auto calls = ndi_send_runtime();
              if (!calls) {
                  return std::unexpected(calls.error());
              }
              return NdiSender::create(*calls, name);
          },
          [](std::string_view line) { std::fwrite(line.data(), 1, line.size(), stderr); }) {}

NdiStudio::NdiStudio(NdiSenderMaker make, NdiLog log)
    : make_(std::move(make)), log_(std::move(log)) {}

void NdiStudio::hear_sources_through(NdiSourceTaps taps) {
    std::lock_guard held(lock_);
    taps_ = std::move(taps);
}

void NdiStudio::program_started(std::shared_ptr<NdiProgramOutput> output) {
    std::lock_guard held(lock_);
    last_name_ = output->settings().name;
    program_ = std::move(output);
    program_marker_.reset();
    clock_fed_ = false;
    extra_picture_.reset();
    extra_marker_.reset();
    extra_scene_.reset();
}

std::shared_ptr<NdiProgramOutput> NdiStudio::program_stopped() {
    std::lock_guard held(lock_);
    program_marker_.reset();
    clock_fed_ = false;
    extra_picture_.reset();
    extra_marker_.reset();
    return std::exchange(program_, nullptr);
}

std::shared_ptr<NdiProgramOutput> NdiStudio::program() const {
    std::lock_guard held(lock_);
    return program_;
}

std::string NdiStudio::name_prefix() const {
    std::lock_guard held(lock_);
    return last_name_.value_or(std::string(default_sender_name));
}

json::Value NdiStudio::status_json() const {
    std::lock_guard held(lock_);
    if (!program_ && sources_.empty()) {
        return json::Value(nullptr);
    }
    json::Value status = ndi_status_json(program_.get());
    if (json::Object* members = status.if_object()) {
        (*members)["sources"] = json::Value(sources_.status());
    }
    return status;
}

bool NdiStudio::send_program(const ModelState& state, const output::NdiTickInputs& inputs) {
    const Canvas* canvas = main_canvas(state);
    if (!program_ || canvas == nullptr) {
        return false;
    }
    const uint32_t width = canvas->resolution.width;
    const uint32_t height = canvas->resolution.height;
    program_->follow_canvas(width, height, canvas->fps.num, canvas->fps.den);
    if (program_->take_clock_offer()) {
        program_marker_ = inputs.model_marker;
        clock_fed_ = true;
        return false;  // the clock's picture went out and counted
    }
    if (std::exchange(clock_fed_, false)) {
        return false;  // one tick's grace for a picture read back late
    }
    if (!inputs.animating && program_marker_ == inputs.model_marker &&
        program_->send_last_picture()) {
        return true;
    }
    const Uuid* scene = state.program.find(canvas->id);
    if (scene == nullptr || !state.scenes.contains(*scene) || !inputs.draw_scene || width == 0 ||
        height == 0) {
        return false;
    }
    std::optional<NdiProgramPicture> drawn = ndi_program_picture(
        inputs.draw_scene(canvas->id, *scene, width, height,
                          {.nv12 = ndi_nv12_sides(width, height), .program = true}),
        width, height);
    if (!drawn) {
        return false;
    }
    program_marker_ = inputs.model_marker;
    return program_->send_drawn_picture(std::move(*drawn));
}

void NdiStudio::send_extra(const ModelState& state, const output::NdiTickInputs& inputs) {
    if (!program_ || program_->extra() == nullptr) {
        return;
    }
    const Canvas* canvas = main_canvas(state);
    if (canvas == nullptr || state.program.find(canvas->id) == nullptr) {
        return;
    }
    const std::optional<Uuid> scene = resolve_extra_scene(program_->settings(), state);
    if (!scene) {
        return;
    }
    const uint32_t width = canvas->resolution.width;
    const uint32_t height = canvas->resolution.height;
    // A video or camera the program does not show moves the scene all the same.
    const bool moving = inputs.animating || (inputs.scene_moving && inputs.scene_moving(*scene));
    const bool cached =
        extra_picture_ && extra_marker_ == inputs.model_marker && extra_scene_ == scene && !moving;
    if (!cached) {
        if (!inputs.draw_scene) {
            return;
        }
        std::optional<NdiProgramPicture> drawn = ndi_program_picture(
            inputs.draw_scene(canvas->id, *scene, width, height,
                              {.nv12 = ndi_nv12_sides(width, height), .program = false}),
            width, height);
        if (!drawn) {
            return;
        }
        extra_picture_ = std::move(*drawn);
        extra_marker_ = inputs.model_marker;
        extra_scene_ = scene;
    }
    (void)program_->send_extra_picture(*extra_picture_, width, height);
}

bool NdiStudio::tick(const output::NdiTickInputs& inputs) {
    const auto* state = static_cast<const ModelState*>(inputs.model.get());
    if (state == nullptr) {
        return false;
    }
    std::lock_guard held(lock_);
    const bool program_queued = send_program(*state, inputs);
    send_extra(*state, inputs);
    const bool sources_queued =
        sources_.tick(*state, last_name_.value_or(std::string(default_sender_name)), make_,
                      taps_ ? &taps_ : nullptr, inputs, log_);
    return program_queued || sources_queued;
}

std::vector<Uuid> NdiStudio::live_sources(const std::shared_ptr<const void>& model) {
    const auto* state = static_cast<const ModelState*>(model.get());
    if (state == nullptr) {
        return {};
    }
    const std::set<Uuid> sending = ndi_sending_node_ids(*state);
    return {sending.begin(), sending.end()};
}

std::optional<Uuid> NdiStudio::extra_scene(const std::shared_ptr<const void>& model) {
    const auto* state = static_cast<const ModelState*>(model.get());
    if (state == nullptr) {
        return std::nullopt;
    }
    std::lock_guard held(lock_);
    if (!program_ || program_->extra() == nullptr) {
        return std::nullopt;
    }
    return resolve_extra_scene(program_->settings(), *state);
}

}  // namespace tandra::ndi
