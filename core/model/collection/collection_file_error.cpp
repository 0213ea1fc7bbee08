#include "model/collection/collection_file_error.h"

#include <optional>
#include <string_view>

#include <fmt/format.h>

#include "base/unicode.h"

namespace tandra {
namespace {

using namespace collection_file_errors;

// A path is bytes on this system; a message must be UTF-8.
std::string lossy_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    size_t pos = 0;
    while (std::optional<char32_t> c = decode_utf8_at(bytes, pos)) {
        append_utf8(out, *c);
    }
    return out;
}

struct DisplayText {
    std::string operator()(const Io& e) const { return "i/o: " + e.error.message(); }
    std::string operator()(const Invalid& e) const { return "not a valid collection: " + e.reason; }
    // The file is refused, not opened: a text saying it is open would send the user looking for
    // a collection that is not there.
    std::string operator()(const Newer& e) const {
        return fmt::format(
            "this collection was saved by a newer version (schema {}); it can't be opened by this "
            "version",
            e.schema_version);
    }
    std::string operator()(const NotFound& e) const {
        return "no collection found in " + lossy_utf8(e.place.native());
    }
};

}  // namespace

std::string collection_file_error_text(const CollectionFileError& error) {
    return std::visit(DisplayText{}, error);
}

}  // namespace tandra
