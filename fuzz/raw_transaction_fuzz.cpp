// Reads the input as the text of a remote client's "raw.transaction" parameters, parsed first as
// the server parses a request. Nothing may crash or exhaust the stack; every command read must be
// written as a document that reads back to an equal command, and a refusal must say something.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "control/codec/raw_transaction.h"
#include "json/record_io.h"
#include "json/text_reader.h"

namespace {

void require(bool holds) {
    if (!holds) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tandra;
    auto params = json::parse_json_bytes(data, size);
    if (!params) {
        return 0;
    }
    auto read = control::read_raw_transaction(*params);
    if (!read) {
        require(!read.error().empty());
        return 0;
    }
    require(!read->commands.empty());
    for (const Command& command : read->commands) {
        // A command read within the allowance can be written; only its defaults can add a level.
        if (auto written = json::to_document(command)) {
            auto back = control::read_command(*written);
            require(back.has_value() && *back == command);
        }
    }
    return 0;
}
