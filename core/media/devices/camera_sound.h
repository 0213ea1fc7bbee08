#pragma once
// A camera's own sound on Linux: a USB camera with a microphone shows up twice, as a video node
// and as an ALSA sound card of the same USB device. The card is found through the device tree
// under a root folder ("/" on a running system; a test's own tree otherwise).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "media/devices/capture_devices.h"

namespace tandra {

struct CameraSoundInput {
    uint32_t card = 0;    // the card's number now; it moves when devices come and go
    uint32_t device = 0;  // the lowest capture device of the card
    std::string card_id;  // the card's own name ("C920"), which stays
    // What ALSA opens: "hw:CARD=<card_id>,DEV=<device>", or "hw:<card>,<device>" without an id.
    std::string alsa_name;

    friend bool operator==(const CameraSoundInput&, const CameraSoundInput&) = default;
};

// The capture sound card that belongs to the same USB device as the camera; none for a camera
// without a microphone, a device that is not USB, or a card that records nothing.
std::optional<CameraSoundInput> camera_sound_input(const CaptureDevice& device,
                                                   const std::filesystem::path& root = "/");

// Devices whose own sound failed to open once while their video opened: afterwards they are
// opened without sound at once. The list only grows, for the life of the process.
bool known_without_sound(std::string_view device_path);
// True when the device was not on the list before.
bool remember_without_sound(std::string_view device_path);

}  // namespace tandra
