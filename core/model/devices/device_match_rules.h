#pragma once
// What a stored identity and one present device must have in common to count as the same
// device, one rule per kind of evidence. Each rule is a pure test of a candidate; deciding
// between several candidates is match_identity's job. Texts compare byte for byte unless a rule
// says otherwise; an empty optional text still counts as present.

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "model/devices/device_identity.h"

namespace tandra {

// The same kind of device: by both USB id pairs when both have them, else by non-empty models,
// else by non-empty equal names.
bool same_kind(const DeviceIdentity& a, const DeviceIdentity& b);

// Equal classes, and equal back ends unless either is empty.
bool class_compatible(const DeviceIdentity& stored, const DeviceIdentity& candidate);

bool matches_by_serial(std::string_view serial, const DeviceIdentity& stored,
                       const DeviceIdentity& candidate);
// `name_key` is the stored name through normalize_device_name.
bool matches_by_container(std::string_view container, std::string_view name_key,
                          const DeviceIdentity& stored, const DeviceIdentity& candidate);
// The candidate's container agrees by normalize_id_text; a blank one agrees with nothing.
bool container_matches(std::string_view container, const DeviceIdentity& candidate);
bool matches_by_location(std::string_view location, const DeviceIdentity& stored,
                         const DeviceIdentity& candidate);
bool matches_by_id(const DeviceIdentity& stored, const DeviceIdentity& candidate);
bool matches_by_stable_id(std::string_view stable_id, const DeviceIdentity& candidate);
bool matches_by_class_and_model(const DeviceIdentity& stored, const DeviceIdentity& candidate);
bool matches_by_class(const DeviceIdentity& stored, const DeviceIdentity& candidate);
// The candidate's name holds the stored model (the name when no model is known) as a whole
// word, or failing that the stored name: how a camera finds the microphone in its box.
bool matches_by_name(const DeviceIdentity& stored, const DeviceIdentity& candidate);

// The positions, in the order given, whose candidate equals the stored identity in every member.
// A position outside `candidates` is a caller's defect and fails.
Result<std::vector<size_t>> exact_candidates(const DeviceIdentity& stored,
                                             std::span<const DeviceIdentity> candidates,
                                             std::span<const size_t> positions);

}  // namespace tandra
