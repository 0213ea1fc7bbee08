#include "answers/replies/pairing_codec.h"

#include <string>
#include <utility>

#include "base/fatal.h"
#include "json/record_described.h"
#include "json/record_io.h"

namespace tandra {

std::expected<Pairing, json::ReadError> read_pairing(const json::Value& value) {
    return json::read_value<Pairing>(value);
}

std::expected<std::vector<Pairing>, json::ReadError> read_pairings(const json::Value& value) {
    return json::read_value<std::vector<Pairing>>(value);
}

std::expected<OutputSelection, json::ReadError> read_output_selection(const json::Value& value) {
    return json::read_value<OutputSelection>(value);
}

std::expected<BasedOn, json::ReadError> read_based_on(const json::Value& value) {
    return json::read_value<BasedOn>(value);
}

json::Value pairing_to_json(const Pairing& pairing) {
    // No paths and three levels deep: writing cannot fail.
    Result<json::Value> out = json::to_document(pairing);
    if (!out) {
        fatal("a pairing could not be written: " + out.error().message);
    }
    return std::move(*out);
}

}  // namespace tandra
