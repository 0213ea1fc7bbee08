#include "control/proto/noise.h"

#include <gtest/gtest.h>

#include <cctype>

#include "base/hex_bytes.h"

namespace tandra::control {
namespace {

// Two ends of one established link: what `studio` seals, `client` opens, and back.
struct LinkEnds {
    NoiseSession studio;
    NoiseSession client;
};

LinkEnds link_ends() {
    LinkEnds ends;
    ends.studio.send.key.fill(1);
    ends.studio.receive.key.fill(2);
    ends.client.send = ends.studio.receive;
    ends.client.receive = ends.studio.send;
    return ends;
}

std::vector<uint8_t> pattern(size_t size) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    }
    return bytes;
}

std::vector<uint8_t> open_all(NoiseSession& session,
                              const std::vector<std::vector<uint8_t>>& frames) {
    for (size_t i = 0; i < frames.size(); ++i) {
        auto opened = session_open_frame(session, frames[i]);
        EXPECT_TRUE(opened) << i;
        if (!opened) {
            return {};
        }
        if (auto* message = std::get_if<std::vector<uint8_t>>(&*opened)) {
            EXPECT_EQ(i + 1, frames.size()) << "complete before its last frame";
            return *message;
        }
    }
    ADD_FAILURE() << "never complete";
    return {};
}

TEST(NoiseFrames, MessagesCutIntoFramesOfTheirSizes) {
    struct Case {
        size_t message;
        std::vector<size_t> frames;
    };
    for (const Case& c : std::vector<Case>{
             {0, {17}},
             {1, {18}},
             {65518, {65535}},
             {65519, {65535, 18}},
             {2 * 65518 + 5, {65535, 65535, 22}},
         }) {
        LinkEnds ends = link_ends();
        const std::vector<uint8_t> message = pattern(c.message);
        const auto frames = session_seal_message(ends.studio, message);
        ASSERT_TRUE(frames);
        std::vector<size_t> sizes;
        for (const auto& frame : *frames) {
            sizes.push_back(frame.size());
        }
        EXPECT_EQ(sizes, c.frames) << c.message;
        EXPECT_EQ(ends.studio.send.nonce, c.frames.size());
        EXPECT_EQ(open_all(ends.client, *frames), message) << c.message;
    }
}

TEST(NoiseFrames, FlagsMarkEveryFrameButTheLast) {
    LinkEnds ends = link_ends();
    const auto frames = session_seal_message(ends.studio, pattern(65519));
    ASSERT_EQ(frames->size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const auto plain = chacha_poly_open(ends.client.receive.key, i, {}, (*frames)[i]);
        ASSERT_TRUE(plain);
        EXPECT_EQ((*plain)[0], i == 0 ? 1 : 0);
    }
}

TEST(NoiseFrames, SixteenMebibytesSealAndOneByteMoreIsTooLarge) {
    LinkEnds ends = link_ends();
    EXPECT_TRUE(session_seal_message(ends.studio, std::vector<uint8_t>(max_message_size)));
    const uint64_t nonce = ends.studio.send.nonce;
    const auto refused = session_seal_message(ends.studio, std::vector<uint8_t>(max_message_size + 1));
    ASSERT_FALSE(refused);
    EXPECT_EQ(remote_proto_error_text(refused.error()), "a message is too large");
    EXPECT_EQ(ends.studio.send.nonce, nonce) << "nothing is encrypted";
}

TEST(NoiseFrames, BadFramesLeaveTheNonceAndTheNextFrameStillOpens) {
    LinkEnds ends = link_ends();
    const auto good = session_seal_message(ends.client, pattern(10));
    std::vector<uint8_t> tampered = (*good)[0];
    tampered[3] ^= 0x40;
    for (const std::vector<uint8_t>& bad :
         {std::vector<uint8_t>(16), std::vector<uint8_t>(65536), tampered}) {
        const auto opened = session_open_frame(ends.studio, bad);
        ASSERT_FALSE(opened) << bad.size();
        EXPECT_EQ(remote_proto_error_text(opened.error()), "a message didn't decrypt");
        EXPECT_EQ(ends.studio.receive.nonce, 0u);
    }
    EXPECT_EQ(open_all(ends.studio, *good), pattern(10));
}

TEST(NoiseFrames, AFlagOtherThanZeroOrOneIsMalformed) {
    LinkEnds ends = link_ends();
    const std::vector<uint8_t> plain{2, 'x'};
    const auto opened = session_open_frame(
        ends.studio, chacha_poly_seal(ends.client.send.key, 0, {}, plain));
    ASSERT_FALSE(opened);
    EXPECT_EQ(remote_proto_error_text(opened.error()), "malformed: frame flag");
}

