#include "answers/parsed/gallery_draft.h"

#include "json/record_io.h"

namespace tandra {

std::expected<Draft, json::ReadError> read_draft(const json::Value& value) {
    return json::read_value<Draft>(value);
}

}  // namespace tandra
