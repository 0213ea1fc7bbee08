#pragma once
// One picture source of a screen capture: what the capture thread asks for each picture, and why
// it can't give one. A picture is rows of width x 4 bytes, top to bottom without gaps, in two
// orders: red, green, blue, alpha for the card, and blue, green, red, alpha for the readers of
// pictures in memory; both shared by reference and never changed once made.

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tandra::render {

struct ScreenPicture {
    std::shared_ptr<const std::vector<uint8_t>> rgba;
    std::shared_ptr<const std::vector<uint8_t>> bgra;
    uint32_t width = 0;
    uint32_t height = 0;
    uint64_t sequence =
        0;  // the capture's count: 1 for its first picture, one more for each after it
};

enum class ScreenFailure : uint8_t {
    unsupported,  // the desktop can't be captured as it is
    not_found,    // the display or window isn't there
    failed,       // any other failure
    lost,         // the window went away while it was captured
};

struct ScreenError {
    ScreenFailure kind = ScreenFailure::failed;
    std::string text;
};

class ScreenGrabber {
  public:
    virtual ~ScreenGrabber() = default;
    // The picture shown now; none when nothing new can be had yet.
    virtual std::expected<std::optional<ScreenPicture>, ScreenError> grab() = 0;
};

}  // namespace tandra::render
