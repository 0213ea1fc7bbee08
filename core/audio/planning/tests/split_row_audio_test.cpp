// A split row plays one output of its owner's splitting filter: the owner's stem of that output's
// number, and nothing while the filter is off or the output has no number.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "audio/planning/audio_input_plans.h"
#include "audio/planning/split_row_audio.h"
#include "base/uuid.h"
#include "model/records/layers/item_content.h"
#include "model/records/values/property_value.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra {
namespace {

// Declares "voice" as the filter's second output and "music" as its third.
std::optional<uint32_t> declared_output(const Source&, const Filter&, std::string_view output) {
    if (output == "voice") {
        return 2;
    }
    if (output == "music") {
        return 3;
    }
    return std::nullopt;
}

// A microphone with a splitting filter and one row playing its "voice" output, shown on air.
struct SplitMicrophone {
    ModelState state = new_collection(1920, 1080, 60, "Scene");
    Uuid owner = testing::add_source(state, "Mic", "tandra.audio_input");
    Uuid filter = testing::add_filter(state, owner, "Splitter");
    Uuid row = testing::add_source(state, "Voice", "tandra.split_row");

    SplitMicrophone() {
        testing::edit_source(state, row, [&](Source& source) {
            source.owner = owner;
            source.audio = AudioSettings{};
            set_text(source, "filter", uuid_text(filter));
            set_text(source, "output", "voice");
        });
        testing::add_layer(state, state.scene_order[0], item_contents::Source{row});
    }
    static void set_text(Source& source, const std::string& key, std::string text) {
        source.props.values.insert_or_assign(key, Value(PropertyText{std::move(text)}));
    }
    void edit_row(const std::function<void(Source&)>& edit) {
        testing::edit_source(state, row, edit);
    }
    void edit_filter(const std::function<void(Filter&)>& edit) {
        testing::edit_source(state, owner, [&](Source& source) {
            for (Filter& f : source.filters) {
                if (f.id == filter) {
                    edit(f);
                }
            }
        });
    }
    std::optional<audio::input_kind::SplitRow> read(const SplitOutputNumber& number) const {
        return split_row_audio(SplitRowContext{state, number}, **state.sources.find(row));
    }
};

TEST(SplitRowAudio, ALiveRowTakesItsOwnersStemAndAnyOtherRowNothing) {
    struct Case {
        const char* what;
        std::function<void(SplitMicrophone&)> change;
        bool numbered = true;
        std::optional<uint64_t> stem;
    };
    const std::vector<Case> cases = {
        {"a live row", [](SplitMicrophone&) {}, true, 2},
        {"another output", [](SplitMicrophone& m) {
             m.edit_row([](Source& s) { SplitMicrophone::set_text(s, "output", "music"); });
         }, true, 3},
        {"an output the filter does not declare", [](SplitMicrophone& m) {
             m.edit_row([](Source& s) { SplitMicrophone::set_text(s, "output", "drums"); });
         }, true, std::nullopt},
        {"no declarations known", [](SplitMicrophone&) {}, false, std::nullopt},
        {"the filter turned off", [](SplitMicrophone& m) {
             m.edit_filter([](Filter& f) { f.enabled = false; });
         }, true, std::nullopt},
        {"its switch off", [](SplitMicrophone& m) {
             m.edit_row([](Source& s) { SplitMicrophone::set_text(s, "when", "split_voice"); });
             m.edit_filter([](Filter& f) {
                 f.props.values.insert_or_assign("split_voice", Value(false));
             });
         }, true, std::nullopt},
        {"its switch on", [](SplitMicrophone& m) {
             m.edit_row([](Source& s) { SplitMicrophone::set_text(s, "when", "split_voice"); });
             m.edit_filter([](Filter& f) {
                 f.props.values.insert_or_assign("split_voice", Value(true));
             });
         }, true, 2},
        {"the filter removed", [](SplitMicrophone& m) {
             testing::edit_source(m.state, m.owner, [](Source& s) { s.filters.clear(); });
         }, true, std::nullopt},
        {"a row without an owner", [](SplitMicrophone& m) {
             m.edit_row([](Source& s) { s.owner.reset(); });
         }, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SplitMicrophone mic;
        c.change(mic);
        const SplitOutputNumber number = c.numbered ? SplitOutputNumber(declared_output) : nullptr;
        const std::optional<audio::input_kind::SplitRow> kind = mic.read(number);
        ASSERT_EQ(kind.has_value(), c.stem.has_value()) << c.what;
        if (kind) {
            EXPECT_EQ(kind->parent_id, uuid_text(mic.owner)) << c.what;
            EXPECT_EQ(kind->stem, *c.stem) << c.what;
        }

        // The mixer's inputs follow: the row is an input of that stem, or none at all.
        const OnAirTracking tracking;
        const OnAirCycle cycle;
        const std::vector<audio::InputPlan> plans =
            plan_source_inputs(mic.state, tracking, cycle, source_sound_kind, false, number);
        const auto row_plan = std::ranges::find(plans, uuid_text(mic.row), &audio::InputPlan::id);
        ASSERT_EQ(row_plan != plans.end(), c.stem.has_value()) << c.what;
        if (kind) {
            EXPECT_EQ(row_plan->kind, audio::InputKind(*kind)) << c.what;
        }
    }
}

}  // namespace
}  // namespace tandra
