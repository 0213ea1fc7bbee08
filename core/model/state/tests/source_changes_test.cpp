// The sources that came, changed or went between two snapshots, known by their shared records,
// and the facts a watch keeps from them: the same as a reading of every source, also when the
// watch missed an update.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/state/model_state.h"
#include "model/state/source_changes.h"
#include "model/state/source_facts.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra {
namespace {

std::vector<Uuid> ids_read(const SourceChanges& changes) {
    std::vector<Uuid> ids;
    for (const auto& [id, record] : changes.read()) {
        ids.push_back(id);
    }
    return ids;
}

// The fact: a source's name, for the sources whose type is "tandra.media".
std::optional<std::string> media_name(const Uuid&, const Shared<Source>& record) {
    if (record->type_id != "tandra.media") {
        return std::nullopt;
    }
    return std::string(record->name.text());
}

std::map<Uuid, std::string> every_media_name(const ModelState& state) {
    std::map<Uuid, std::string> names;
    for (const auto& [id, record] : state.sources) {
        if (std::optional<std::string> name = media_name(id, record)) {
            names.emplace(id, *name);
        }
    }
    return names;
}

TEST(SourceChanges, ReadsWhatCameOrChangedAndListsWhatWent) {
    ModelState state = new_collection(1920, 1080, 60, "Scene");
    const Uuid a = testing::add_source(state, "A", "tandra.media");
    const Uuid b = testing::add_source(state, "B");
    SourceChanges changes;
    changes.update(state);
    EXPECT_EQ(changes.read().size(), 2u);
    EXPECT_TRUE(changes.gone().empty());
    changes.update(state);
    EXPECT_TRUE(changes.read().empty());
    EXPECT_TRUE(changes.gone().empty());

    testing::edit_source(state, b, [](Source& s) { s.name = testing::test_name("B 2"); });
    const Uuid c = testing::add_source(state, "C");
    changes.update(state);
    std::vector<Uuid> expected{b, c};
    std::ranges::sort(expected);
    EXPECT_EQ(ids_read(changes), expected);
    EXPECT_EQ(changes.read()[0].second, *state.sources.find(expected[0]));

    state.sources = state.sources.erase(a);
    changes.update(state);
    EXPECT_TRUE(changes.read().empty());
    EXPECT_EQ(changes.gone(), std::vector<Uuid>{a});
    EXPECT_EQ(changes.updates(), 4u);

    // A record replaced by an equal copy is read again: only the shared record tells unchanged.
    testing::edit_source(state, c, [](Source&) {});
    changes.update(state);
    EXPECT_EQ(ids_read(changes), std::vector<Uuid>{c});
}

TEST(SourceFacts, HoldWhatEverySourceSaysAndTellWhenTheyMoved) {
    ModelState state = new_collection(1920, 1080, 60, "Scene");
    const Uuid clip = testing::add_source(state, "Clip", "tandra.media");
    const Uuid color = testing::add_source(state, "Color");
    SourceChanges changes;
    SourceFacts<std::string> names;
    changes.update(state);
    EXPECT_TRUE(names.update(state, changes, media_name));
    EXPECT_EQ(names.facts(), every_media_name(state));

    // Another source's edit moves no fact.
    testing::edit_source(state, color, [](Source& s) { s.name = testing::test_name("Blue"); });
    changes.update(state);
    EXPECT_FALSE(names.update(state, changes, media_name));
    testing::edit_source(state, clip, [](Source& s) { s.name = testing::test_name("Intro"); });
    changes.update(state);
    EXPECT_TRUE(names.update(state, changes, media_name));
    EXPECT_EQ(names.facts(), every_media_name(state));

    // An update the watch missed: it reads every source again.
    const Uuid outro = testing::add_source(state, "Outro", "tandra.media");
    changes.update(state);
    state.sources = state.sources.erase(clip);
    changes.update(state);
    EXPECT_TRUE(names.update(state, changes, media_name));
    EXPECT_EQ(names.facts(), (std::map<Uuid, std::string>{{outro, "Outro"}}));

    // Fed from other changes: read again too.
    SourceChanges other;
    other.update(state);
    EXPECT_FALSE(names.update(state, other, media_name));
    EXPECT_EQ(names.facts(), every_media_name(state));

    // A source whose fact goes, then every source gone.
    testing::edit_source(state, outro, [](Source& s) { s.type_id = "tandra.color"; });
    other.update(state);
    EXPECT_TRUE(names.update(state, other, media_name));
    EXPECT_TRUE(names.facts().empty());
    state.sources = IdMap<Source>();
    other.update(state);
    EXPECT_FALSE(names.update(state, other, media_name));
    EXPECT_EQ(other.gone().size(), 2u);
}

TEST(SourceFacts, RecordsWhereATestHoldsAreThoseOfEverySource) {
    ModelState state = new_collection(1920, 1080, 60, "Scene");
    const auto is_media = [](const Source& s) { return s.type_id == "tandra.media"; };
    testing::add_source(state, "Clip", "tandra.media");
    testing::add_source(state, "Color");
    SourceChanges changes;
    SourceRecordFacts media;
    changes.update(state);
    media.update(state, changes, records_where(is_media));
    EXPECT_EQ(media.facts(), source_subset(state, is_media));
    EXPECT_EQ(media.facts().size(), 1u);
}

}  // namespace
}  // namespace tandra
