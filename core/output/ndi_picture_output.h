#pragma once
// An NDI output of a canvas as the frame delivery sees it: the size it sends at and the send of
// one picture. The NDI sender behind it belongs to the network outputs; where none exists, nothing
// implements this and the delivery sends nothing.

#include <cstdint>
#include <memory>
#include <vector>

namespace tandra::output {

class NdiPictureOutput {
  public:
    virtual ~NdiPictureOutput() = default;
    // The output canvas's size; a picture of another size is never offered.
    virtual uint32_t width() const = 0;
    virtual uint32_t height() const = 0;
    // Sends one picture: BGRA (width × height × 4 bytes) or, for even sides, NV12
    // (width × height × 3 / 2). False when the sender did not take it (stopped).
    virtual bool send_picture(std::shared_ptr<const std::vector<uint8_t>> picture, bool nv12) = 0;
};

}  // namespace tandra::output
