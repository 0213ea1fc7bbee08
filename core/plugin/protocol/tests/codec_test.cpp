#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "plugin/protocol/messages.h"

namespace tandra::plugin::protocol {
namespace {

using Bytes = std::vector<uint8_t>;

// A body built field by field, the way the other program writes it.
struct Body {
    Bytes bytes;
    Body& u8(uint8_t v) { return raw(&v, 1); }
    Body& u16(uint16_t v) { return raw(&v, 2); }
    Body& u32(uint32_t v) { return raw(&v, 4); }
    Body& u64(uint64_t v) { return raw(&v, 8); }
    Body& f64(double v) { return raw(&v, 8); }
    Body& text(std::string_view t) {
        u32(static_cast<uint32_t>(t.size()));
        return raw(t.data(), t.size());
    }
    Body& raw(const void* data, size_t size) {
        const auto* p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + size);
        return *this;
    }
};

std::string error_text(uint16_t code, const Bytes& body) {
    auto decoded = decode_message(code, body);
    if (decoded) {
        return "decoded";
    }
    return decode_error_text(decoded.error());
}

Bytes body_of(const PluginMessage& message) {
    Bytes frame = encode_message(message);
    return Bytes(frame.begin() + frame_header_size, frame.end());
}

// One message of every kind, each field set to something other than its default.
std::vector<PluginMessage> one_of_each() {
    return {
        Hello{2, 1, 5, 4242, 5, {1, 2, 3, 4, 5, 6, 7, 8}, ""},
        LoadPlugin{"com.example.clock", "/opt/clock/libclock.so", "ab12"},
        CreateInstance{7, "clock", R"({"size":{"t":"int","v":8}})"},
        UpdateInstance{7, R"({"a":1})"},
        SetActive{7, true},
        PressButton{7, "reset"},
        DestroyInstance{7},
        FrameSlots{7, 3, 1920, 1080, 0, 0, 0,
                   {{0, 7680, 0, 0}, {8294400, 7680, 0, 0}, {16588800, 7680, 0, 0}}},
        AudioRing{7, 2, 48000, 4096, 480, 32896, 1},
        RenderFrame{7, 99, 2, 3, 1000000, 1016666, 1.0 / 60, 60},
        Stop{},
        AttachFeed{7, "mic", 2, 4096, 32896, 0},
        DetachFeed{7, "mic"},
        NodeRenamed{7, "n1", "Old", "New ✓"},
        NodeRemoved{7, "n1"},
        SecretReply{12, true, "hunter2"},
        WindowValues{7, "settings", "{}"},
        WindowEvent{7, "settings", "pad", 4, 0.25, 1.0, 7},
        OpenPreview{7, "settings", "pad", 8},
        OpenWindow{7, "settings", R"({"title":"T"})"},
        CloseWindow{7, "settings"},
        CommitProperties{7, "Change size", R"({"size":{"t":"int","v":9}})"},
        SetReadout{7, "fps", "59.9"},
        SetCaption{7, "hello there"},
        FilterLayout{7, 3, 10000000000},
        HostHello{2, 1, 5, 4343, 1, "protocol 3 asked, this host speaks 2"},
        PluginInfo{"com.example.clock", R"({"id":"com.example.clock"})"},
        PluginFailed{"com.example.clock", "its checksum differs"},
        InstanceCreated{7, 640, 360},
        InstanceFailed{7, "no such type"},
        SourceSize{7, 1280, 720},
        FrameDone{7, 99, 2, 3, 0, 1234, true},
        FrameFailed{7, 99, 2, 3, "out of memory"},
        Heartbeat{5, 12},
        Log{2, 7, "a warning"},
        InstanceError{7, "update failed"},
        SecretRequest{12, 7, "token"},
    };
}

TEST(PluginMessages, EveryMessageEncodedAndDecodedComesBackEqual) {
    const std::vector<PluginMessage> messages = one_of_each();
    ASSERT_EQ(messages.size(), std::variant_size_v<PluginMessage>);
    for (size_t i = 0; i < messages.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(messages[i].index(), i) << "one of each, in order";
        const Bytes frame = encode_message(messages[i]);
        ASSERT_GE(frame.size(), frame_header_size);
        const FrameHeader header = read_frame_header(
            std::span<const uint8_t, frame_header_size>(frame.data(), frame_header_size));
        EXPECT_EQ(header.body_length, frame.size() - frame_header_size);
        EXPECT_EQ(header.code, message_code(static_cast<uint8_t>(i)));
        auto decoded = decode_message(
            header.code, std::span(frame).subspan(frame_header_size));
        ASSERT_TRUE(decoded.has_value()) << decode_error_text(decoded.error());
        EXPECT_EQ(*decoded, messages[i]);
    }
}

TEST(PluginMessages, CodesRunInThreeBlocksByIndex) {
    struct Case {
        uint8_t index;
        uint16_t code;
    };
    for (const Case& c : {Case{0, 0x01}, Case{18, 0x13}, Case{19, 0x71}, Case{24, 0x76},
                          Case{25, 0x65}, Case{36, 0x70}, Case{37, 0}}) {
        EXPECT_EQ(message_code(c.index), c.code) << int(c.index);
    }
}

// The frame's exact bytes and its auxiliary byte.
TEST(PluginMessages, FramesHaveTheirExactHeaderBytes) {
    EXPECT_EQ(encode_message(Stop{}), (Bytes{0, 0, 0, 0, 0x0B, 0, 0, 0}));
    EXPECT_EQ(encode_message(Stop{}, 300)[6], 255);
    EXPECT_EQ(encode_message(Stop{}, 0)[6], 0);
    EXPECT_EQ(encode_message(DestroyInstance{0x0102030405060708}),
              (Bytes{8, 0, 0, 0, 0x07, 0, 0, 0, 8, 7, 6, 5, 4, 3, 2, 1}));
    EXPECT_EQ(encode_message(SetActive{1, true}).size(), 8u + 9);
    EXPECT_EQ(encode_message(AudioRing{}).size(), 8u + 40);
    EXPECT_EQ(encode_message(RenderFrame{}).size(), 8u + 53);
    EXPECT_EQ(encode_message(FilterLayout{}).size(), 8u + 20);
    EXPECT_EQ(encode_message(InstanceCreated{}).size(), 8u + 16);
    EXPECT_EQ(encode_message(FrameDone{}).size(), 8u + 34);
    EXPECT_EQ(encode_message(Heartbeat{}).size(), 8u + 12);
    EXPECT_EQ(encode_message(Hello{}).size(), 8u + 24);
    // Texts go as their byte count and bytes.
    EXPECT_EQ(body_of(PressButton{1, "ok"}), Body{}.u64(1).text("ok").bytes);
}

TEST(PluginMessages, BodiesThatAreTooLongOrOfNoKnownCodeAreRefused) {
    std::string huge(max_body_size - 12, 'x');
    Bytes body = Body{}.u64(7).text(huge).bytes;
    ASSERT_EQ(body.size(), max_body_size);
    auto decoded = decode_message(0x04, body);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(std::get<UpdateInstance>(*decoded).values.size(), huge.size());
    body.push_back(0);
    // Too large comes first, whatever the code.
    for (uint16_t code : {uint16_t{0x04}, uint16_t{0x14}}) {
        auto refused = decode_message(code, body);
        ASSERT_FALSE(refused.has_value());
        EXPECT_EQ(refused.error(), (DecodeError{DecodeErrorKind::TooLarge, {}, 16777217}));
        EXPECT_EQ(decode_error_text(refused.error()),
                  "a 16777217-byte message is larger than allowed");
    }
    struct Case {
        uint16_t code;
        const char* text;
    };
    for (const Case& c : {Case{0x14, "unknown message type 20"},
                          Case{0x64, "unknown message type 100"},
                          Case{0x77, "unknown message type 119"},
                          Case{0, "unknown message type 0"}}) {
        EXPECT_EQ(error_text(c.code, {}), c.text);
    }
}

TEST(PluginMessages, MalformedBodiesFailWithTheirTexts) {
    const std::string early = "a message ended early";
    const std::string trailing = "a message's trailing bytes is wrong";
    const std::string text = "a message's text is wrong";
    const std::string transport = "a message's transport is wrong";
    const std::string slots = "a message's slot count is wrong";
    const std::string window_event = "a message's window event is wrong";
    const double nan = std::numeric_limits<double>::quiet_NaN();
    auto frame_slots = [](uint8_t transport_code, uint32_t count) {
        Body b;
        b.u64(1).u32(1).u32(2).u32(2).u8(transport_code).u64(0).u32(0).u32(count);
        for (uint32_t i = 0; i < count; ++i) {
            b.u64(0).u64(0).u64(0).u64(0);
        }
        return b.bytes;
    };
    auto event = [](uint32_t kind, double x, double y, uint32_t buttons) {
        return Body{}.u64(1).text("w").text("e").u32(kind).f64(x).f64(y).u32(buttons).bytes;
    };
    struct Case {
        const char* name;
        uint16_t code;
        Bytes body;
        std::string result;
    };
    auto first = [](const Bytes& bytes, size_t n) { return Bytes(bytes.begin(), bytes.begin() + n); };
    const std::vector<Case> cases = {
        {"set active short", 0x05, Body{}.u64(1).bytes, early},
        {"set active trailing", 0x05, Body{}.u64(1).u8(1).u8(0).bytes, trailing},
        {"set active bool 2", 0x05, Body{}.u64(1).u8(2).bytes, "decoded"},
        {"transport 4 at 21 bytes", 0x08, first(frame_slots(4, 0), 21), transport},
        {"transport 4 at 36 bytes", 0x08, first(frame_slots(4, 0), 36), transport},
        {"transport 3 at 21 bytes", 0x08, first(frame_slots(3, 0), 21), early},
        {"frame slots 20 bytes", 0x08, Bytes(20, 0), early},
        {"8 slots", 0x08, frame_slots(0, 8), "decoded"},
        {"9 slots", 0x08, frame_slots(0, 9), slots},
        {"0 slots", 0x08, frame_slots(0, 0), "decoded"},
        {"slots cut short", 0x08, first(frame_slots(0, 2), 37 + 63), early},
        {"event at the edges", 0x12, event(5, 1.0, 0.0, 7), "decoded"},
        {"event kind 0", 0x12, event(0, 0.5, 0.5, 0), window_event},
        {"event kind 6", 0x12, event(6, 0.5, 0.5, 0), window_event},
        {"event x below 0", 0x12, event(1, -0.1, 0.5, 0), window_event},
        {"event y NaN", 0x12, event(1, 0.5, nan, 0), window_event},
        {"event buttons 8", 0x12, event(3, 0.5, 0.5, 8), window_event},
        {"text not UTF-8", 0x75, Body{}.u64(1).text("\xC3\x28").bytes, text},
        {"hello bytes not UTF-8", 0x01,
         Body{}.u32(2).u16(1).u16(5).u32(1).u32(1).text("\xC3\x28").text("").bytes, "decoded"},
        {"hello text not UTF-8", 0x01,
         Body{}.u32(2).u16(1).u16(5).u32(1).u32(1).text("").text("\xFF").bytes, text},
        {"log empty", 0x6E, {}, early},
        {"log level 9", 0x6E, Body{}.u8(9).u64(0).text("x").bytes, "decoded"},
        {"text count past the end", 0x75, Body{}.u64(1).u32(1000).raw("abc", 3).bytes, early},
        {"text count near 4 GiB", 0x75, Body{}.u64(1).u32(0xFFFFFFFF).bytes, early},
        {"filter layout 21 bytes", 0x76, Body{}.u64(1).u32(0).u64(0).u8(0).bytes, trailing},
        {"heartbeat 11 bytes", 0x6D, Bytes(11, 0), early},
        {"stop with a byte", 0x0B, Bytes(1, 0), trailing},
        {"stop empty", 0x0B, {}, "decoded"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(error_text(c.code, c.body), c.result) << c.name;
    }
    auto active = decode_message(0x05, Body{}.u64(1).u8(2).bytes);
    ASSERT_TRUE(active.has_value());
    EXPECT_TRUE(std::get<SetActive>(*active).active);
    auto level = decode_message(0x6E, Body{}.u8(9).u64(0).text("x").bytes);
    ASSERT_TRUE(level.has_value());
    EXPECT_EQ(std::get<Log>(*level).level, 9);
}

// Every prefix of every message's body fails cleanly (never reads past its end), and no
// message decodes from a body one byte longer than its own.
TEST(PluginMessages, EveryCutOrLengthenedBodyIsRefused) {
    for (const PluginMessage& message : one_of_each()) {
        const Bytes body = body_of(message);
        const uint16_t code = message_code(message);
        SCOPED_TRACE(code);
        for (size_t cut = 0; cut < body.size(); ++cut) {
            Bytes prefix(body.begin(), body.begin() + cut);
            EXPECT_FALSE(decode_message(code, prefix).has_value()) << cut;
        }
        Bytes longer = body;
        longer.push_back(0);
        EXPECT_EQ(error_text(code, longer), "a message's trailing bytes is wrong");
    }
}

}  // namespace
}  // namespace tandra::plugin::protocol
