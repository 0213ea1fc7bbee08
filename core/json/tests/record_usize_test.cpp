// Counts and positions read as "usize": the member's own range, the one name in every message.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "json/record_usize.h"
#include "record_samples.h"

namespace record_samples {
namespace {

struct Position {
    uint32_t index = 0;
    std::optional<uint64_t> at;
    friend bool operator==(const Position&, const Position&) = default;
};
constexpr auto describe(json::As<Position>) {
    using P = Position;
    return json::record("Position",
                        json::required("index", &P::index).with_codec<json::Usize<uint32_t>>(),
                        json::optional_defaulted("at", &P::at)
                            .with_codec<json::OptionalCodec<uint64_t, json::Usize<uint64_t>>>());
}

TEST(RecordUsize, PositionsRefuseWhatIsNotACountInTheirOwnWords) {
    static const Case cases[] = {
        {R"({"index":3})", R"(ok {"index":3,"at":null})"},
        {R"({"index":4294967295,"at":18446744073709551615})",
         R"(ok {"index":4294967295,"at":18446744073709551615})"},
        {R"({"index":0,"at":null})", R"(ok {"index":0,"at":null})"},
        {R"({"index":-1})", "invalid value: integer `-1`, expected usize at line 1 column 11"},
        {R"({"index":4294967296})",
         "invalid value: integer `4294967296`, expected usize at line 1 column 19"},
        {R"({"index":1.0})",
         "invalid type: floating point `1.0`, expected usize at line 1 column 12"},
        {R"({"index":"3"})", "invalid type: string \"3\", expected usize at line 1 column 12"},
        {R"({"index":null})", "invalid type: null, expected usize at line 1 column 13"},
        {R"({"index":1,"at":-5})",
         "invalid value: integer `-5`, expected usize at line 1 column 18"},
    };
    expect_cases<Position>(cases);
}

}  // namespace
}  // namespace record_samples
