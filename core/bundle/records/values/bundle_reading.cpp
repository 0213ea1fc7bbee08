#include "bundle/records/values/bundle_reading.h"

#include "json/text_reader.h"
#include "json/write.h"

namespace tandra::bundle {

std::expected<json::Value, json::ReadError> parse_document(std::string_view text) {
    return json::parse_json_value(text);
}

std::string print_document(const json::Value& value) {
    std::string out = json::to_pretty_text(value);
    out.push_back('\n');
    return out;
}

}  // namespace tandra::bundle
