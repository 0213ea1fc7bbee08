// Names for new sources and scenes: one name space, letter case aside.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include "core/state_readers.h"
#include "sources/source_names.h"
#include "testing/qt_printers.h"

namespace tandra {
namespace {

StateReaders stateWith(const QStringList& sources, const QStringList& scenes) {
    QJsonArray sourceRecords, sceneRecords;
    int n = 0;
    for (const QString& name : sources) {
        sourceRecords.append(QJsonObject{{"id", QString("src%1").arg(++n)}, {"name", name}});
    }
    for (const QString& name : scenes) {
        sceneRecords.append(QJsonObject{{"id", QString("scn%1").arg(++n)}, {"name", name}});
    }
    return StateReaders(QJsonObject{
        {"collection", QJsonObject{{"sources", sourceRecords}, {"scenes", sceneRecords}}}});
}

TEST(UniqueName, AFreeNameComesBackUnchanged) {
    const StateReaders state = stateWith({"Camera"}, {"Main"});
    EXPECT_EQ(uniqueName(state, "  My Logo "), "  My Logo ");
    EXPECT_EQ(uniqueName(state, "Logo"), "Logo");
}

TEST(UniqueName, OtherLetterCaseCountsAsTaken) {
    EXPECT_EQ(uniqueName(stateWith({"camera"}, {}), "Camera"), "Camera 2");
    EXPECT_EQ(uniqueName(stateWith({"camera", "CAMERA 2"}, {}), "Camera"), "Camera 3");
}

TEST(UniqueName, FullCaseFoldingIsUsed) {
    EXPECT_EQ(uniqueName(stateWith({"STRASSE"}, {}), QString::fromUtf8("straße")),
              QString::fromUtf8("straße 2"));
}

TEST(UniqueName, SourcesAndScenesShareOneNameSpace) {
    EXPECT_EQ(uniqueName(stateWith({}, {"Intro"}), "Intro"), "Intro 2");
    EXPECT_EQ(uniqueName(stateWith({"Intro"}, {"Intro 2"}), "intro"), "intro 3");
}

TEST(UniqueName, AnEmptyCollectionTakesAnyName) {
    EXPECT_EQ(uniqueName(StateReaders(), "Scene"), "Scene");
}

}  // namespace
}  // namespace tandra
