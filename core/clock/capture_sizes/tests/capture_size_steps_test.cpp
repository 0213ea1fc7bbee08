#include "clock/capture_sizes/capture_size_steps.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace tandra::clock {
namespace {

using namespace std::chrono_literals;
using Time = std::chrono::steady_clock::time_point;

Uuid id_of(uint8_t n) {
    Uuid id{};
    id.bytes[15] = n;
    return id;
}

struct SentEdit {
    Uuid id;
    std::optional<CaptureSize> size;
    std::string label;
    friend bool operator==(const SentEdit&, const SentEdit&) = default;
};

// A collection whose edits are applied before the next frame, as the model thread would.
class FakeCollection : public CaptureSizeCollection {
  public:
    void add(uint8_t n, std::string type, std::string name, std::vector<CropPx> crops = {}) {
        Source source;
        source.id = id_of(n);
        source.type_id = std::move(type);
        source.name = *parse_name(name);
        sources[source.id] = source;
        crop_lists[source.id] = std::move(crops);
    }
    const Source* source(const Uuid& id) const override {
        auto found = sources.find(id);
        return found == sources.end() ? nullptr : &found->second;
    }
    std::vector<CropPx> crops(const Uuid& id) const override { return crop_lists.at(id); }
    void send_layout_size(const Uuid& id, std::optional<CaptureSize> size,
                          std::string_view label) override {
        sent.push_back({id, size, std::string(label)});
        PropertyMap& props = sources.at(id).props.values;
        if (size) {
            props.insert_or_assign(
                "layout_size", Value{PropertyText{format_size_text(size->width, size->height)}});
        } else {
            props.erase("layout_size");
        }
    }

    std::map<Uuid, Source> sources;
    std::map<Uuid, std::vector<CropPx>> crop_lists;
    std::vector<SentEdit> sent;
};

struct Steps {
    CaptureSizeMemory memory;
    FakeCollection collection;
    std::vector<std::string> lines;
    std::function<void(std::string_view)> log = [this](std::string_view l) {
        lines.emplace_back(l);
    };
    Time start{};

