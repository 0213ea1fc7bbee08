#include <gtest/gtest.h>

#include "json/text_reader.h"
#include "output/x264/x264_options_json.h"

namespace tandra {
namespace {

// The options a request carries, read from the request's value tree.
Result<X264Options> options_of(std::string_view request) {
    auto value = json::parse_json_value(request);
    EXPECT_TRUE(value.has_value()) << request;
    return read_x264_options(value->find("x264"));
}

// The same from the member's own text.
Result<X264Options> options_of_text(std::string_view request) {
    const std::string_view head = R"({"x264": )";
    if (!request.starts_with(head)) {
        return X264Options{};
    }
    request.remove_prefix(head.size());
    request.remove_suffix(1);
    return read_x264_options_text(request);
}

TEST(X264OptionsJson, RequestsCarryTheOptionsInTheirForms) {
    X264Options full;
    full.preset = "fast";
    full.tune = "film";
    full.profile = "high";
    full.rate_control = X264RateControl::crf;
    full.crf = 20.5f;
    full.max_kbps = 8000;
    full.buffer_kbits = 9000;
    full.bframes = 2;
    full.keyint = 60;
    X264Options vbr;
    vbr.rate_control = X264RateControl::vbr;
    X264Options crf_only;
    crf_only.crf = 18.0f;
    X264Options preset_only;
    preset_only.preset = "slow";
    struct Case {
        std::string request;
        X264Options options;
    };
    const std::vector<Case> cases = {
        {R"({})", X264Options{}},
        {R"({"x264": null})", X264Options{}},
        {R"({"x264": {}})", X264Options{}},
        {R"({"x264": {"preset": "fast", "tune": "film", "profile": "high", "rate_control": "crf",
                      "crf": 20.5, "max_kbps": 8000, "buffer_kbits": 9000, "bframes": 2,
                      "keyint": 60, "threads": 4}})",
         full},
        {R"({"x264": ["fast", "film", "high", "crf", 20.5, 8000, 9000, 2, 60]})", full},
        {R"({"x264": {"rate_control": {"vbr": null}}})", vbr},
        {R"({"x264": {"crf": 18, "preset": null}})", crf_only},
        {R"({"x264": ["slow"]})", preset_only},
    };
    for (const auto& c : cases) {
        for (const auto& read : {options_of(c.request), options_of_text(c.request)}) {
            ASSERT_TRUE(read.has_value()) << c.request << ": " << read.error().message;
            EXPECT_EQ(*read, c.options) << c.request;
        }
    }
}

TEST(X264OptionsJson, ReadingErrorsSayTheyAreTheSettings) {
    for (const std::string_view request : {
             R"({"x264": {"max_kbps": 6000.0}})",
             R"({"x264": {"max_kbps": -1}})",
             R"({"x264": {"keyint": 4294967296}})",
             R"({"x264": {"rate_control": "abr"}})",
             R"({"x264": {"rate_control": null}})",
             R"({"x264": {"preset": "fast", "preset": "slow"}})",
             R"({"x264": [null, null, null, "cbr", null, null, null, null, null, null]})",
             R"({"x264": "fast"})",
             R"({"x264": 3})",
         }) {
        const bool twice = request.find("\"preset\": \"slow\"") != std::string_view::npos;
        std::vector<Result<X264Options>> reads = {options_of_text(request)};
        if (!twice) {
            reads.push_back(options_of(request));
        }
        for (const auto& read : reads) {
            ASSERT_FALSE(read.has_value()) << request;
            EXPECT_TRUE(read.error().message.starts_with("x264 settings: "))
                << read.error().message;
            EXPECT_GT(read.error().message.size(), std::string_view("x264 settings: ").size());
        }
    }
}

}  // namespace
}  // namespace tandra
