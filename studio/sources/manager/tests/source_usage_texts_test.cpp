// The sources window's words for how a source is used, as tables over a report made by hand.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "sources/manager/source_usage_texts.h"
#include "sources/manager/sources_report_index.h"
#include "testing/qt_printers.h"

namespace tandra {
namespace {

const QString intro = QStringLiteral("0192f3a0-7a5e-7000-8000-000000000a01");
const QString mainCanvas = QStringLiteral("0192f3a0-7a5e-7000-8000-000000000b01");
const QString phone = QStringLiteral("0192f3a0-7a5e-7000-8000-000000000b02");
const QString music = QStringLiteral("0192f3a0-7a5e-7000-8000-000000000f01");
const QString cam = QStringLiteral("0192f3a0-7a5e-7000-8000-000000000c01");
const QString desk = QStringLiteral("0192f3a0-7a5e-7000-8000-000000000c02");
const QString unknownRule = QStringLiteral("0192f3a0-7a5e-7000-8000-000000000e99");

QJsonObject collection() {
    return {{"scenes", QJsonArray{QJsonObject{{"id", intro}, {"name", "Intro"}}}},
            {"canvases", QJsonArray{QJsonObject{{"id", mainCanvas}, {"name", "Main"},
                                                {"role", "main"}},
                                    QJsonObject{{"id", phone}, {"name", "Phone"},
                                                {"role", "vertical"}}}},
            {"audio_groups", QJsonArray{QJsonObject{{"id", music}, {"name", "Music"}}}},
            {"sources", QJsonArray{QJsonObject{{"id", cam}, {"name", "Cam 2"}},
                                   QJsonObject{{"id", desk}, {"name", "Desk"}}}}};
}

SourcesReportIndex indexOf(const QJsonObject& report) {
    SourcesReportIndex index;
    index.apply(QJsonDocument(report).toJson(QJsonDocument::Compact), collection());
    return index;
}

QJsonObject layer(const QString& scene, const QString& canvas, const QString& item) {
    return {{"scene", scene}, {"canvas", canvas}, {"item", item}};
}

TEST(SourceUsageTexts, AlsoUsedByNamesEachKindOfUseWithItsCount) {
    const SourcesReportIndex index = indexOf({});
    const QJsonObject usage{{"rules", QJsonArray{"r1", "r2"}},
                            {"detectors", QJsonArray{"d1"}},
                            {"scene_filters", QJsonArray{"s1"}},
                            {"sources", QJsonArray{}},
                            {"transitions", false},
                            {"audio_group", music}};
    EXPECT_EQ(alsoUsedByText(usage, index),
              QStringLiteral("2 automations, 1 detector, 1 scene effect, audio folder Music"));
    const QJsonObject withTransition{{"rules", QJsonArray{"r1", "r2"}},
                                     {"detectors", QJsonArray{"d1"}},
                                     {"transitions", true},
                                     {"audio_group", QJsonValue::Null}};
    EXPECT_EQ(alsoUsedByText(withTransition, index),
              QStringLiteral("2 automations, 1 detector, a transition"));
    EXPECT_EQ(alsoUsedByText({}, index), QString());
}

TEST(SourceUsageTexts, WhereUsedListsLayersByCanvasThenEveryOtherUse) {
    const SourcesReportIndex index = indexOf({});
    const QHash<QString, QString> roles{{mainCanvas, "main"}, {phone, "vertical"}};
    const QJsonObject usage{
        {"layers", QJsonArray{layer(intro, mainCanvas, "i1"), layer(intro, phone, "i2")}},
        {"rules", QJsonArray{unknownRule}},
        {"audio_group", QJsonValue::Null},
        {"transitions", true}};
    const QList<WhereUsedEntry> expected{
        {"Layer in Intro", "layers", intro, "i1"},
        {"Layer in Intro (Phone canvas)", "layers", intro, "i2"},
        {"Automation: 0192f3a0", "wand-sparkles", {}, {}},
        {"A transition", "shuffle", {}, {}},
    };
    EXPECT_EQ(whereUsedEntries(usage, index, roles), expected);
    EXPECT_EQ(whereUsedEntries({}, index, roles),
              (QList<WhereUsedEntry>{{"Nothing uses it. It's safe to delete.", "check", {}, {}}}));
    const QJsonObject folder{{"audio_group", music}};
    EXPECT_EQ(whereUsedEntries(folder, index, roles),
              (QList<WhereUsedEntry>{{"Audio folder: Music", "folder-open", {}, {}}}));
}

TEST(SourceUsageTexts, TheWhereUsedTitleSpeaksOfTheSelection) {
    EXPECT_EQ(whereUsedTitle(0, {}), QStringLiteral("SELECT A SOURCE TO SEE WHERE IT'S USED"));
    EXPECT_EQ(whereUsedTitle(1, "Cam 2"), QStringLiteral("WHERE CAM 2 IS USED"));
    EXPECT_EQ(whereUsedTitle(3, {}), QStringLiteral("3 SOURCES SELECTED"));
}

TEST(SourceUsageTexts, ASameCaptureExplanationNamesEveryOtherSource) {
    const SourcesReportIndex index = indexOf({});
    const struct {
        const char* what;
        const char* sentence;
    } cases[] = {
        {"display", "Captures the same display as Cam 2, Desk."},
        {"window", "Captures the same window as Cam 2, Desk."},
        {"game", "Captures whichever game is in front, as Cam 2, Desk does."},
        {"device", "Captures the same camera or capture card as Cam 2, Desk."},
        {"microphone", "Captures the same microphone as Cam 2, Desk."},
        {"robot", "Captures the same thing as Cam 2, Desk."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QJsonObject entry{{"what", c.what}, {"others", QJsonArray{cam, desk}}};
        EXPECT_EQ(captureExplanation(entry, index), QString::fromUtf8(c.sentence));
    }
    EXPECT_EQ(captureExplanation({}, index), QString());
}

TEST(SourceUsageTexts, TheStatusCellSaysWhatALiveSourceIsDoing) {
    const struct {
        const char* type;
        bool placed;
        const char* live;
        const char* shown;
    } cases[] = {
        {"tandra.image", true, "", "\u2014"},
        {"tandra.text", false, "", "\u2014"},
        {"tandra.camera", false, "Starting", "Not open (in no scene)"},
        {"tandra.camera", true, "", "Idle"},
        {"tandra.camera", true, "Capturing 1080p", "Capturing 1080p"},
        {"plugin.demo/wave", true, "", "Idle"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(statusCellText(c.type, c.placed, QString::fromUtf8(c.live)),
                  QString::fromUtf8(c.shown));
    }
}

TEST(SourceUsageTexts, TheFilterKeepsTheRowsItNames) {
    const QJsonObject placed{{"layers", QJsonArray{layer(intro, mainCanvas, "i1")}}};
    const QJsonObject automated{{"detectors", QJsonArray{"d1"}}};
    const struct {
        const char* filter;
        QJsonObject usage;
        bool unused;
        bool kept;
    } cases[] = {
        {"all", {}, false, true},          {"placed", placed, false, true},
        {"placed", {}, false, false},      {"unplaced", {}, true, true},
        {"unplaced", placed, false, false}, {"unused", {}, true, true},
        {"unused", {}, false, false},      {"automated", automated, false, true},
        {"automated", placed, false, false}, {"Placed", {}, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        EXPECT_EQ(filterKeeps(c.filter, c.usage, c.unused), c.kept);
    }
}

TEST(SourceUsageTexts, TheSourcesButtonsFollowTheSelection) {
    const QJsonObject report{
        {"sources",
         QJsonArray{QJsonObject{{"id", cam},
                                {"usage", QJsonObject{{"layers", QJsonArray{layer(intro, mainCanvas, "i")}}}}},
                    QJsonObject{{"id", desk}, {"usage", QJsonObject{}}}}},
        {"duplicate_captures",
         QJsonArray{QJsonObject{{"source", cam}, {"what", "window"}, {"others", QJsonArray{desk}},
                                {"mergeable", QJsonArray{}}},
                    QJsonObject{{"source", desk}, {"what", "display"},
                                {"others", QJsonArray{cam}}, {"mergeable", QJsonArray{cam}}}}}};
    const SourcesReportIndex index = indexOf(report);
    const SourcesButtons none = sourcesButtons({}, index);
    EXPECT_FALSE(none.renameEnabled);
    EXPECT_FALSE(none.deleteEnabled);
    EXPECT_FALSE(none.removeEnabled);
    EXPECT_FALSE(none.useOneShown);
    const SourcesButtons camera = sourcesButtons({cam}, index);
    EXPECT_TRUE(camera.renameEnabled);
    EXPECT_TRUE(camera.useOneShown);
    EXPECT_FALSE(camera.useOneEnabled);
    EXPECT_EQ(camera.useOneTip,
              QStringLiteral("Captures the same window as Desk. These are different kinds of "
                             "source, so they can't become one: remove the one you don't need."));
    EXPECT_EQ(camera.removeText, QStringLiteral("Remove from all scenes\u2026"));
    const SourcesButtons deskOnly = sourcesButtons({desk}, index);
    EXPECT_TRUE(deskOnly.useOneEnabled);
    EXPECT_FALSE(deskOnly.removeEnabled);
    EXPECT_EQ(deskOnly.useOneTip,
              QStringLiteral("Keep Desk: everything that used the other captures uses it "
                             "instead, and they're deleted. Undo puts them back."));
    const SourcesButtons both = sourcesButtons({cam, desk}, index);
    EXPECT_FALSE(both.renameEnabled);
    EXPECT_FALSE(both.useOneShown);
    EXPECT_TRUE(both.removeEnabled);
    EXPECT_EQ(both.removeText, QStringLiteral("Remove 2 from all scenes\u2026"));
    EXPECT_EQ(both.deleteText, QStringLiteral("Delete 2 everywhere\u2026"));
}

TEST(SourcesReportIndex, AnUnchangedReportTextIsNotAppliedAgain) {
    SourcesReportIndex index;
    EXPECT_TRUE(index.apply("{}", collection()));
    EXPECT_FALSE(index.apply("{}", collection()));
    EXPECT_TRUE(index.apply("not json", collection()));
    EXPECT_TRUE(index.report().isEmpty());
    EXPECT_EQ(index.displayName(cam), QStringLiteral("Cam 2"));
    EXPECT_EQ(index.displayName(unknownRule), QStringLiteral("0192f3a0"));
    EXPECT_EQ(countPhrase(1, "automation", "automations"), QStringLiteral("1 automation"));
    EXPECT_EQ(countPhrase(3, "scene effect", "scene effects"), QStringLiteral("3 scene effects"));
    EXPECT_EQ(jsonStringList(QJsonArray{"a", 1, "b"}), (QStringList{"a", "", "b"}));
    EXPECT_EQ(jsonStringList(QJsonValue("a")), QStringList());
}

}  // namespace
}  // namespace tandra
