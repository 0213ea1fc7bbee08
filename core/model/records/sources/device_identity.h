#pragma once
// What is stored of one capture or audio device so that it is found again after the system
// renames or renumbers it. Capture sources keep it as an opaque property ("device_identity", and
// "audio_identity" for a camera's paired microphone). Every member may be absent, so a short
// array or a partial object reads; the writer always writes all twelve, the unset ones as null.

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>

#include "json/record.h"

namespace tandra {

struct DeviceIdentity {
    std::string device_class;  // "class" on the wire
    std::string backend;       // the capture interface that found the device
    std::string id;            // the device's id within that interface
    std::string name;
    std::optional<std::string> stable_id;  // survives renaming and renumbering
    std::optional<std::string> serial;
    std::optional<uint16_t> vendor_id;
    std::optional<uint16_t> product_id;
    std::optional<std::string> location;  // where the device is attached
    std::optional<std::string> model;
    std::optional<std::string> instance;   // the system's instance path
    std::optional<std::string> container;  // groups the functions of one physical device

    friend bool operator==(const DeviceIdentity&, const DeviceIdentity&) = default;
};

template <std::same_as<DeviceIdentity> Self>
constexpr auto describe(json::As<Self>) {
    using D = Self;
    return json::record("Identity", json::defaulted("class", &D::device_class),
                        json::defaulted("backend", &D::backend), json::defaulted("id", &D::id),
                        json::defaulted("name", &D::name),
                        json::optional_defaulted("stable_id", &D::stable_id),
                        json::optional_defaulted("serial", &D::serial),
                        json::optional_defaulted("vendor_id", &D::vendor_id),
                        json::optional_defaulted("product_id", &D::product_id),
                        json::optional_defaulted("location", &D::location),
                        json::optional_defaulted("model", &D::model),
                        json::optional_defaulted("instance", &D::instance),
                        json::optional_defaulted("container", &D::container));
}

}  // namespace tandra
