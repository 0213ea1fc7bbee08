#include "clock/renderer/transition_frames.h"

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>

#include "base/unicode.h"
#include "clock/renderer_jobs.h"
#include "clock/renderer/renderer_handle.h"
#include "json/record_io.h"
#include "json/text_reader.h"
#include "model/records/values/property_bag.h"
#include "model/records/transitions/transition.h"
#include "render/frame/previews/thumbnail_request.h"

namespace tandra {
namespace {

using namespace std::chrono_literals;

// A strip of frames plus the time a busy clock thread may take to reach the job.
constexpr auto frames_patience = 10s;

}  // namespace

std::optional<clock::TransitionFramesAsk> read_transition_request(const char* text) {
    if (text == nullptr || !is_valid_utf8(text)) {
        return std::nullopt;
    }
    std::expected<json::Value, json::ReadError> value = json::parse_json_value(text);
    if (!value || !value->is_object()) {
        return std::nullopt;
    }
    auto choice = json::read_value<PackChoice>(*value);
    if (!choice) {
        return std::nullopt;
    }
    clock::TransitionFramesAsk ask;
    ask.pack_id = std::move(choice->id);
    if (const json::Value* params = value->find("params")) {
        ask.params = *params;  // read again as the pack's settings where they are drawn
    }
    return ask;
}

namespace {

// Draws a strip on the renderer's clock thread and copies it into `out` (which holds `bytes`)
// only when it came back whole. A failed drawing leaves its text as the handle's last error.
int32_t strip_answer(TandraRenderer& renderer,
                     std::function<Result<std::vector<uint8_t>>(clock::ProgramRenderer&)> draw,
                     size_t bytes, uint8_t* out) {
    clock::ClockShared& shared = *renderer.state;
    if (!clock::renderer_may_answer(shared)) {
        return strip_not_drawn;
    }
    // The job may outlive this call when the clock thread is late: it owns its ask and answer.
    auto frames = std::make_shared<std::vector<uint8_t>>();
    Result<clock::DrawnFrame> drawn = clock::draw_on_clock_thread(
        shared,
        [draw = std::move(draw),
         frames](clock::ProgramRenderer& drawer) -> Result<clock::DrawnFrame> {
            *frames = TRY(draw(drawer));
            return clock::DrawnFrame{};
        },
        frames_patience);
    if (!drawn) {
        if (drawn.error().message == clock::gpu_still_starting) {
            return strip_not_drawn;
        }
        renderer.last_error = drawn.error().message;
        return strip_not_drawn;
    }
    if (frames->size() != bytes) {
        renderer.last_error = "the transition's frames came back the wrong size";
        return strip_not_drawn;
    }
    std::memcpy(out, frames->data(), bytes);
    return strip_written;
}

}  // namespace

int32_t transition_frames_answer(TandraRenderer& renderer, clock::TransitionFramesAsk ask,
                                 uint8_t* out) {
    auto asked = std::make_shared<const clock::TransitionFramesAsk>(std::move(ask));
    const size_t bytes = size_t{asked->width} * asked->height * 4 * asked->progress.size();
    return strip_answer(
        renderer,
        [asked](clock::ProgramRenderer& drawer) { return drawer.draw_transition_frames(*asked); },
        bytes, out);
}

std::shared_ptr<const Transition> read_thumbnail_transition(const char* text) {
    if (text == nullptr || !is_valid_utf8(text)) {
        return nullptr;
    }
    auto transition = json::read_text<Transition>(text);
    if (!transition) {
        return nullptr;
    }
    return std::make_shared<const Transition>(std::move(*transition));
}

bool thumbnail_size_drawn(uint32_t width, uint32_t height, uint32_t frames) {
    return render::previews::clamp_thumbnail_request(width, height, frames) ==
           render::previews::ThumbnailRequest{width, height, frames};
}

int32_t transition_thumbnails_answer(TandraRenderer& renderer, clock::TransitionThumbnailsAsk ask,
                                     uint8_t* out) {
    const size_t bytes = size_t{ask.width} * ask.height * 4 * ask.frames;
    return strip_answer(
        renderer,
        [asked = std::move(ask)](clock::ProgramRenderer& drawer) {
            return drawer.draw_transition_thumbnails(asked);
        },
        bytes, out);
}

}  // namespace tandra
