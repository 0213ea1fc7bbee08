#pragma once
// The edit command that replaces the collection's neon palettes as one list; deleting a palette
// is sending the list without it.

#include <concepts>
#include <vector>

#include "json/record.h"
#include "model/records/sources/neon_records.h"

namespace tandra::commands {

struct SetNeonPalettes {
    std::vector<NeonPalette> palettes;  // the complete new list
    friend bool operator==(const SetNeonPalettes&, const SetNeonPalettes&) = default;
};
template <std::same_as<SetNeonPalettes> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("palettes", &Self::palettes));
}

}  // namespace tandra::commands
