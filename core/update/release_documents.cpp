#include "update/release_documents.h"

#include "json/record.h"

namespace tandra::update {

std::expected<Manifest, json::ReadError> parse_manifest(std::string_view text) {
    return json::read_text<Manifest>(text);
}

std::expected<History, json::ReadError> parse_history(std::string_view bytes) {
    return json::read_text<History>(bytes);
}

std::expected<ReleaseRecord, json::ReadError> parse_release_record(std::string_view bytes) {
    return json::read_text<ReleaseRecord>(bytes);
}

}  // namespace tandra::update
