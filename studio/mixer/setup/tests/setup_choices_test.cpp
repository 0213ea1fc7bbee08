// The set-up's choices and texts as tables: the visibility a choice stands for, the joined names,
// the slider count, the VOD captions, the stems page's fixed states and the summary's lists.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include "mixer/setup/setup_choices.h"
#include "testing/qt_printers.h"

namespace tandra {
namespace {

QJsonObject route(const QString& source, const QString& kind, bool inVod, bool stem) {
    return {{"source", source},
            {"route", QJsonObject{{"route", kind}}},
            {"in_vod", inVod},
            {"stem", stem}};
}

TEST(SetupChoices, EachChoiceStandsForOneVisibility) {
    const struct {
        const char* viewers;
        bool inVod;
        const char* key;
    } rows[] = {
        {"not_sent", true, "not_sent"},
        {"not_sent", false, "not_sent"},
        {"no_slider", true, "hidden_keep_vod"},
        {"no_slider", false, "hidden_drop_vod"},
        {"slider", true, "public"},
        {"slider", false, "public_drop_vod"},
        {"", true, "public"},
        {"", false, "public_drop_vod"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(visibilityKey({.viewers = row.viewers, .inVod = row.inVod}), row.key)
            << row.viewers << " " << row.inVod;
    }
}

TEST(SetupChoices, APickWithoutItsFlagsKeepsThemOn) {
    EXPECT_EQ(SetupChoice::fromPick(QJsonObject{{"viewers", "no_slider"}}),
              (SetupChoice{.viewers = "no_slider", .inVod = true, .stem = true}));
    EXPECT_EQ(SetupChoice::fromPick(
                  QJsonObject{{"viewers", "slider"}, {"in_vod", false}, {"stem", false}}),
              (SetupChoice{.viewers = "slider", .inVod = false, .stem = false}));
}

TEST(SetupChoices, NamesAreJoinedAsAPhrase) {
    EXPECT_EQ(setupJoinNames({}), "");
    EXPECT_EQ(setupJoinNames({"a"}), "a");
    EXPECT_EQ(setupJoinNames({"a", "b"}), "a and b");
    EXPECT_EQ(setupJoinNames({"a", "b", "c"}), "a, b and c");
}

TEST(SetupChoices, TheChoicesGoOutInEntryOrderWithTheDefaultForAMissingOne) {
    SetupChoices choices;
    choices.insert("b", {.viewers = "not_sent", .inVod = false, .stem = false});
    const QJsonArray entries{QJsonObject{{"source", "a"}}, QJsonObject{{"source", "b"}}};
    const QJsonArray list = setupChoicesArray(entries, choices);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.at(0).toObject(),
              (QJsonObject{{"source", "a"}, {"viewers", ""}, {"in_vod", true}, {"stem", true}}));
    EXPECT_EQ(list.at(1).toObject(),
              (QJsonObject{
                  {"source", "b"}, {"viewers", "not_sent"}, {"in_vod", false}, {"stem", false}}));
    EXPECT_TRUE(choices.contains("a"));
}

TEST(SetupChoices, TheSliderCountSaysHowManyShareOther) {
    EXPECT_EQ(setupSliderCount({}), "0 of 8 viewer sliders used.");
    QJsonObject plan{{"sliders_used", 8},
                     {"routes", QJsonArray{route("a", "own_slider", true, false),
                                           route("b", "other", true, false)}}};
    EXPECT_EQ(setupSliderCount(plan),
              "8 of 8 viewer sliders used. 1 more shares the “Other” slider.");
    plan.insert("routes",
                QJsonArray{route("a", "other", true, false), route("b", "other", true, false),
                           route("c", "other", true, false)});
    EXPECT_EQ(setupSliderCount(plan),
              "8 of 8 viewer sliders used. 3 more share the “Other” slider.");
}

TEST(SetupChoices, TheVodCaptionNamesTheSendNotSentOrTheVisibility) {
    const SetupChoice live{.viewers = "slider", .inVod = false};
    EXPECT_EQ(setupVodCaption(live, "Music bus", true), "The “Music bus” send sets this");
    EXPECT_EQ(setupVodCaption({.viewers = "not_sent"}, "", true),
              "Not sent, so it isn't in the VOD");
    EXPECT_EQ(setupVodCaption(live, "", false), "Viewers, not in VOD");
    EXPECT_EQ(setupVodCaption(live, "", true), "Viewers, not in VOD · Sounds like music");
    EXPECT_EQ(setupVodCaption({.viewers = "no_slider"}, "", false), "No slider, in VOD");
}

TEST(SetupChoices, TheStemsPageFixesWhatHasNothingToChoose) {
    EXPECT_EQ(setupStemState("not_sent", true).state, "Not recorded");
    EXPECT_EQ(setupStemState("not_sent", false).note, "Not sent, so there is nothing to record");
    EXPECT_EQ(setupStemState("own_slider", false).state, "Own track");
    EXPECT_EQ(setupStemState("other", true).state, "Always");
    EXPECT_EQ(setupStemState("", true).note,
              "Stinger sounds are always recorded as their own stem");
    EXPECT_TRUE(setupStemState("send", false).state.isEmpty());
    EXPECT_TRUE(setupStemState("", false).state.isEmpty());
}

TEST(SetupChoices, TheSummaryListsWhoHearsWhatInRouteOrder) {
    const QJsonArray entries{
        QJsonObject{{"source", "m"}, {"name", "Mic"}},
        QJsonObject{{"source", "g"}, {"name", "Game"}},
        QJsonObject{{"source", "s"}, {"name", "Spotify"}},
        QJsonObject{{"source", "b"}, {"name", "Bell"}},
        QJsonObject{{"source", "x"}, {"name", "Secret"}},
        QJsonObject{{"source", "t"}, {"kind", "transitions"}, {"name", ""}},
    };
    const QJsonObject plan{
        {"routes",
         QJsonArray{route("m", "own_slider", true, false), route("g", "other", true, true),
                    route("s", "send", false, false), route("b", "no_slider", true, false),
                    route("x", "not_sent", false, false), route("t", "no_slider", true, true),
                    route("gone", "own_slider", true, false)}}};
    const SetupSummary summary = setupSummary(entries, plan);
    EXPECT_EQ(summary.hear, (QStringList{"Mic", "Game", "Spotify", "Bell", "Transitions"}));
    EXPECT_EQ(summary.sliders, (QStringList{"Mic", "Game (shares Other)", "Spotify (in a send)"}));
    EXPECT_EQ(summary.vod, (QStringList{"Mic", "Game", "Bell", "Transitions"}));
    EXPECT_EQ(summary.stems, (QStringList{"Mic", "Game", "Transitions"}));
    EXPECT_EQ(summary.staysHere, QStringList{"Secret"});
    EXPECT_EQ(setupSummary(entries, {}).hear, QStringList());
}

}  // namespace
}  // namespace tandra
