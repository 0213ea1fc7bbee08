#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/state/model_queries.h"
#include "render/frame/frame_pass/live_start_check.h"

namespace tandra::render {
namespace {

const Uuid camera{{1}}, image{{2}}, nested{{3}};

// The nested scene shows the sources listed; the live records are the test's.
struct LivePhases : FramePhases {
    std::vector<Uuid> shown;
    std::optional<LiveRecords> live;
    std::vector<Uuid> asked;  // the scenes asked about

    std::vector<Uuid> visible_sources(const ModelState&, const Uuid&, const Uuid& scene,
                                      int64_t) override {
        asked.push_back(scene);
        return shown;
    }
    const LiveRecords* live_records() override { return live ? &*live : nullptr; }
};

ModelState with_sources() {
    ModelState model = new_collection(16, 8, 30, "Scene");
    for (const auto& [id, type] :
         {std::pair(camera, "tandra.camera"), std::pair(image, "tandra.image")}) {
        Source source;
        source.id = id;
        source.name = *parse_name(std::string("Source ") + type);
        source.type_id = type;
        model.sources.insert_or_assign(id, std::make_shared<const Source>(std::move(source)));
    }
    return model;
}

TEST(LiveStartCheck, ANestedSceneWaitsWhileALiveSourceItShowsHasNothingToShow) {
    const ModelState model = with_sources();
    const Uuid canvas = main_canvas(model)->id;
    enum class Record { None, Empty, Picture, Status };
    struct Case {
        const char* what;
        std::vector<Uuid> shown;
        Record record;  // the camera's
        bool waits;
    };
    const Case cases[] = {
        {"a camera without a record", {camera}, Record::None, true},
        {"a camera with an empty record", {camera}, Record::Empty, true},
        {"a camera showing a picture", {camera}, Record::Picture, false},
        {"a camera saying what is wrong", {camera}, Record::Status, false},
        {"only a still picture", {image}, Record::None, false},
        {"a source gone from the collection", {Uuid{{77}}}, Record::None, false},
    };
    for (const Case& c : cases) {
        LivePhases phases;
        phases.shown = c.shown;
        phases.live.emplace();
        if (c.record != Record::None) {
            LiveRecord& record = (*phases.live)[camera];
            if (c.record == Record::Picture) {
                record.picture.emplace();
            } else if (c.record == Record::Status) {
                record.status = "the camera is busy";
            }
        }
        EXPECT_EQ(nested_scene_waits_for_live_source(phases, model, canvas, nested, 0), c.waits)
            << c.what;
        EXPECT_EQ(phases.asked, std::vector<Uuid>{nested}) << c.what;
    }
    // A renderer without live records has nothing starting.
    LivePhases none;
    none.shown = {camera};
    EXPECT_FALSE(nested_scene_waits_for_live_source(none, model, canvas, nested, 0));
}

}  // namespace
}  // namespace tandra::render
