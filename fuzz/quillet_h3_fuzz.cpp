// The Quillet library's HTTP/3 readers: the input, cut into chunks whose size the first byte
// picks, is read as a stream of HTTP/3 frames (every SETTINGS payload decoded, every DATA payload
// read as capsules), and whole as a SETTINGS payload and as capsules.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "quillet/transport/h3/capsules.h"
#include "quillet/transport/h3/frames.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace h3 = quillet::transport::h3;
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    h3::Settings settings;
    if (h3::DecodeSettingsPayload(all, &settings)) {
        h3::SupportsWebTransport(settings);
    }
    h3::CapsuleReader whole;
    whole.Feed(all);
    if (size == 0) {
        return 0;
    }
    const size_t chunk = static_cast<size_t>(data[0] % 32) + 1;
    h3::FrameReader frames;
    h3::CapsuleReader capsules;
    frames.on_frame = [](uint64_t type, std::string_view payload) {
        if (type == h3::kFrameSettings) {
            h3::Settings s;
            h3::DecodeSettingsPayload(payload, &s);
        }
    };
    frames.on_data = [&](std::string_view piece) { capsules.Feed(piece); };
    for (size_t at = 1; at < size; at += chunk) {
        frames.Feed(all.substr(at, chunk));
    }
    return 0;
}
