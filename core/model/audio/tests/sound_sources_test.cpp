#include "model/audio/sound_sources.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/state/tests/model_fixtures.h"

namespace tandra {
namespace {

using namespace tandra::testing;

class SoundSources : public ::testing::Test {
  protected:
    Uuid sounding(std::string_view name, std::string_view type = "tandra.audio_input",
                  int32_t sort_order = 0, std::optional<Uuid> group = std::nullopt) {
        const Uuid id = add_source(state, name, type);
        edit_source(state, id, [&](Source& s) {
            s.audio = AudioSettings{};
            s.audio->sort_order = sort_order;
            s.audio->group = group;
        });
        return id;
    }
    static std::vector<Uuid> ids_of(const std::vector<const Source*>& sources) {
        std::vector<Uuid> ids;
        for (const Source* source : sources) {
            ids.push_back(source->id);
        }
        return ids;
    }

    ModelState state = new_collection(1920, 1080, 30, "Scene");
};

TEST_F(SoundSources, RowsFollowTheAudibleSetAndSkipMissingSources) {
    const Uuid first = sounding("Later", "tandra.audio_input", 9);
    const Uuid second = sounding("Earlier", "tandra.browser", 1);
    const Result<std::vector<AudioChannel>> rows =
        audible_channel_rows(state, {second, first, new_id()});
    ASSERT_TRUE(rows.has_value());
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ((*rows)[0].id, first);
    EXPECT_EQ((*rows)[0].class_, 0);
    EXPECT_EQ((*rows)[1].name, "Earlier");
    EXPECT_EQ((*rows)[1].class_, 2);
    EXPECT_EQ(audible_channel_rows(state, {}).value(), std::vector<AudioChannel>{});

    const Uuid silent = add_source(state, "Logo");
    EXPECT_EQ(audible_channel_rows(state, {silent}).error().message,
              "audible sources have audio settings");
}

TEST_F(SoundSources, SelectionsBySound) {
    const Uuid group = new_id();
    const Uuid mic = sounding("Mic", "tandra.audio_input", 0, group);
    const Uuid owner = add_source(state, "Library", "tandra.dynamic");
    const Uuid owned = sounding("Clip", "tandra.media");
    edit_source(state, owned, [&](Source& s) { s.owner = owner; });
    const Uuid silent = add_source(state, "Logo");

    EXPECT_EQ(ids_of(sources_with_sound(state)), (std::vector<Uuid>{mic}));
    EXPECT_EQ(ids_of(sound_sources_of(state, {owned, silent, new_id(), mic})),
              (std::vector<Uuid>{owned, mic}));
    EXPECT_EQ(audio_group_member_ids(state, group), (std::vector<Uuid>{mic}));
    EXPECT_EQ(audio_group_member_ids(state, new_id()), std::vector<Uuid>{});

    const Uuid scene = state.scenes.begin()->first;
    EXPECT_EQ(channel_display_names(state, {transitions_channel_id, mic, scene, new_id()}),
              (std::vector<std::string>{"Stingers", "Mic", "", ""}));
}

TEST_F(SoundSources, UnboundProcessCapturesAreImportedCapturesWithoutAnApplication) {
    struct Case {
        std::string name;
        std::string type_id;
        std::optional<Value> obs_id;
        bool has_application;
        bool listed;
    };
    const std::vector<Case> cases = {
        {"imported capture", "tandra.audio_output",
         Value{PropertyText{"wasapi_process_output_capture"}}, false, true},
        {"already bound", "tandra.audio_output",
         Value{PropertyText{"wasapi_process_output_capture"}}, true, false},
        {"another obs kind", "tandra.audio_output", Value{PropertyText{"wasapi_output_capture"}},
         false, false},
        {"obs kind not text", "tandra.audio_output",
         Value{PropertyPath{"wasapi_process_output_capture"}}, false, false},
        {"no obs kind", "tandra.audio_output", std::nullopt, false, false},
        {"another type", "tandra.audio_input",
         Value{PropertyText{"wasapi_process_output_capture"}}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModelState fresh = new_collection(1920, 1080, 30, "Scene");
        const Uuid id = add_source(fresh, "App", c.type_id);
        if (c.obs_id) {
            set_source_property(fresh, id, "obs_id", *c.obs_id);
        }
        if (c.has_application) {
            set_source_property(fresh, id, "application", Value{false});
        }
        EXPECT_EQ(unbound_process_captures(fresh),
                  c.listed ? std::vector<Uuid>{id} : std::vector<Uuid>{});
    }
}

TEST_F(SoundSources, PictureLayersLeaveOutSoundOnlyHiddenAndDividerLayers) {
    const Uuid mic = sounding("Mic");
    const Uuid cam = add_source(state, "Cam", "tandra.camera");
    auto layer = [](ItemContent content, bool visible) {
        Item item;
        item.id = new_id();
        item.content = std::move(content);
        item.visible = visible;
        return item;
    };
    const std::vector<Item> layers = {
        layer(item_contents::Source{mic}, true),      layer(item_contents::Source{cam}, true),
        layer(item_contents::Source{new_id()}, true), layer(item_contents::Scene{new_id()}, true),
        layer(item_contents::Divider{}, true),        layer(item_contents::Source{cam}, false),
    };
    EXPECT_EQ(picture_layers(state, layers),
              (std::vector<const Item*>{&layers[1], &layers[2], &layers[3]}));
}

}  // namespace
}  // namespace tandra
