#pragma once
// The key a shader text is kept by, in the check's verdicts and the compiled pipelines alike.

#include <cstdint>
#include <string_view>

namespace tandra::render {

// SipHash-1-3 with both keys 0 over the text's bytes and one byte 0xFF.
uint64_t effect_text_key(std::string_view text);

}  // namespace tandra::render
