#pragma once
// Test failures print cards and choices as their JSON text.

#include <ostream>

#include "gpu/cards/gpu_choice.h"
#include "json/write.h"

namespace tandra::gpu {

inline void PrintTo(const AdapterId& id, std::ostream* out) {
    *out << json::to_compact_text(adapter_id_to_json(id));
}

inline void PrintTo(const GpuChoice& choice, std::ostream* out) {
    *out << json::to_compact_text(gpu_choice_to_json(choice));
}

}  // namespace tandra::gpu
