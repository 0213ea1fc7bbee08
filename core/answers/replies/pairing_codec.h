#pragma once
// Reading the avatar pairings, output selections and bundle bases from parsed JSON, and writing
// pairings into reply values.

#include <expected>
#include <vector>

#include "answers/replies/pairing.h"
#include "json/read_error.h"
#include "json/value.h"

namespace tandra {

std::expected<Pairing, json::ReadError> read_pairing(const json::Value& value);
// The avatar settings' "pairings" list; the caller puts "pairings: " before a failure's text.
std::expected<std::vector<Pairing>, json::ReadError> read_pairings(const json::Value& value);
std::expected<OutputSelection, json::ReadError> read_output_selection(const json::Value& value);
std::expected<BasedOn, json::ReadError> read_based_on(const json::Value& value);

// "protocol" is always "vmc" and "names" the scheme's name; calibration null when absent.
json::Value pairing_to_json(const Pairing& pairing);

}  // namespace tandra
