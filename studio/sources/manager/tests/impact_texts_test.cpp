// The confirmation's words for what a removal, deletion or merge does, as tables.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include "sources/manager/impact_texts.h"
#include "sources/manager/sources_report_index.h"
#include "testing/qt_printers.h"

namespace tandra {
namespace {

const QString intro = QStringLiteral("0192f3a0-7a5e-7000-8000-000000000a01");
const QString outro = QStringLiteral("0192f3a0-7a5e-7000-8000-000000000a02");
const QString keeper = QStringLiteral("0192f3a0-7a5e-7000-8000-000000000c01");

QJsonObject layer(const QString& scene) {
    return {{"scene", scene}, {"canvas", "c"}, {"item", "i"}};
}

SourcesReportIndex named(const QJsonArray& detectors = {}) {
    SourcesReportIndex index;
    index.apply("{}", QJsonObject{{"scenes", QJsonArray{QJsonObject{{"id", intro}, {"name", "Intro"}},
                                                        QJsonObject{{"id", outro}, {"name", "Outro"}}}},
                                  {"sources", QJsonArray{QJsonObject{{"id", keeper}, {"name", "Cam"}}}},
                                  {"detectors", detectors}});
    return index;
}

TEST(ImpactTexts, JoinedAnswersKeepEveryEntry) {
    QJsonObject accumulated;
    mergeImpact(accumulated, {{"layers", QJsonArray{layer(intro)}}, {"deleted", QJsonArray{"a"}}});
    mergeImpact(accumulated, {{"layers", QJsonArray{layer(intro)}}, {"error", "x"}});
    EXPECT_EQ(accumulated.value("layers").toArray().size(), 2);
    EXPECT_EQ(accumulated.value("deleted").toArray(), (QJsonArray{"a"}));
    EXPECT_FALSE(accumulated.contains("error"));
}

TEST(ImpactTexts, RowsSayWhatGoesAndWhatShowsTheKeeper) {
    const SourcesReportIndex index = named();
    const QJsonObject twoInIntro{{"layers", QJsonArray{layer(intro), layer(intro)}}};
    EXPECT_EQ(consequenceRows(twoInIntro, {}, {}, 0, index),
              QStringList{"Removes 2 layers, from: Intro"});
    const QJsonObject one{{"layers", QJsonArray{layer(outro)}}};
    EXPECT_EQ(consequenceRows(one, keeper, {}, 0, index),
              QStringList{"1 layer now shows Cam, in: Outro"});
    const QJsonObject three{{"layers", QJsonArray{layer(intro), layer(outro), layer(intro)}}};
    EXPECT_EQ(consequenceRows(three, keeper, {"Cam 2"}, 1, index),
              (QStringList{"3 layers now show Cam, in: Intro, Outro",
                           "The name Cam 2 keeps working as a name of Cam (for buttons and "
                           "scripts that use it)."}));
    EXPECT_EQ(consequenceRows({{"deleted", QJsonArray{keeper}},
                               {"rules_repointed", QJsonArray{"0192f3a0-7a5e-7000-8000-0000000000ee"}}},
                              keeper, {"A", "B"}, 0, index),
              (QStringList{"Deletes: Cam",
                           "The names A, B keep working as names of Cam (for buttons and scripts "
                           "that use them).",
                           "These automations use Cam instead: 0192f3a0"}));
    EXPECT_EQ(consequenceRows({}, {}, {}, 0, index), QStringList{"Nothing else changes."});
    EXPECT_EQ(consequenceRows({{"error", "null core"}}, {}, {}, 2, index), QStringList());
}

TEST(ImpactTexts, NameListsDropRepeatsAndStopAtTwelve) {
    QJsonArray detectors;
    QJsonArray ids;
    for (int i = 0; i < 13; ++i) {
        const QString id = QStringLiteral("0192f3a0-7a5e-7000-8000-0000000001%1").arg(i, 2, 10, QLatin1Char('0'));
        detectors.append(QJsonObject{{"id", id}, {"name", QStringLiteral("D%1").arg(i)}});
        ids.append(id);
    }
    const SourcesReportIndex index = named(detectors);
    EXPECT_EQ(nameList(ids, index),
              QStringLiteral("D0, D1, D2, D3, D4, D5, D6, D7, D8, D9, D10, D11 and 1 more"));
    EXPECT_EQ(nameList(QJsonArray{intro, intro, outro}, index), QStringLiteral("Intro, Outro"));
}

TEST(ImpactTexts, TheConfirmingButtonIsDangerOnlyForADeletionThatKeepsNothing) {
    EXPECT_EQ(primaryButtonName({}, "Delete everywhere"), QStringLiteral("Danger"));
    EXPECT_EQ(primaryButtonName({}, "Delete copies"), QStringLiteral("Danger"));
    EXPECT_EQ(primaryButtonName({}, "Remove"), QStringLiteral("Primary"));
    EXPECT_EQ(primaryButtonName({}, "Remove from all scenes"), QStringLiteral("Primary"));
    EXPECT_EQ(primaryButtonName(keeper, "Delete and merge"), QStringLiteral("Primary"));
    EXPECT_EQ(rowsMinimumHeight(1), 52);
    EXPECT_EQ(rowsMinimumHeight(8), 360);
}

}  // namespace
}  // namespace tandra
