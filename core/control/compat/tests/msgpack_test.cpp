// MessagePack of the version 5 object model: what the reader refuses and why, the shortest forms
// the writer chooses, and both directions against an independent MessagePack implementation.

#include "control/compat/msgpack.h"

#include <gtest/gtest.h>

#include "base/hex_bytes.h"
#include "control/compat/tests/peer_process.h"
#include "json/text_reader.h"
#include "json/write.h"

namespace tandra::control::compat {
namespace {

std::vector<uint8_t> bytes_of(std::string_view hex) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        out.push_back(static_cast<uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    }
    return out;
}

std::string decoded(const std::vector<uint8_t>& bytes) {
    auto value = msgpack_decode(bytes);
    return value ? json::to_compact_text(*value) : "error: " + value.error();
}

std::string nested_arrays(size_t depth, std::string_view inner) {
    std::string out;
    for (size_t i = 0; i < depth; ++i) {
        out += "91";
    }
    return out + std::string(inner);
}

std::string hex_text(const std::string& text) {
    return hex_lower(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

TEST(MessagePack, TheReaderKeepsToTheObjectModelAndSaysWhatItRefuses) {
    const struct {
        std::string hex;
        std::string read;
    } cases[] = {
        {"c0", "null"},
        {"91c0", "[null]"},
        {"c0c0", "error: trailing MessagePack data"},
        {"", "error: truncated MessagePack"},
        {nested_arrays(64, "c0"), std::string(64, '[') + "null" + std::string(64, ']')},
        {nested_arrays(65, "c0"), "error: MessagePack nesting exceeds 64"},
        {nested_arrays(64, "90"), std::string(65, '[') + std::string(65, ']')},
        {"d005", "5"},
        {"d0ff", "-1"},
        {"cfffffffffffffffff", "18446744073709551615"},
        {"d1ff7f", "-129"},
        {"ca3f800000", "1.0"},
        {"cb7ff8000000000000", "error: nonfinite MessagePack number"},
        {"ca7f800000", "error: nonfinite MessagePack number"},
        {"8101c0", "error: map keys must be strings"},
        {"82a161c0a161c3", "error: duplicate map key"},
        {"82a162c2a161c3", R"({"a":true,"b":false})"},
        {"c4", "error: MessagePack type outside the v5 object model"},
        {"c1", "error: MessagePack type outside the v5 object model"},
        {"d401ff", "error: MessagePack type outside the v5 object model"},
        {"a5616263", "error: invalid MessagePack length"},
        {"d9", "error: truncated MessagePack"},
        {"dc00056162", "error: invalid MessagePack length"},
        // A 5-byte frame that claims four thousand million members asks for nothing.
        {"dfffffffff", "error: invalid MessagePack length"},
        {"a2fffe", "error: invalid UTF-8"},
        {"a3eda080", "error: invalid UTF-8"},
        {"a3e282ac", "\"\u20ac\""},
    };
    for (const auto& one : cases) {
        EXPECT_EQ(decoded(bytes_of(one.hex)), one.read) << one.hex;
    }
}

TEST(MessagePack, TheWriterChoosesTheShortestFormAndWritesDoublesWhole) {
    const struct {
        json::Value value;
        std::string hex;
    } cases[] = {
        {json::Value(uint64_t{127}), "7f"},
        {json::Value(uint64_t{128}), "cc80"},
        {json::Value(uint64_t{65536}), "ce00010000"},
        {json::Value(int64_t{-32}), "e0"},
        {json::Value(int64_t{-33}), "d0df"},
        {json::Value(int64_t{-40000}), "d2ffff63c0"},
        {json::Value(1.5), "cb3ff8000000000000"},
        {json::Value(1.0), "cb3ff0000000000000"},
        {json::Value(std::string(31, 'x')), "bf" + hex_text(std::string(31, 'x'))},
        {json::Value(std::string(32, 'x')), "d920" + hex_text(std::string(32, 'x'))},
        {json::Value(json::Object{{"b", 1}, {"a", 2}}), "82a16102a16201"},
    };
    for (const auto& one : cases) {
        EXPECT_EQ(hex_lower(msgpack_encode(one.value)), one.hex) << json::to_compact_text(one.value);
    }
}

TEST(MessagePack, AnIndependentImplementationReadsWhatWeWriteAndWeReadWhatItWrites) {
    const char* messages[] = {
        R"({"d":{"authentication":"W9C7NVmerPX51e7i9FKYqUWhC3AHNYLlEhkHOq1yktQ=","eventSubscriptions":4095,"rpcVersion":1},"op":1})",
        R"({"d":{"requestData":null,"requestId":"\u00e9t\u00e9 \ud83c\udfa5","requestType":"GetVersion"},"op":6})",
        R"({"d":{"numbers":[0,127,128,255,256,65535,65536,4294967295,4294967296,-1,-32,-33,-128,-129,-32768,-32769,-2147483648,-2147483649,0.5,-2.25],"text":")"
        "................................................................................................................................................................................................................................................................"
        R"("},"op":8})",
    };
    for (const char* text : messages) {
        const json::Value value = json::parse_json_value(text).value();
        const std::string ours = hex_lower(msgpack_encode(value));
        EXPECT_EQ(run_peer("msgpack_peer.py", "unpack " + ours), json::to_compact_text(value) + "\n");
        std::string theirs = run_peer("msgpack_peer.py", "pack " + quoted(text));
        ASSERT_FALSE(theirs.empty());
        theirs.pop_back();
        EXPECT_EQ(decoded(bytes_of(theirs)), json::to_compact_text(value)) << theirs;
    }
}

}  // namespace
}  // namespace tandra::control::compat