TEST(NoiseFrames, AReassemblyOverSixteenMebibytesIsDroppedAndTheNextMessageStartsFresh) {
    LinkEnds ends = link_ends();
    std::vector<uint8_t> plain(max_frame_data + 1, 9);
    plain[0] = 1;
    const size_t full = max_message_size / max_frame_data;  // frames that still fit
    for (size_t i = 0; i < full; ++i) {
        auto opened = session_open_frame(
            ends.studio, chacha_poly_seal(ends.client.send.key, ends.client.send.nonce++, {}, plain));
        ASSERT_TRUE(opened) << i;
        ASSERT_TRUE(std::holds_alternative<MessageIncomplete>(*opened));
    }
    auto over = session_open_frame(
        ends.studio, chacha_poly_seal(ends.client.send.key, ends.client.send.nonce++, {}, plain));
    ASSERT_FALSE(over);
    EXPECT_EQ(remote_proto_error_text(over.error()), "a message is too large");
    EXPECT_EQ(open_all(ends.studio, *session_seal_message(ends.client, pattern(5))), pattern(5));
}

TEST(NoiseOpening, ReadsObjectsAndArrays) {
    struct Case {
        std::string text;
        Opening opening;
    };
    for (const Case& c : std::vector<Case>{
             {R"({"v":1,"mode":"pair","client":"phone"})", {1, OpeningMode::pair, "phone"}},
             {R"( {"mode":"paired","v":4294967295} )", {4294967295u, OpeningMode::paired, ""}},
             {R"({"v":2,"x":[1,{"y":null}],"mode":"pair"})", {2, OpeningMode::pair, ""}},
             {R"([3,"paired"])", {3, OpeningMode::paired, ""}},
             {R"([3,"pair","tablet"])", {3, OpeningMode::pair, "tablet"}},
         }) {
        const auto read = read_opening(c.text);
        ASSERT_TRUE(read) << c.text << ": " << remote_proto_error_text(read.error());
        EXPECT_EQ(*read, c.opening) << c.text;
    }
}

TEST(NoiseOpening, RefusesWhatIsNotAnOpening) {
    for (const char* text : {
             R"({"v":1,"mode":"Pair"})",
             R"({"v":1})",
             R"({"mode":"pair"})",
             R"({"v":1,"v":1,"mode":"pair"})",
             R"({"v":1,"mode":"pair","mode":"pair"})",
             R"({"v":-1,"mode":"pair"})",
             R"({"v":4294967296,"mode":"pair"})",
             R"({"v":1.5,"mode":"pair"})",
             R"({"v":1,"mode":"pair","client":7})",
             R"({"v":1,"mode":"pair"} x)",
             R"([1])",
             R"([1,"pair","c",4])",
             R"("pair")",
             "",
         }) {
        const auto read = read_opening(text);
        ASSERT_FALSE(read) << text;
        EXPECT_EQ(read.error().kind, RemoteProtoError::Kind::malformed) << text;
    }
    EXPECT_EQ(remote_proto_error_text(read_opening(R"({"v":1})").error()),
              "malformed: missing field `mode` at line 1 column 7");
}

TEST(NoiseOpening, AFirstMessageThatIsNoHandshakeFailsIt) {
    const NoiseKeypair studio = generate_noise_keypair();
    for (const size_t size : {size_t{0}, size_t{95}, size_t{200}, size_t{65536}}) {
        const auto accepted = accept_opening(studio.private_key, std::vector<uint8_t>(size, 7));
        ASSERT_FALSE(accepted) << size;
        EXPECT_EQ(accepted.error().kind, RemoteProtoError::Kind::handshake) << size;
        EXPECT_TRUE(remote_proto_error_text(accepted.error())
                        .starts_with("the secure handshake failed ("));
    }
}

TEST(NoiseKeyFile, WrittenCompactlyAndReadBack) {
    const NoiseKeypair pair = generate_noise_keypair();
    EXPECT_EQ(pair.public_key, x25519_public(pair.private_key));
    const std::string text = noise_keypair_to_json(pair);
    EXPECT_EQ(text, R"({"private":")" + hex_lower(pair.private_key) + R"(","public":")" +
                        hex_lower(pair.public_key) + R"("})");
    EXPECT_EQ(noise_keypair_from_json(text), pair);

    const auto upper = [](std::string hex) {
        for (char& c : hex) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        return hex;
    };
    EXPECT_EQ(noise_keypair_from_json(R"({ "public": ")" + upper(hex_lower(pair.public_key)) +
                                      R"(", "private": ")" + upper(hex_lower(pair.private_key)) +
                                      R"(" })"),
              pair);
}

TEST(NoiseKeyFile, RefusesKeysThatAreNotWhole) {
    const std::string key(64, '1');
    for (const std::string& text : {
             std::string("{\"private\":\"") + key.substr(1) + "\",\"public\":\"" + key + "\"}",
             std::string("{\"private\":\"") + key + "\"}",
             std::string("{\"private\":\"") + key + "\",\"public\":1}",
             std::string("[\"") + key + "\",\"" + key + "\"]",
             std::string("not json"),
         }) {
        EXPECT_FALSE(noise_keypair_from_json(text)) << text;
    }
}

}  // namespace
}  // namespace tandra::control
