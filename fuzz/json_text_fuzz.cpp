// Reads arbitrary bytes as JSON text. Whatever parses must print (compact and pretty) to text
// that parses back to the same value; the string and byte readers must agree; and every failure
// must carry a position.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "json/text_reader.h"
#include "json/write.h"

namespace {

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tandra::json;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto value = parse_json_value(text);
    auto from_bytes = parse_json_bytes(data, size);

    // Skipping checks less (no nesting limit, no surrogate pairing), so it accepts all that parses.
    TextReader skipper(text);
    auto skipped = skipper.skip_value();
    if (skipped) {
        skipped = skipper.finish();
    }

    require(value.has_value() == from_bytes.has_value());
    if (!value) {
        require(value.error() == from_bytes.error());
        require(value.error().line >= 1);
        require(value.error().column <= size);
        return 0;
    }
    require(*value == *from_bytes);
    require(skipped.has_value());

    const std::string compact = to_compact_text(*value);
    auto again = parse_json_value(compact);
    require(again.has_value() && *again == *value);
    require(to_compact_text(*again) == compact);

    const std::string pretty = to_pretty_text(*value);
    auto pretty_again = parse_json_value(pretty);
    require(pretty_again.has_value() && *pretty_again == *value);
    return 0;
}
