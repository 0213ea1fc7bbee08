#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/commands/command.h"
#include "tests/edit_test_support.h"

namespace tandra {
namespace {

using edit_testing::committed;
using edit_testing::EditFixture;
using edit_testing::without_committed;

Value text(std::string t) {
    return Value(PropertyText{std::move(t)});
}

class CommandProperties : public EditFixture {
  protected:
    Command set(const Uuid& node, std::string key, std::optional<Value> value) {
        return commands::SetProperty{.node = node, .key = std::move(key), .value = std::move(value)};
    }
    Command type(const Uuid& source, std::string words, uint32_t shown, uint32_t duration,
                 std::optional<uint64_t> started = std::nullopt) {
        return commands::TypeText{.source = source,
                                  .text = std::move(words),
                                  .shown = shown,
                                  .duration_ms = duration,
                                  .started_ms = started};
    }
    // Puts a presence in place the way a restored record would.
    void set_presence(const Uuid& id, AudioPresence presence) {
        Source changed = source(id);
        changed.audio_presence = std::move(presence);
        ASSERT_TRUE(apply_command_list(state, "setup",
                                       {commands::SetSourceRaw{.source = std::move(changed)}},
                                       true, clock));
    }
};

TEST_F(CommandProperties, SettingAndRemovingAPropertyIsUndone) {
    const Uuid media = add_source("Clip", "tandra.media");
    auto events = edit_undo_redo({set(media, "looping", Value(true))});
    EXPECT_EQ(without_committed(events),
              (std::vector<ChangeEvent>{
                  PropertiesChangedEvent{.node = media, .keys = {"looping"}}}));
    EXPECT_EQ(*find_property(source(media).props, "looping"), Value(true));

    // Removing a property that is not there still reports the key.
    events = edit_undo_redo({set(media, "missing", std::nullopt)});
    EXPECT_EQ(without_committed(events),
              (std::vector<ChangeEvent>{
                  PropertiesChangedEvent{.node = media, .keys = {"missing"}}}));
    EXPECT_EQ(edit_testing::rejection_of(edit({set(scene, "x", Value(true))})).error,
              CommandError(command_errors::UnknownNode{scene}));
}

TEST_F(CommandProperties, ANewFileForgetsWhatWasKnownOfTheSound) {
    struct Case {
        AudioPresence presence;
        bool forgotten;
    };
    const Case cases[] = {{audio_presences::Present{}, true},
                          {audio_presences::DetectedSilent{"no samples"}, true},
                          {audio_presences::MarkedSilent{}, false},
                          {audio_presences::Unknown{}, false}};
    for (const Case& c : cases) {
        const Uuid media = add_source("Clip " + std::to_string(state.sources.size()), "tandra.media");
        ASSERT_TRUE(committed(edit({set(media, "file", Value(PropertyPath{"a.mp4"}))})));
        set_presence(media, c.presence);

        // The same file again changes nothing of the sound.
        auto same = edit({set(media, "file", Value(PropertyPath{"a.mp4"}))});
        EXPECT_EQ(without_committed(edit_testing::events_of(same)).size(), 1u);

        auto events = edit_undo_redo({set(media, "file", Value(PropertyPath{"b.mp4"}))});
        std::vector<ChangeEvent> expected;
        if (c.forgotten) {
            expected.push_back(AudioChangedEvent{media});
        }
        expected.push_back(PropertiesChangedEvent{.node = media, .keys = {"file"}});
        EXPECT_EQ(without_committed(events), expected);
        EXPECT_EQ(std::holds_alternative<audio_presences::Unknown>(source(media).audio_presence),
                  c.forgotten || std::holds_alternative<audio_presences::Unknown>(c.presence));
    }
}

TEST_F(CommandProperties, ANewDeviceDropsTheIdentityOfTheOldOne) {
    PropertyBag props;
    props.values.emplace("device", text("cam-1"));
    props.values.emplace("device_identity", text("usb:1"));
    const Uuid camera = add_source("Camera", "tandra.camera", props);
    ASSERT_TRUE(committed(edit({set(camera, "device", text("cam-1"))})));
    EXPECT_NE(find_property(source(camera).props, "device_identity"), nullptr);
    edit_undo_redo({set(camera, "device", text("cam-2"))});
    EXPECT_EQ(find_property(source(camera).props, "device_identity"), nullptr);
}

TEST_F(CommandProperties, SpecialKeysAreCheckedOnlyOnTheirTypes) {
    const Uuid dynamic = add_source("D", "tandra.dynamic");
    EXPECT_EQ(edit_testing::rejection_of(edit({set(dynamic, "library", text("[]"))})).error,
              CommandError(command_errors::ValueOutOfRange{"a library is stored as JSON"}));
    const Uuid color = add_source("C");
    EXPECT_TRUE(committed(edit({set(color, "library", text("[]"))})));

    const Uuid mirror = add_source("M", "tandra.mirror");
    EXPECT_EQ(edit_testing::rejection_of(edit({set(mirror, "source", Value(PropertyNodeRef{mirror}))})).error,
              CommandError(command_errors::ValueOutOfRange{"a mirror can't show itself"}));
    // A switcher that shows the mirror, set as the mirror's source, would be a loop.
    PropertyBag shows_mirror;
    shows_mirror.values.emplace("source", Value(PropertyNodeRef{mirror}));
    const Uuid switcher = add_source("S", "tandra.switcher", shows_mirror);
    EXPECT_EQ(edit_testing::rejection_of(edit({set(mirror, "source", Value(PropertyNodeRef{switcher}))})).error,
              CommandError(command_errors::ValueOutOfRange{
                  "that would make mirrors show each other in a loop"}));

    state.switcher_anchors.insert_or_assign(switcher, SwitcherAnchor{});
    ASSERT_TRUE(committed(edit({set(switcher, "mode", text("shuffle"))})));
    EXPECT_FALSE(state.switcher_anchors.contains(switcher));
}

TEST_F(CommandProperties, TypingRunsUntilFinishedOrTheTextIsSetWhole) {
    const Uuid title = add_source("Title", "tandra.text");
    clock.set_unix_ms(5000);
    // Undo takes the text and the run back; the run itself is not saved, so redo brings back
    // the whole text without it.
    const ModelState before = state;
    ASSERT_TRUE(committed(edit({type(title, "héllo", 1, 1000)})));
    ASSERT_TRUE(committed(undo_last(state, history, clock)));
    EXPECT_TRUE(edit_testing::same_content(state, before));
    ASSERT_TRUE(committed(redo_last(state, history, clock)));
    EXPECT_EQ(state.typing.find(title), nullptr);
    ASSERT_TRUE(committed(edit({type(title, "héllo", 1, 1000)})));
    ASSERT_NE(state.typing.find(title), nullptr);
    EXPECT_EQ(*state.typing.find(title),
              (Typing{.text = "héllo", .started_ms = 5000, .from_index = 1, .length_ms = 1000}));
    EXPECT_EQ(*find_property(source(title).props, "text"), text("héllo"));

    // A finish that names an earlier run changes nothing and reports nothing.
    auto stale = edit({commands::FinishTyping{.source = title, .started_ms = 4000}});
    EXPECT_TRUE(without_committed(edit_testing::events_of(stale)).empty());
    EXPECT_NE(state.typing.find(title), nullptr);
    auto finished = edit({commands::FinishTyping{.source = title, .started_ms = 5000}});
    EXPECT_EQ(without_committed(edit_testing::events_of(finished)),
              (std::vector<ChangeEvent>{PropertiesChangedEvent{.node = title, .keys = {"text"}}}));
    EXPECT_EQ(state.typing.find(title), nullptr);

    // All five characters shown (é counts once), or no time to type: the text shows at once.
    ASSERT_TRUE(committed(edit({type(title, "héllo", 5, 1000)})));
    EXPECT_EQ(state.typing.find(title), nullptr);
    ASSERT_TRUE(committed(edit({type(title, "again", 0, 0)})));
    EXPECT_EQ(state.typing.find(title), nullptr);

    ASSERT_TRUE(committed(edit({type(title, "run", 0, 500, 7)})));
    ASSERT_TRUE(committed(edit({set(title, "text", text("whole"))})));
    EXPECT_EQ(state.typing.find(title), nullptr);
}

TEST_F(CommandProperties, TypingIsRefusedInThisOrder) {
    const Uuid title = add_source("Title", "tandra.text");
    const Uuid color = add_source("Color");
    const Uuid unknown = new_id();
    EXPECT_TRUE(committed(edit({type(title, "x", 0, 3'600'000)})));
    EXPECT_EQ(refusal({type(unknown, "x", 0, 3'600'001)}),
              CommandError(command_errors::ValueOutOfRange{"typing can take at most an hour"}));
    EXPECT_EQ(refusal({type(unknown, "x", 0, 10)}),
              CommandError(command_errors::UnknownNode{unknown}));
    EXPECT_EQ(refusal({type(color, "x", 0, 10)}),
              CommandError(command_errors::ValueOutOfRange{"only a text layer's words can be typed"}));
}

TEST_F(CommandProperties, ARawSourceReportsEveryPropertyOfBothRecords) {
    PropertyBag props;
    props.values.emplace("b", Value(int64_t{1}));
    const Uuid color = add_source("Color", "tandra.color", props);
    Source changed = source(color);
    changed.props.values.emplace("a", Value(int64_t{2}));
    auto applied =
        apply_command_list(state, "raw", {commands::SetSourceRaw{.source = changed}}, true, clock);
    ASSERT_TRUE(applied);
    EXPECT_EQ(without_committed(applied->events),
              (std::vector<ChangeEvent>{PropertiesChangedEvent{.node = color, .keys = {"a", "b"}},
                                        AudioChangedEvent{color}}));
    EXPECT_EQ(source(color), changed);
}

}  // namespace
}  // namespace tandra
