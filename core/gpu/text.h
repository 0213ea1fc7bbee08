#pragma once
// Text across the library's boundary: its string views are not NUL-terminated.

#include <string>
#include <string_view>

#include "gpu/webgpu_abi.h"

namespace tandra::gpu {

inline std::string text_of(WGPUStringView view) {
    if (!view.data) {
        return {};
    }
    if (view.length == WGPU_STRLEN) {
        return std::string(view.data);
    }
    return std::string(view.data, view.length);
}

inline WGPUStringView view_of(std::string_view text) { return {text.data(), text.size()}; }

}  // namespace tandra::gpu
