// Switching NDI output on. The settings are read and the main canvas checked as for any start;
// this system has no NDI sender, so every start that gets that far answers that NDI output is
// not available here.

#include <memory>
#include <string_view>

#include "ffi/core_handle.h"
#include "ffi/entry_guard.h"
#include "answers/parsed/ndi_output_settings.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"
#include "model/collection/model_handle.h"
#include "model/state/model_queries.h"

using namespace tandra;

namespace {

constexpr std::string_view ndi_not_available = "NDI output is not available on this system";

}  // namespace

extern "C" {

char* core_ndi_output_start(TandraCore* core, TandraRenderer* renderer, const char* settings) {
    return guarded_entry("core_ndi_output_start", [&]() -> char* {
        if (core == nullptr || renderer == nullptr) {
            return error_reply("bad arguments");
        }
        std::expected<NdiOutputSettings, json::ReadError> read = ndi_output_settings_from_request(
            settings == nullptr ? std::string_view() : std::string_view(settings));
        if (!read) {
            return error_reply("bad NDI settings: " + read.error().text());
        }
        std::shared_ptr<const ModelState> snapshot = model_snapshot(*core->model);
        if (main_canvas(*snapshot) == nullptr) {
            return error_reply("no canvas");
        }
        return error_reply(ndi_not_available);
    });
}

}  // extern "C"
