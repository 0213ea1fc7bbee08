#pragma once
// What the link's tests share: a link's settings over the recording stand-in of the library, a
// hand-driven clock, no network cards, and H.264 and Opus bytes to feed.

#include <memory>
#include <string>
#include <vector>

#include "base/clock.h"
#include "quillet/lib/h264_units.h"
#include "quillet/lib/quillet_link.h"
#include "tests/fake_qlp.h"
#include "tests/wait_for.h"

namespace tandra::quillet::testing {

inline Bytes annexb(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) {
        out.insert(out.end(), {0, 0, 0, 1});
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

inline const Bytes test_sps = {0x67, 66, 0, 30, 0xF4};
inline const Bytes test_pps = {0x68, 0xCE, 0x38, 0x80};
inline Bytes keyframe_unit() {
    return annexb({{0x65, 0x88, 0x84}});
}
inline Bytes delta_unit() {
    return annexb({{0x41, 0x9A}});
}
inline Bytes opus_head(uint8_t channels) {
    return {'O', 'p', 'u', 's', 'H', 'e', 'a', 'd', 1, channels, 0, 0};
}

struct LinkRig {
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<std::atomic<int>> sources = std::make_shared<std::atomic<int>>(0);

    QuilletLinkSettings settings(bool video = true, bool audio = true) const {
        QuilletLinkSettings s;
        s.url = "https://ingest.test/live/key";
        s.label = "ingest.test";
        s.agent = "tandra-test";
        if (video) {
            s.video_tracks.push_back({"Main", annexb({test_sps, test_pps})});
        }
        if (audio) {
            AudioTrackSpec mic{"mic", opus_head(2), {}};
            mic.details.display_name = "Mic";
            mic.details.on_air = 1;
            s.audio_tracks.push_back(mic);
        }
        s.network_choice = output::stream::NetworkChoice{};  // the default route
        s.cards = [] { return output::stream::NetworkCards{}; };
        s.clock = clock;
        auto count = sources;
        s.session_source = [count]() -> std::expected<SessionAddress, SessionRefusal> {
            const int n = ++*count;
            return SessionAddress{"https://ingest.test/live/fresh" + std::to_string(n),
                                  "fresh" + std::to_string(n)};
        };
        return s;
    }
};

inline bool connects_reach(size_t n) {
    return wait_for([n] { return fake::Locked()->connects.size() >= n; });
}

inline bool tracks_reach(size_t n) {
    return wait_for([n] { return fake::Locked()->tracks.size() >= n; });
}

// The link has registered its tracks in this many sessions.
inline bool sessions_reach(const LinkHandle& link, uint32_t n) {
    return wait_for([&] { return link_status(link).sessions >= n; });
}

template <typename Check>
bool status_becomes(const LinkHandle& link, Check check) {
    return wait_for([&] { return check(link_status(link)); });
}

}  // namespace tandra::quillet::testing
