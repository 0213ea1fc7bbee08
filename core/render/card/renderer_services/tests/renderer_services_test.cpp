#include <gtest/gtest.h>

#include "render/card/renderer_services/renderer_services.h"

namespace tandra::render {
namespace {

TEST(RendererServices, ALiveSourceIsNamedByItsInput) {
    struct Case {
        std::optional<InputDescription> input;
        std::optional<std::string> label;
    };
    const Case cases[] = {
        {InputDescription{"Front camera", "video0", std::nullopt}, "Front camera"},
        {InputDescription{"Front camera", "video0", "1080p"}, "Front camera (1080p)"},
        {InputDescription{"   ", "USB Capture", "4K"}, "USB Capture (4K)"},
        {InputDescription{"", "USB Capture", std::nullopt}, "USB Capture"},
        {std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(live_source_label(c.input), c.label);
    }
}

TEST(RendererServices, AnImagePictureIsMadeReadyByTheFirstStepThatApplies) {
    struct Case {
        const char* name;
        std::string type;
        std::optional<std::string> file;
        bool still, pushed, upload;
        ImagePictureStep step;
    };
    const Case cases[] = {
        {"another kind", "tandra.text", "a.png", false, false, false, ImagePictureStep::nothing},
        {"a type that only begins with it", "tandra.image2", "a.png", false, false, false,
         ImagePictureStep::nothing},
        {"a prefix of it", "tandra.imag", "a.png", false, false, false, ImagePictureStep::nothing},
        {"no file", "tandra.image", std::nullopt, false, false, false, ImagePictureStep::nothing},
        {"already there: decoded once", "tandra.image", "a.png", true, true, true,
         ImagePictureStep::nothing},
        {"a pushed still", "tandra.image", "a.png", false, true, true,
         ImagePictureStep::install_pushed},
        {"an upload waiting", "tandra.image", "a.png", false, false, true,
         ImagePictureStep::finish_upload},
        {"read now", "tandra.image", "a.png", false, false, false, ImagePictureStep::decode_now},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(image_picture_step(c.type, c.file, c.still, c.pushed, c.upload), c.step)
            << c.name;
    }
}

}  // namespace
}  // namespace tandra::render
