// The graphics-cards dialog's requests: trying the stalled hardware encoders again, and a new
// choice of the card that draws and the card that encodes, held for the whole process (the
// renderer made next starts on it) and, with a renderer, a move of that renderer when it is not
// on the chosen card.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/unicode.h"
#include "diagnostics/log_lines/diagnostic_line.h"
#include "clock/delivery/output_activity.h"
#include "output/encoder_memory/encoder_memory.h"
#include "output/encoder_memory/encoder_memory_file.h"
#include "ffi/entry_guard.h"
#include "ffi/render/renderer_chosen_card.h"
#include "clock/renderer/renderer_handle.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"
#include "gpu/card_choice/card_choice_request.h"
#include "gpu/card_listing.h"
#include "gpu/cards/gpu_choice.h"
#include "gpu/cards/pci_devices.h"
#include "gpu/instance.h"
#include "gpu/library.h"
#include "json/text_reader.h"
#include "model/collection/data_folder.h"

namespace tandra {
namespace {

constexpr std::string_view not_json = "the choice isn't JSON";

void log_line(std::string_view line) {
    if (line.ends_with('\n')) {
        line.remove_suffix(1);
    }
    write_diagnostic_line(line);
}

char* retry_encoders() {
    Result<size_t> forgotten =
        encoder_memory_forget(encoder_memory_path(data_dir()), encoder_skip_list(), log_line);
    if (!forgotten) {
        // The memory is as it was: the next Go Live would still skip the card's encoder.
        return error_reply("the stalled encoders couldn't be forgotten: " +
                           forgotten.error().message);
    }
    json::Object answer;
    answer.emplace("retried", static_cast<int64_t>(*forgotten));
    return value_to_c_string(answer);
}

// The cards the GPU library lists now, as the renderer would see them; none when it can't list.
// Asked only beside a renderer already made, whose handle set the library's environment.
std::vector<gpu::AdapterId> listed_card_ids() {
    Result<const gpu::Library*> library = gpu::gpu_library();
    if (!library) {
        return {};
    }
    Result<std::shared_ptr<gpu::Instance>> instance = gpu::Instance::create(**library);
    if (!instance) {
        return {};
    }
    std::vector<gpu::AdapterId> ids;
    for (const gpu::ListedCard& card : gpu::list_cards(**instance, gpu::SysfsPciDevices()).cards) {
        ids.push_back(card.listed.id);
    }
    return ids;
}

std::optional<RendererOnCard> renderer_on_card(TandraRenderer* renderer) {
    if (renderer == nullptr || !renderer->state) {
        return std::nullopt;
    }
    RendererOnCard on;
    if (const std::optional<clock::DrawingAdapter> adapter = *renderer->state->adapter.lenient()) {
        on.drawing = gpu::AdapterId{adapter->name, adapter->vendor_id, adapter->device_id,
                                    std::nullopt, std::nullopt};
    }
    on.made_for_chosen_card = renderer_chosen_card(*renderer)->made_for_chosen_card.load();
    on.outputs_on = clock::outputs_on(*renderer->state);
    return on;
}

char* choose_cards(TandraRenderer* renderer, const json::Value& request) {
    const gpu::GpuChoice before = gpu::gpu_choice();
    Result<gpu::GpuChoice> after = gpu::apply_gpu_choice_json(request, before);
    if (!after) {
        return error_reply(after.error().message);
    }
    gpu::set_gpu_choice(*after);
    const std::optional<RendererOnCard> on = renderer_on_card(renderer);
    const bool look_up = on && on->drawing && after->draw;
    const DrawMove move = draw_move(on, before.draw, after->draw,
                                    look_up ? listed_card_ids() : std::vector<gpu::AdapterId>{});
    if (move.move_pending) {
        // The clock makes the renderer again once no stream or recording runs.
        renderer->state->card_change_requested = *move.move_pending;
    }
    return value_to_c_string(card_choice_answer(move.applies));
}

char* gpu_choice_entry(TandraRenderer* renderer, const char* request) {
    if (request == nullptr || !is_valid_utf8(request)) {
        return error_reply(not_json);
    }
    auto parsed = json::parse_json_value(request);
    if (!parsed) {
        return error_reply(not_json);
    }
    if (asks_to_retry_encoders(*parsed)) {
        return retry_encoders();
    }
    return choose_cards(renderer, *parsed);
}

}  // namespace
}  // namespace tandra

extern "C" {

TANDRA_API char* core_gpu_choice_request(TandraRenderer* renderer, const char* request) {
    return tandra::guarded_entry("core_gpu_choice_request", [&]() -> char* {
        return tandra::gpu_choice_entry(renderer, request);
    });
}

TANDRA_API char* core_gpu_choice(TandraRenderer* renderer, const char* request) {
    return tandra::guarded_entry("core_gpu_choice", [&]() -> char* {
        return tandra::gpu_choice_entry(renderer, request);
    });
}

}  // extern "C"
