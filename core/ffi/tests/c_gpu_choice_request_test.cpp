// The card-choice request through the C interface without a renderer: refusals that change
// nothing, a choice held for the renderer made next, and the retry that forgets the stalled
// encoders.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "output/encoder_memory/encoder_memory_file.h"
#include "output/encoder_memory/encoder_skips.h"
#include "gpu/cards/gpu_choice.h"
#include "tests/c_interface_support.h"

namespace tandra {
namespace {

using namespace ffi_testing;

std::string request(const char* text) {
    return take(core_gpu_choice_request(nullptr, text));
}

class CardChoiceRequest : public testing::Test {
  protected:
    void TearDown() override { gpu::set_gpu_choice({}); }
};

TEST_F(CardChoiceRequest, ARefusedRequestSaysWhyAndChangesNothing) {
    const gpu::GpuChoice held{gpu::AdapterId{"Radeon RX 7600", 0x1002, 0x7480, "03:00.0", {}},
                              gpu::EncodeSoftware{}};
    gpu::set_gpu_choice(held);
    struct Case {
        const char* text;
        const char* answer;
    };
    const Case cases[] = {
        {nullptr, R"({"error":"the choice isn't JSON"})"},
        {"", R"({"error":"the choice isn't JSON"})"},
        {"{\"draw\":\"auto\"", R"({"error":"the choice isn't JSON"})"},
        {"{\"draw\":\"\xff\"}", R"({"error":"the choice isn't JSON"})"},
        {R"({"draw":"software"})", R"({"error":"draw: \"auto\" or a card, not \"software\""})"},
        {R"({"draw":"auto","encode":5})",
         R"({"error":"encode: \"auto\", \"software\" or a card, not 5"})"},
        {R"({"draw":{"vendor":4318,"name":"  "}})",
         R"({"error":"draw: a card needs its name, PCI slot or LUID"})"},
        {R"({"encode":{"pci":"01:00.0"}})", R"({"error":"encode: missing field `name`"})"},
        // Not an object: no choice at all.
        {R"([{"draw":"auto"}])", R"({"error":"invalid type: sequence, expected a map"})"},
        {R"("auto")", R"({"error":"invalid type: string \"auto\", expected a map"})"},
        {"7", R"({"error":"invalid type: integer `7`, expected a map"})"},
        {"null", R"({"error":"invalid type: null, expected a map"})"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(request(c.text), c.answer) << (c.text ? c.text : "(null)");
        EXPECT_EQ(gpu::gpu_choice(), held) << (c.text ? c.text : "(null)");
    }
}

TEST_F(CardChoiceRequest, WithoutARendererTheChoiceIsHeldForTheNextOne) {
    const char* at_start = R"({"draw_applies":"at_start","encode_applies":"next_encode"})";
    EXPECT_EQ(request(R"({"draw":{"name":"Radeon RX 7600","pci":"0000:03:00.0"},"encode":"x264"})"),
              at_start);
    const gpu::AdapterId radeon{"Radeon RX 7600", 0, 0, "03:00.0", {}};
    EXPECT_EQ(gpu::gpu_choice(), (gpu::GpuChoice{radeon, gpu::EncodeSoftware{}}));

    // An absent or null member, and a retry that is not true, leave that side as it is.
    EXPECT_EQ(request(R"({"encode":{"name":"Intel Arc A380","vendor":32902}})"), at_start);
    EXPECT_EQ(request(R"({"draw":null,"retry_encoders":false})"), at_start);
    EXPECT_EQ(gpu::gpu_choice(),
              (gpu::GpuChoice{radeon, gpu::AdapterId{"Intel Arc A380", 0x8086, 0, {}, {}}}));

    EXPECT_EQ(request(R"({"draw":"auto","encode":"software"})"), at_start);
    EXPECT_EQ(gpu::gpu_choice(), (gpu::GpuChoice{std::nullopt, gpu::EncodeSoftware{}}));
}

// The memory file of the test's own, and the skip list the encoder chooser reads.
class EncoderRetry : public testing::Test {
  protected:
    void SetUp() override {
        memory_ = scratch_.path() / "hardware-encoders.json";
        setenv("TANDRA_ENCODER_MEMORY", memory_.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("TANDRA_ENCODER_MEMORY");
        encoder_skip_list().replace({});
    }
    static Stalled stall(std::string encoder, std::string card) {
        return Stalled{std::move(encoder), std::move(card), "01:00.0", "550.1", "no packets", 1};
    }

    ScratchFolder scratch_;
    std::filesystem::path memory_;
};

TEST_F(EncoderRetry, TheStalledEncodersAreForgottenAndSaidOnce) {
    ASSERT_TRUE(encoder_memory_write(
        memory_, {stall("h264_nvenc", "NVIDIA GeForce RTX 3060"), stall("h264_qsv", "Intel")}));
    encoder_skip_list().replace({"h264_nvenc"});
    testing::internal::CaptureStderr();
    const std::string first = request(R"({"retry_encoders":true})");
    encoder_skip_list().replace({"h264_qsv"});
    const std::string second = request(R"({"retry_encoders":true,"draw":"software"})");
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(first, R"({"retried":2})");
    EXPECT_EQ(second, R"({"retried":0})") << "a retry is no card choice";
    EXPECT_TRUE(encoder_memory_read(memory_).stalled.empty());
    EXPECT_TRUE(encoder_skip_list().current().empty()) << "cleared with nothing forgotten too";
    EXPECT_EQ(log,
              "[gpu] trying the graphics card's encoder again on the next Go Live (forgot 2)\n");
}

TEST_F(EncoderRetry, AMemoryThatCannotBeWrittenIsNoRetry) {
    const std::vector<Stalled> stalled = {stall("h264_nvenc", "NVIDIA GeForce RTX 3060")};
    ASSERT_TRUE(encoder_memory_write(memory_, stalled));
    // The file beside it that the write goes through is a folder with something in it.
    std::filesystem::path beside = memory_;
    beside.replace_extension("json.tmp");
    std::filesystem::create_directories(beside / "held");
    encoder_skip_list().replace({"h264_nvenc"});
    const std::string answer = request(R"({"retry_encoders":true})");
    EXPECT_EQ(answer.rfind(R"({"error":"the stalled encoders couldn't be forgotten: )", 0), 0u)
        << answer;
    EXPECT_EQ(encoder_memory_read(memory_).stalled, stalled);
    EXPECT_EQ(encoder_skip_list().current(), std::vector<std::string>{"h264_nvenc"});
}

}  // namespace
}  // namespace tandra
