#pragma once
// A picture detector: watches parts of the program's picture and fires when they match.

#include <string>

#include "base/base.h"
#include "json/json.h"

namespace tandra {

struct Detector {
    Uuid id;
    std::string name;

    friend bool operator==(const Detector&, const Detector&) = default;
};

constexpr auto describe(json::As<Detector>) {
    return json::record("Detector", json::required("id", &Detector::id),
                        json::required("name", &Detector::name));
}

}  // namespace tandra
