#include "clock/renderer/graphics_cards_now.h"

#include <utility>

#include "gpu/cards/gpu_choice.h"
#include "output/encoder_memory/encoder_memory_file.h"

namespace tandra {

json::Value graphics_cards_now(CardsInventory inventory,
                               const std::optional<std::filesystem::path>& data_folder,
                               clock::ClockShared* renderer) {
    CardsReportInputs inputs;
    inputs.inventory = std::move(inventory);
    inputs.choice = gpu::gpu_choice();
    // The memory lives in the data folder, where the core applies it and a retry forgets it.
    if (data_folder) {
        inputs.stalled = encoder_memory_read(encoder_memory_path(*data_folder)).stalled;
    }
    return graphics_cards_state(inputs, renderer);
}

}  // namespace tandra
