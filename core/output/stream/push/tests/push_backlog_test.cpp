// What waits for a connection that can't keep up: pictures go in whole runs up to a key picture,
// the sound stays, in order, until even it has waited past its own bound.

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/packet.h>
}

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "output/stream/push/push_backlog.h"

namespace tandra::output::stream {
namespace {

using namespace std::chrono_literals;
using Instant = PushBacklog::Instant;

const Instant start{};

// 'K' a key picture (an IDR unit), 'p' another picture, 's' sound; `tag` is kept as its time.
EncodedPacket packet_of(char kind, int64_t tag) {
    EncodedPacket p;
    p.packet.reset(av_packet_alloc());
    av_new_packet(p.packet.get(), 6);
    const uint8_t unit = kind == 'K' ? 0x65 : 0x41;
    const uint8_t bytes[6] = {0, 0, 0, 2, unit, 0x88};
    std::memcpy(p.packet->data, bytes, sizeof bytes);
    p.packet->flags = kind == 'K' ? AV_PKT_FLAG_KEY : 0;
    p.packet->pts = tag;
    p.slot = kind == 's' ? 1 : 0;
    p.time_base = {1, 1000};
    return p;
}

// The kinds and tags still waiting, oldest first ("K0 s1 p2").
std::string waiting(PushBacklog& backlog) {
    std::string out;
    while (auto p = backlog.take()) {
        const bool key = (p->packet->flags & AV_PKT_FLAG_KEY) != 0;
        out += p->slot == 0 ? (key ? 'K' : 'p') : 's';
        out += std::to_string(p->packet->pts) + " ";
    }
    return out;
}

struct Case {
    const char* name;
    // Each packet added at its tag in milliseconds: "K0 s100 p200".
    const char* added;
    std::chrono::milliseconds trimmed_at;
    const char* left;
    uint64_t frames;
    uint64_t sound;
};

std::vector<std::pair<char, int64_t>> parse(const std::string& text) {
    std::vector<std::pair<char, int64_t>> out;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find(' ', at);
        const std::string word = text.substr(at, end == std::string::npos ? end : end - at);
        out.emplace_back(word[0], std::stoll(word.substr(1)));
        if (end == std::string::npos) {
            break;
        }
        at = end + 1;
    }
    return out;
}

TEST(PushBacklog, PicturesGoInWholeRunsUpToAKeyPictureAndSoundOnlyPastItsOwnBound) {
    // The bounds: a second for pictures, three for sound.
    const std::vector<Case> cases = {
        {"nothing has waited too long", "K0 s10 p33 s30 p66", 1000ms, "K0 s10 p33 s30 p66 ", 0, 0},
        {"the oldest run goes up to the next key picture, the sound stays",
         "K0 s10 p100 s400 K500 s510 p600", 1050ms, "s10 s400 K500 s510 p600 ", 2, 0},
        {"a second run goes when the first was not enough", "K0 p100 K500 p600 K1000 s1010", 1550ms,
         "K1000 s1010 ", 4, 0},
        {"with no key picture waiting, all the video goes", "K0 s10 p100 p200 s300", 1250ms,
         "s10 s300 ", 3, 0},
        {"sound that waited past its own bound goes, the newer stays", "s0 s100 s2000 s2400",
         3150ms, "s2000 s2400 ", 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PushBacklog backlog;
        BacklogDrops drops;
        for (const auto& [kind, tag] : parse(c.added)) {
            backlog.add(packet_of(kind, tag), start + std::chrono::milliseconds(tag), drops);
        }
        backlog.trim(start + c.trimmed_at, drops);
        EXPECT_EQ(drops.frames, c.frames);
        EXPECT_EQ(drops.sound, c.sound);
        EXPECT_EQ(waiting(backlog), c.left);
    }
}

TEST(PushBacklog, AfterAllTheVideoWentPicturesWaitForTheNextKeyPicture) {
    PushBacklog backlog;
    BacklogDrops drops;
    backlog.add(packet_of('K', 0), start, drops);
    backlog.add(packet_of('p', 33), start + 33ms, drops);
    backlog.trim(start + 1250ms, drops);
    EXPECT_EQ(drops.frames, 2u);
    EXPECT_TRUE(backlog.cutting_video());
    backlog.add(packet_of('p', 1250), start + 1250ms, drops);
    backlog.add(packet_of('s', 1260), start + 1260ms, drops);
    backlog.add(packet_of('K', 1500), start + 1500ms, drops);
    backlog.add(packet_of('p', 1533), start + 1533ms, drops);
    EXPECT_EQ(drops.frames, 3u);
    EXPECT_FALSE(backlog.cutting_video());
    EXPECT_EQ(waiting(backlog), "s1260 K1500 p1533 ");
}

TEST(PushBacklog, EmptiedItCountsWhatItHeldAndTakesVideoAgain) {
    PushBacklog backlog;
    BacklogDrops drops;
    for (const auto& [kind, tag] : parse("K0 s10 p33 s40")) {
        backlog.add(packet_of(kind, tag), start, drops);
    }
    backlog.trim(start + 1250ms, drops);  // all the video went: pictures wait for a key one
    EXPECT_TRUE(backlog.cutting_video());
    const BacklogDrops held = backlog.clear();
    EXPECT_EQ(held.frames, 0u);
    EXPECT_EQ(held.sound, 2u);
    EXPECT_TRUE(backlog.empty());
    EXPECT_FALSE(backlog.cutting_video());
    backlog.add(packet_of('p', 100), start + 3s, drops);
    EXPECT_EQ(waiting(backlog), "p100 ");
}

}  // namespace
}  // namespace tandra::output::stream
