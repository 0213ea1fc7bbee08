// The graphics-cards dialog's report (the cards listed now, the user's choice, the renderer's
// card and the remembered encoder stalls, as one JSON object) and its request to move the
// renderer to the card chosen now.

#include <filesystem>
#include <optional>
#include <string>

#include "ffi/core_handle.h"
#include "ffi/entry_guard.h"
#include "clock/renderer/card_inventory.h"
#include "clock/renderer/graphics_cards_now.h"
#include "clock/renderer/renderer_handle.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"
#include "model/collection/data_folder.h"

namespace {

// The report over the cards listed now; the remembered encoder stalls are read from the data
// folder when a core is open (a renderer is made only for one).
char* cards_state(bool read_stalled, TandraRenderer* renderer) {
    tandra::Result<tandra::CardsInventory> inventory = tandra::present_card_inventory();
    if (!inventory) {
        return tandra::error_reply(inventory.error().message);
    }
    return tandra::value_to_c_string(tandra::graphics_cards_now(
        std::move(*inventory),
        read_stalled ? std::optional<std::filesystem::path>(tandra::data_dir()) : std::nullopt,
        renderer != nullptr ? renderer->state.get() : nullptr));
}

}  // namespace

extern "C" {

TANDRA_API char* core_graphics_cards_state(TandraCore* core, TandraRenderer* renderer) {
    return tandra::guarded_entry("core_graphics_cards_state",
                                 [&]() -> char* { return cards_state(core != nullptr, renderer); });
}

TANDRA_API char* core_graphics_cards(TandraCore* core, TandraRenderer* renderer) {
    return tandra::guarded_entry("core_graphics_cards",
                                 [&]() -> char* { return cards_state(core != nullptr, renderer); });
}

TANDRA_API char* core_gpu_report(TandraRenderer* renderer) {
    return tandra::guarded_entry("core_gpu_report", [&]() -> char* {
        return cards_state(renderer != nullptr, renderer);
    });
}

TANDRA_API char* core_gpu_cards(TandraRenderer* renderer) {
    return tandra::guarded_entry("core_gpu_cards", [&]() -> char* {
        return cards_state(renderer != nullptr, renderer);
    });
}

TANDRA_API void core_renderer_change_card(TandraRenderer* renderer) {
    if (renderer != nullptr && renderer->state) {
        renderer->state->card_change_requested = true;
    }
}

}  // extern "C"
