#include "render/passes/shader_check/shader_text_key.h"

#include <cstring>
#include <vector>

#include "render/passes/filter_keys/siphash13.h"

namespace tandra::render {

uint64_t effect_text_key(std::string_view text) {
    std::vector<uint8_t> bytes(text.size() + 1);
    std::memcpy(bytes.data(), text.data(), text.size());
    bytes.back() = 0xFF;
    return siphash13(bytes);
}

}  // namespace tandra::render
