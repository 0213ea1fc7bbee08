#include "output/encoder_choice/card_path.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tandra::output {
namespace {

class AmfGpuVariable : public ::testing::Test {
  protected:
    void TearDown() override {
        ::unsetenv("TANDRA_AMF_GPU");
        set_card_input_state(CardInputState::None);
    }
};

TEST_F(AmfGpuVariable, TurnsTheCardsPathOffForVaapiAndAmfOnly) {
    struct Case {
        const char* value;  // null: unset
        bool wanted;
    };
    const Case cases[] = {
        {nullptr, true}, {"0", false},  {"no", false},   {"off", false}, {"false", false},
        {" OFF\t", false}, {"False", false}, {"2", true}, {"yes", true},  {"", true},
        {"1", true},     {"\xff", true}, {"o ff", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        if (c.value) {
            ::setenv("TANDRA_AMF_GPU", c.value, 1);
        } else {
            ::unsetenv("TANDRA_AMF_GPU");
        }
        EXPECT_EQ(card_path_wanted("h264_amf"), c.wanted);
        EXPECT_EQ(card_path_wanted("h264_vaapi"), c.wanted);
        EXPECT_FALSE(card_path_wanted("h264_nvenc"));
        EXPECT_FALSE(card_path_wanted("h264_qsv"));
        EXPECT_FALSE(card_path_wanted("h264_amf "));
        EXPECT_FALSE(card_path_wanted("H264_VAAPI"));
    }
}

TEST_F(AmfGpuVariable, TheCardInputStateAsksItOfEveryEncoder) {
    ::setenv("TANDRA_AMF_GPU", "off", 1);
    set_card_input_state(CardInputState::All);
    for (const char* name : {"h264_amf", "h264_nvenc", "h264_vaapi", "x264"}) {
        EXPECT_TRUE(card_path_wanted(name)) << name;
    }
    set_card_input_state(CardInputState::None);
    EXPECT_FALSE(card_path_wanted("h264_amf"));
}

TEST_F(AmfGpuVariable, ItsLogTextQuotesTheValue) {
    struct Case {
        const char* value;
        const char* text;
    };
    const Case cases[] = {
        {nullptr, "TANDRA_AMF_GPU unset"},
        {"\xff\xfe", "TANDRA_AMF_GPU unset"},
        {"0", "TANDRA_AMF_GPU=\"0\""},
        {"", "TANDRA_AMF_GPU=\"\""},
        {" a\"b\\c\n", "TANDRA_AMF_GPU=\" a\\\"b\\\\c\\n\""},
        {"\x01", "TANDRA_AMF_GPU=\"\\u{1}\""},
    };
    for (const Case& c : cases) {
        if (c.value) {
            ::setenv("TANDRA_AMF_GPU", c.value, 1);
        } else {
            ::unsetenv("TANDRA_AMF_GPU");
        }
        EXPECT_EQ(amf_gpu_setting_text(), c.text);
    }
}

TEST(ZeroCopySetting, ReadsTheVariablesWords) {
    struct Case {
        std::optional<std::string_view> value;
        ZeroCopySetting setting;
    };
    const Case cases[] = {
        {std::nullopt, ZeroCopySetting::Automatic}, {"", ZeroCopySetting::Automatic},
        {"auto", ZeroCopySetting::Automatic},       {"2", ZeroCopySetting::Automatic},
        {"0", ZeroCopySetting::Off},                {" FALSE ", ZeroCopySetting::Off},
        {"off", ZeroCopySetting::Off},              {"Copy", ZeroCopySetting::Off},
        {"1", ZeroCopySetting::Forced},             {"true", ZeroCopySetting::Forced},
        {"YES", ZeroCopySetting::Forced},           {"\tforce\n", ZeroCopySetting::Forced},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? std::string(*c.value) : "(unset)");
        EXPECT_EQ(zero_copy_setting_of(c.value), c.setting);
    }
}

TEST(ZeroCopySetting, TheGlBackEndHandsNoPicturesToTheEncoder) {
    const std::string gl =
        "the renderer draws with OpenGL, whose pictures can't be handed to VA-API without a copy";
    EXPECT_EQ(zero_copy_refusal(ZeroCopySetting::Automatic, "h264_vaapi"), gl);
    EXPECT_EQ(zero_copy_refusal(ZeroCopySetting::Forced, "h264_vaapi"), gl);
    EXPECT_EQ(zero_copy_refusal(ZeroCopySetting::Off, "h264_vaapi"),
              "TANDRA_VAAPI_ZERO_COPY=0 asks for it");
    EXPECT_EQ(zero_copy_refusal(ZeroCopySetting::Off, "h264_nvenc"),
              "TANDRA_VAAPI_ZERO_COPY=0 asks for it");
    EXPECT_EQ(zero_copy_refusal(ZeroCopySetting::Automatic, "h264_nvenc"),
              "h264_nvenc takes no VA-API surfaces");
}

}  // namespace
}  // namespace tandra::output
