// One source a picture detector watches: read in object and array form, written in both forms.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "json/testing/record_test_support.h"
#include "model/automation/watch.h"

namespace tandra {
namespace {

using json::testing::expect_round_trips;
using json::testing::value_outcome;

TEST(Watch, RoleIsOptionalInBothForms) {
    const std::string source = R"("0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b")";
    const std::string ok_without_role = R"(ok {"source":)" + source + "}";
    const std::string ok_face = R"(ok {"source":)" + source + R"(,"role":"face"})";
    struct Case {
        std::string input;
        std::string outcome;
    };
    const Case cases[] = {
        {R"({"source": )" + source + "}", ok_without_role},
        {R"({"source": )" + source + R"(, "role": null})", ok_without_role},
        {R"({"role": "face", "source": )" + source + "}", ok_face},
        {R"({"source": )" + source + R"(, "role": 3})",
         "invalid type: integer `3`, expected a string"},
        {R"({"role": "face"})", "missing field `source`"},
        {R"({"source": null})", "invalid type: null, expected a formatted UUID string"},
        {R"({"source": "camera"})", "UUID parsing failed: invalid character: found `m` at 3"},
        {"[" + source + "]", ok_without_role},
        {"[" + source + R"(, "face"])", ok_face},
        {"[" + source + ", null]", ok_without_role},
        {"[]", "invalid length 0, expected struct Watch with 2 elements"},
        {"[" + source + R"(, "face", 1])", "invalid length 3, expected fewer elements in array"},
        {source, "invalid type: string " + source + ", expected struct Watch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(value_outcome<Watch>(c.input), c.outcome);
    }
}

TEST(Watch, RoundTripsThroughBothForms) {
    const Uuid source = *parse_uuid("0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b");
    expect_round_trips(Watch{source, "face"});
    expect_round_trips(Watch{source, std::nullopt});
    EXPECT_EQ(json::to_compact_text(*json::to_document(Watch{source, "face"})),
              R"({"role":"face","source":"0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b"})");
}

}  // namespace
}  // namespace tandra