    void frame(std::chrono::milliseconds at, std::vector<CapturePicture> captures,
               uint64_t generation = 1) {
        keep_crop_bases(memory, generation, captures, collection, start + at, log);
    }
};

TEST(CameraLayoutSize, Table) {
    struct Case {
        uint32_t w, h;
        std::vector<CropPx> crops;
        CaptureSize laid;
        std::string line;
    };
    const Case cases[] = {
        {1280,
         720,
         {},
         {1280, 720},
         "capture: \"Cam\" lays out at 1280x720 (first picture 1280x720)\n"},
        {640,
         360,
         {{400, 0, 300, 0}},
         {1280, 720},
         "capture: \"Cam\" lays out at 1280x720 (first picture 640x360)\n"},
        {0, 0, {}, {1, 1}, "capture: \"Cam\" lays out at 1x1 (first picture 0x0)\n"},
        // No standard size of a 3:1 shape: doubled until the crop leaves a pixel.
        {300,
         100,
         {{500, 0, 500, 0}},
         {1200, 400},
         "capture: \"Cam\" lays out at 1200x400 (first picture 300x100)\n"},
    };
    for (const Case& c : cases) {
        Steps steps;
        steps.collection.add(1, "tandra.camera", "Cam", c.crops);
        const CapturePicture camera{id_of(1), c.w, c.h};
        lay_out_cameras(steps.memory, 1, std::span(&camera, 1), steps.collection, steps.log);
        ASSERT_EQ(steps.collection.sent.size(), 1u);
        EXPECT_EQ(steps.collection.sent[0], (SentEdit{id_of(1), c.laid, "Capture layout size"}));
        EXPECT_EQ(steps.lines, std::vector<std::string>{c.line});
    }
}

TEST(CameraLayoutSize, OncePerGeneration) {
    Steps steps;
    steps.collection.add(1, "tandra.camera", "Cam");
    const CapturePicture camera{id_of(1), 1920, 1080};
    for (uint64_t generation : {1, 1, 2}) {
        lay_out_cameras(steps.memory, generation, std::span(&camera, 1), steps.collection,
                        steps.log);
    }
    EXPECT_EQ(steps.collection.sent.size(), 2u);
}

TEST(CropBasis, SteadyScreenCaptureGetsItsBasisOnceAndLosesItOnce) {
    Steps steps;
    steps.collection.add(2, "tandra.window_capture", "Win");
    const std::vector<CapturePicture> win = {{id_of(2), 1600, 900}};
    steps.frame(0ms, win);
    steps.frame(999ms, win);
    EXPECT_TRUE(steps.lines.empty());
    steps.frame(1000ms, win);
    EXPECT_EQ(steps.lines, std::vector<std::string>{"capture: \"Win\" sends 1600x900\n"});
    EXPECT_TRUE(steps.collection.sent.empty()) << "no crop and no layout size: nothing to do";

    steps.collection.crop_lists[id_of(2)] = {{10, 0, 0, 0}};
    steps.frame(1100ms, win);
    steps.frame(1200ms, win);
    EXPECT_EQ(steps.collection.sent,
              (std::vector<SentEdit>{{id_of(2), CaptureSize{1600, 900}, "Crop measured"}}));
    EXPECT_EQ(steps.lines.back(),
              "capture: \"Win\" crops measured on its 1600x900 picture (they keep that share of "
              "it at any size)\n");

    steps.collection.crop_lists[id_of(2)] = {};
    steps.frame(1300ms, win);
    steps.frame(1400ms, win);
    ASSERT_EQ(steps.collection.sent.size(), 2u);
    EXPECT_EQ(steps.collection.sent[1], (SentEdit{id_of(2), std::nullopt, "Crop measured"}));
    EXPECT_EQ(steps.lines.back(),
              "capture: \"Win\" has no crop now; the next one is measured on the picture it "
              "sends then\n");
}

TEST(CropBasis, ChangingSizeIsNeverMeasured) {
    Steps steps;
    steps.collection.add(2, "tandra.window_capture", "Win", {{10, 0, 0, 0}});
    for (int i = 0; i < 10; ++i) {
        steps.frame(std::chrono::milliseconds(500 * i), {{id_of(2), 800u + 10u * (i % 2), 600}});
    }
    EXPECT_TRUE(steps.lines.empty());
    EXPECT_TRUE(steps.collection.sent.empty());
}

TEST(CropBasis, NewSizeIsSaidWithTheOldAndCamerasGetNoBasis) {
    Steps steps;
    steps.collection.add(3, "tandra.camera", "Cam", {{10, 0, 0, 0}});
    steps.frame(0ms, {{id_of(3), 1280, 720}});
    steps.frame(1000ms, {{id_of(3), 1280, 720}});
    steps.frame(1500ms, {{id_of(3), 1920, 1080}});
    steps.frame(2500ms, {{id_of(3), 1920, 1080}});
    EXPECT_EQ(steps.lines,
              (std::vector<std::string>{"capture: \"Cam\" sends 1280x720\n",
                                        "capture: \"Cam\" sends 1920x1080 now (was 1280x720)\n"}));
    EXPECT_TRUE(steps.collection.sent.empty());
}

TEST(CropBasis, GoneSourcesAreForgottenInTheirGenerationOnly) {
    Steps steps;
    steps.collection.add(2, "tandra.display_capture", "Screen");
    steps.frame(0ms, {{id_of(2), 1920, 1080}}, 1);
    steps.frame(0ms, {{id_of(2), 1920, 1080}}, 2);
    steps.collection.sources.clear();
    steps.frame(10ms, {}, 2);
    auto sizes = steps.memory.sizes.strict();
    EXPECT_EQ(sizes->size(), 1u);
    EXPECT_TRUE(sizes->contains({1, id_of(2)}));
}

}  // namespace
}  // namespace tandra::clock
