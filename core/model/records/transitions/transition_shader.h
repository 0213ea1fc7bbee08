#pragma once
// The "shader" transition: a WGSL shader file the user picked, with the values of the
// parameters it declares, by parameter name.

#include <concepts>
#include <string>

#include "json/record.h"
#include "model/records/values/property_bag.h"

namespace tandra {

struct CustomShader {
    std::string path;
    PropertyMap settings;

    friend bool operator==(const CustomShader&, const CustomShader&) = default;
};

template <std::same_as<CustomShader> Self>
constexpr auto describe(json::As<Self>) {
    using S = Self;
    return json::record("CustomShader", json::required("path", &S::path),
                        json::defaulted("settings", &S::settings).omit_when(json::when_empty));
}

}  // namespace tandra
