#include "output/x264/x264_options_json.h"

#include "json/record_io.h"

namespace tandra {

Result<X264Options> read_x264_options(const json::Value* member) {
    if (member == nullptr || member->is_null()) {
        return X264Options{};
    }
    auto read = json::read_value<X264Options>(*member);
    if (!read) {
        return fail("x264 settings: " + read.error().text());
    }
    return std::move(*read);
}

Result<X264Options> read_x264_options_text(std::string_view text) {
    auto read = json::read_text<std::optional<X264Options>>(text);
    if (!read) {
        return fail("x264 settings: " + read.error().text());
    }
    return read->value_or(X264Options{});
}

}  // namespace tandra
