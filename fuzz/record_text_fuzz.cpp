// Reads the input as JSON text into a few records. Whatever reads must read the same from the
// parsed value, and must write compact text and a document that read back equal.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "json/record.h"
#include "json/text_reader.h"
#include "record_samples.h"

namespace {

using namespace tandra;

void require(bool holds) {
    if (!holds) {
        std::abort();
    }
}

template <typename T>
void check(std::string_view text) {
    auto read = json::read_text<T>(text);
    if (!read) {
        require(!read.error().message.empty() && read.error().line > 0);
        return;
    }
    // A text record may skip members nested deeper than a parsed value can be.
    if (auto parsed = json::parse_json_value(text)) {
        auto from_value = json::read_value<T>(*parsed);
        require(from_value.has_value() && *from_value == *read);
    }
    if (!fuzz_records::finite(*read)) {
        return;
    }
    // Written defaults can nest a level deeper than what was read; the writer then refuses.
    if (auto written = json::to_compact(*read)) {
        auto back = json::read_text<T>(*written);
        require(back.has_value() && *back == *read);
    }
    if (auto document = json::to_document(*read)) {
        auto back = json::read_value<T>(*document);
        require(back.has_value() && *back == *read);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    check<fuzz_records::Settings>(text);
    check<fuzz_records::Test>(text);
    check<fuzz_records::Property>(text);
    check<fuzz_records::Command>(text);
    check<fuzz_records::Transaction>(text);
    return 0;
}
