#include "ffi/renderer/transition_frames.h"

#include <chrono>
#include <cstring>
#include <memory>
#include <utility>

#include "base/unicode.h"
#include "ffi/clock/renderer_jobs.h"
#include "ffi/renderer/renderer_handle.h"
#include "json/record_io.h"
#include "json/text_reader.h"
#include "model/records/property_bag.h"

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

int32_t transition_frames_answer(TandraRenderer& renderer, clock::TransitionFramesAsk ask,
                                 uint8_t* out) {
    clock::ClockShared& shared = *renderer.state;
    if (!*shared.renderer_slot.lenient()) {
        return strip_not_drawn;
    }
    // The job may outlive this call when the clock thread is late: it owns its ask and answer.
    auto asked = std::make_shared<const clock::TransitionFramesAsk>(std::move(ask));
    auto frames = std::make_shared<std::vector<uint8_t>>();
    Result<clock::DrawnFrame> drawn = clock::draw_on_clock_thread(
        shared,
        [asked, frames](clock::ProgramRenderer& drawer) -> Result<clock::DrawnFrame> {
            *frames = TRY(drawer.draw_transition_frames(*asked));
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
    const size_t bytes = size_t{asked->width} * asked->height * 4 * asked->progress.size();
    if (frames->size() != bytes) {
        renderer.last_error = "the transition's frames came back the wrong size";
        return strip_not_drawn;
    }
    std::memcpy(out, frames->data(), bytes);
    return strip_written;
}

}  // namespace tandra
