// Reads the input as the text of one relay text frame. Whatever reads must be written back to a
// text that reads equal; every refusal must carry a position.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "control/codec/relay_messages.h"
#include "json/record_io.h"

namespace {

void require(bool holds) {
    if (!holds) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tandra;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto says = control::parse_relay_says(text);
    if (!says) {
        require(!says.error().message.empty() && says.error().line > 0);
        return 0;
    }
    auto written = json::to_compact(*says);
    require(written.has_value());
    auto back = control::parse_relay_says(*written);
    require(back.has_value() && *back == *says);
    return 0;
}
