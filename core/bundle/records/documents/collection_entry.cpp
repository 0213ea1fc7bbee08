#include "bundle/records/documents/collection_entry.h"
#include "bundle/records/documents/profile.h"

#include "bundle/records/values/bundle_reading.h"

namespace tandra::bundle {

std::expected<std::vector<CollectionEntry>, json::ReadError> read_collection_entries(
    const json::Value& value) {
    return read_record<std::vector<CollectionEntry>>(value);
}

std::expected<Profile, json::ReadError> read_profile(const json::Value& value) {
    return read_record<Profile>(value);
}

}  // namespace tandra::bundle
