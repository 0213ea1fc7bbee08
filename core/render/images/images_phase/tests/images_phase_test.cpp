#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gpu/tests/gpu_testing.h"
#include "gpu/transfer.h"
#include "model/records/values/name.h"
#include "model/records/values/property_value.h"
#include "render/card/shaders/bindings.h"
#include "render/card/shaders/builtin_pipelines.h"
#include "render/card/shaders/full_screen_pass.h"
#include "render/images/images_phase/images_phase.h"

namespace tandra::render {
namespace {

using gpu::testing::shared_device;

const std::vector<uint8_t> first{10, 20, 30, 255, 40, 50, 60, 255};
const std::vector<uint8_t> second{200, 0, 0, 255, 0, 200, 100, 255};

// A fake reader that finds two frames in every file it is asked about.
struct TwoFrameReads final : AnimationReads {
    std::vector<std::string> asked;
    std::vector<std::pair<std::string, AnimationResult>> answers;
    void ask(const std::string& path) override {
        asked.push_back(path);
        answers.emplace_back(path, AnimationFrames{{first, second}, {100, 100}, 2, 1});
    }
    std::vector<std::pair<std::string, AnimationResult>> take_answers() override {
        return std::exchange(answers, {});
    }
};

// The still drawn through the B, G, R, X pass and read back in RGBA order.
std::vector<uint8_t> shown(gpu::Device& device, const PictureTexture& still) {
    static const BuiltinPipelines pipelines = std::move(*make_builtin_pipelines(device));
    auto group = create_texture_group(device, pipelines.tex.get(), still.texture->view.get(),
                                      pipelines.linear.get());
    auto target = gpu::create_texture(device, "probe", still.width, still.height,
                                      WGPUTextureFormat_RGBA8Unorm,
                                      WGPUTextureUsage_RenderAttachment | WGPUTextureUsage_CopySrc);
    const WGPUBindGroup groups[] = {group->get()};
    EXPECT_TRUE(draw_full_screen(device, pipelines.fs_bgrx.get(), groups, target->get()));
    auto read = gpu::read_texture(device, target->get());
    std::vector<uint8_t> rgba = read ? read->bytes : std::vector<uint8_t>{};
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        std::swap(rgba[i], rgba[i + 2]);
    }
    return rgba;
}

TEST(ImagesPhase, AnImageSourceInViewIsReadOnTheFrameAndItsAnimationPlaysWhileOnAir) {
    gpu::Device& device = shared_device();
    GpuHealth health{[](std::string_view) {}};
    TextureLimits limits;
    auto layout = std::move(*create_texture_group_layout(device));
    auto sampler = std::move(*create_linear_sampler(device));
    PictureCard card{device, health, limits, {layout.get(), sampler.get()}};

    ModelState model = new_collection(1920, 1080, 30, "Scene");
    Transition wipe;
    wipe.kind = transition_kinds::LumaWipe{wipe_patterns::Image{"wipe.png"}, 0, false};
    model.transition = wipe;
    const Uuid image{{7}};
    Source source;
    source.id = image;
    source.name = *parse_name("Spinner");
    source.type_id = "tandra.image";
    source.props.values.insert_or_assign("file", Value(PropertyPath{"spin.png"}));
    model.sources.insert_or_assign(image, std::make_shared<const Source>(std::move(source)));

    bool in_view = true;
    PictureSources sources;
    sources.in_view = [&](const Uuid& id) { return in_view && id == image; };
    sources.pick_image_file = [](const Source& s) -> std::optional<std::string> {
        const auto* file = property_if<ValueKind::path>(s.props, "file");
        return file ? std::optional(file->text) : std::nullopt;
    };

    std::vector<std::string> lines;
    PictureLoadPorts ports;
    ports.read_on_frame = [](const std::string&, uint32_t) {
        return std::optional(ReadPicture{{first, 2, 1, true}, {}});
    };
    ports.say = [&](std::string_view line) { lines.emplace_back(line); };
    TwoFrameReads reads;
    ImagesPhase phase;
    phase.loading.picture_budget = uint64_t{1} << 30;

    auto frame = [&](int64_t at) {
        return prepare_frame_pictures(card, phase, model, sources,
                                      {at, StillClock::time_point{}, false, {}}, ports, reads);
    };
    const PictureWants wants = frame(1000);
    EXPECT_EQ(wants.image_files_on_air, (PathSet{"spin.png"}));
    EXPECT_EQ(wants.read_ahead, (PathSet{"wipe.png"}));  // the collection's wipe, read ahead
    ASSERT_TRUE(phase.stores.stills.contains("spin.png"));
    EXPECT_EQ(reads.asked, std::vector<std::string>{"spin.png"});

    frame(1050);  // the animation arrives and shows its first frame
    EXPECT_EQ(lines, std::vector<std::string>{"picture: \"spin.png\" is animated: 2 frames, 0.20 "
                                              "s a loop, 2x1; it plays while it's on air\n"});
    EXPECT_EQ(shown(device, *phase.stores.stills.at("spin.png")), first);
    frame(1150);
    EXPECT_EQ(shown(device, *phase.stores.stills.at("spin.png")), second);

    in_view = false;  // off air the clock stands still
    frame(1250);
    frame(60'000);
    EXPECT_EQ(shown(device, *phase.stores.stills.at("spin.png")), second);
    EXPECT_EQ(reads.asked, std::vector<std::string>{"spin.png"});  // asked once
}

}  // namespace
}  // namespace tandra::render
