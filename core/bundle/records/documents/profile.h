#pragma once
// "profile.json" of a settings profile package: canvas set-ups, settings by name and a window
// layout, each kept as the JSON it was written as; the profile package code gives them meaning.

#include <concepts>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "json/read_error.h"
#include "json/record.h"
#include "json/value.h"

namespace tandra::bundle {

struct Profile {
    std::vector<json::Value> canvases;
    std::map<std::string, json::Value> settings;
    std::optional<json::Value> layout;

    friend bool operator==(const Profile&, const Profile&) = default;
};

template <std::same_as<Profile> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("Profile", json::defaulted("canvases", &Self::canvases),
                        json::defaulted("settings", &Self::settings),
                        json::optional_defaulted("layout", &Self::layout));
}

std::expected<Profile, json::ReadError> read_profile(const json::Value& value);

}  // namespace tandra::bundle
