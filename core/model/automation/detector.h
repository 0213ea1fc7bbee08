#pragma once
// `Detector`: a picture detector, which watches the pictures of its sources for a reference (a
// picture cut from a source, or words on screen) and fires when it sees it. Reading checks no
// ranges: a rate of 0, an "enter" below "exit", an unknown steadiness word or no source at all
// read back unchanged, and the detector engine decides what they do.

#include <concepts>
#include <cstdint>
#include <string>
#include <vector>

#include "base/uuid.h"
#include "json/record.h"
#include "model/automation/detector_reference.h"
#include "model/automation/watch.h"

namespace tandra {

struct Detector {
    Uuid id;
    std::string name;  // kept as it stands
    bool enabled = false;
    std::vector<Watch> watch;  // in order of preference: of equal matches the first wins
    ReferenceRegion region{};  // where in the watched picture to look
    double margin = 0.25;      // around the region, also searched by the picture matcher
    Reference reference;
    std::vector<Reference> also;          // further pictures or words
    bool all_pictures = false;            // every reference on screen at once, each in its own spot
    uint32_t rate_hz = 10;                // looks per second
    std::string steadiness = "balanced";  // the editor offers "snappy", "balanced", "steady"
    float enter = 0.8f;                   // the score at which the reference counts as seen
    float exit = 0.7f;                    // the score below which it counts as gone
    bool only_while_showing = false;      // off air the detector does not look and is paused
    bool showing_counts_mirrors = true;   // a Mirror (of a Mirror) on air counts as showing

    friend bool operator==(const Detector&, const Detector&) = default;
};

template <std::same_as<Detector> Self>
constexpr auto describe(json::As<Self>) {
    using D = Self;
    constexpr auto when_true = [](bool v) { return v; };
    return json::record(
        "Detector", json::required("id", &D::id), json::required("name", &D::name),
        json::required("enabled", &D::enabled), json::required("watch", &D::watch),
        json::required("region", &D::region), json::defaulted("margin", &D::margin),
        json::required("reference", &D::reference),
        json::defaulted("also", &D::also).omit_when(json::when_empty),
        json::defaulted("all_pictures", &D::all_pictures).omit_when(json::when_false),
        json::defaulted("rate_hz", &D::rate_hz), json::defaulted("steadiness", &D::steadiness),
        json::defaulted("enter", &D::enter), json::defaulted("exit", &D::exit),
        json::defaulted("only_while_showing", &D::only_while_showing).omit_when(json::when_false),
        json::defaulted("showing_counts_mirrors", &D::showing_counts_mirrors).omit_when(when_true));
}

}  // namespace tandra
