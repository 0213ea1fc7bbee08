#include "bundle/records/documents/preset_doc.h"

#include "bundle/records/values/bundle_reading.h"

namespace tandra::bundle {

std::expected<PresetDoc, json::ReadError> read_preset_doc(const json::Value& value) {
    return read_record<PresetDoc>(value);
}

Result<json::Value> preset_doc_value(const PresetDoc& doc) {
    return json::to_document(doc);
}

}  // namespace tandra::bundle
