// The capture-size steps over a real collection: which live pictures count, the edit they send,
// and the sending that never waits for the model thread.

#include "clock/capture_sizes/collection_capture_sizes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/state/tests/model_fixtures.h"

namespace tandra::clock {
namespace {

using namespace tandra::testing;

struct Collection {
    ModelState state = new_collection(1920, 1080, 30, "Scene");
    Uuid camera = add_source(state, "Cam", "tandra.camera");
    Uuid laid_camera = add_source(state, "Laid", "tandra.camera");
    Uuid window = add_source(state, "Win", "tandra.window_capture");
    Uuid picture = add_source(state, "Still", "tandra.image");
    Collection() {
        set_source_property(state, laid_camera, "layout_size", Value{PropertyText{"1280x720"}});
    }
};

std::vector<Uuid> ids_of(const std::vector<CapturePicture>& pictures) {
    std::vector<Uuid> ids;
    for (const CapturePicture& p : pictures) {
        ids.push_back(p.id);
    }
    return ids;
}

std::vector<Uuid> in_map_order(const ModelState& state, std::vector<Uuid> wanted) {
    std::vector<Uuid> ids;
    for (const auto& [id, source] : state.sources) {
        if (std::ranges::find(wanted, id) != wanted.end()) {
            ids.push_back(id);
        }
    }
    return ids;
}

TEST(CaptureLists, CapturesOfTheCollectionOnlyAndCamerasWithoutALayoutSize) {
    Collection c;
    const Uuid gone{{0xee}};
    const std::vector<CapturePicture> pictures = {{c.picture, 10, 10},
                                                  {c.window, 800, 600},
                                                  {gone, 5, 5},
                                                  {c.laid_camera, 640, 480},
                                                  {c.camera, 320, 240}};
    const CaptureLists lists = capture_lists(c.state, pictures);
    EXPECT_EQ(ids_of(lists.captures), in_map_order(c.state, {c.window, c.laid_camera, c.camera}));
    EXPECT_EQ(ids_of(lists.unlaid), std::vector<Uuid>{c.camera});
    EXPECT_EQ(lists.unlaid[0].width, 320u);
    EXPECT_TRUE(capture_lists(c.state, {}).captures.empty());
}

TEST(CaptureLists, ALayoutSizeThatDoesNotReadLeavesTheCameraUnlaid) {
    Collection c;
    set_source_property(c.state, c.laid_camera, "layout_size", Value{PropertyText{"wide"}});
    const std::vector<CapturePicture> pictures = {{c.laid_camera, 640, 480}};
    EXPECT_EQ(ids_of(capture_lists(c.state, pictures).unlaid), std::vector<Uuid>{c.laid_camera});
}

TEST(LayoutSizeEdit, OneSystemSetPropertyOrRemoval) {
    const Uuid id{{1}};
    const Transaction set = layout_size_edit(id, CaptureSize{1280, 720}, "Crop measured");
    EXPECT_EQ(set.label, "Crop measured");
    EXPECT_EQ(set.origin, Origin(origins::System{}));
    EXPECT_EQ(set.coalesce, std::nullopt);
    ASSERT_EQ(set.commands.size(), 1u);
    EXPECT_EQ(set.commands[0],
              Command(commands::SetProperty{id, "layout_size", Value{PropertyText{"1280x720"}}}));
    const Transaction removal = layout_size_edit(id, std::nullopt, "Crop measured");
    EXPECT_EQ(removal.commands[0], Command(commands::SetProperty{id, "layout_size", std::nullopt}));
}

TEST(SendWithoutWaiting, AFullQueueOrAnEndedModelThreadLosesTheEditAtOnce) {
    auto [requests, queue] = make_channel<ModelRequest>(1);
    const ModelClient client{requests, nullptr};
    const Transaction edit = layout_size_edit(Uuid{{1}}, CaptureSize{2, 2}, "Capture layout size");
    EXPECT_TRUE(send_without_waiting(client, edit));
    // Nobody takes the first request: the second finds no room and returns instead of waiting.
    EXPECT_FALSE(send_without_waiting(client, edit));
    auto queued = queue.try_recv();
    ASSERT_TRUE(queued.has_value());
    auto* apply = std::get_if<model_requests::Apply>(&*queued);
    ASSERT_NE(apply, nullptr);
    EXPECT_EQ(apply->transaction, edit);
    { auto gone = std::move(queue); }
    EXPECT_FALSE(send_without_waiting(client, edit));
}

TEST(CollectionCaptureSizes, ACameraIsLaidOutOnceThroughTheSender) {
    Collection c;
    std::vector<Transaction> sent;
    std::vector<std::string> lines;
    CollectionCaptureSizes sizes([&](Transaction t) { sent.push_back(std::move(t)); });
    const std::vector<CapturePicture> pictures = {{c.camera, 640, 360}, {c.window, 800, 600}};
    const auto log = [&](std::string_view line) { lines.emplace_back(line); };
    sizes.after_frame(1, c.state, pictures, log);
    sizes.after_frame(1, c.state, pictures, log);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], layout_size_edit(c.camera, CaptureSize{640, 360}, "Capture layout size"));
    EXPECT_EQ(lines, std::vector<std::string>{
                         "capture: \"Cam\" lays out at 640x360 (first picture 640x360)\n"});
}

}  // namespace
}  // namespace tandra::clock
