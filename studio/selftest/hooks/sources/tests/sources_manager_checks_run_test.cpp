// The Sources & Scenes window's checks in the real program under an X server: on seeded
// duplicates, taking the focus source off every scene and back, the duplicates tab's whole script
// (delete unused copies, merge all, merge into the picked row, each undone) and the release of a
// source whose layers go all pass with their pictures; a second launch finds the released source
// still gone, and a source that is there fails the expect-gone check with 4. The table and name
// readers the checks use are tried on a small table of their own.

#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTableWidget>

#include "selftest/hooks/sources/sources_manager_checks.h"
#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

TEST(SourcesManagerChecks, TheTableAndTheNamesAreReadAsTheChecksNeed) {
    QTableWidget table(2, 5);
    for (int row = 0; row < 2; ++row) {
        auto* id = new QTableWidgetItem(QStringLiteral("Source %1").arg(row));
        id->setData(Qt::UserRole, QStringLiteral("id-%1").arg(row));
        table.setItem(row, 0, id);
        auto* count = new QTableWidgetItem;
        count->setData(Qt::DisplayRole, row * 3);
        table.setItem(row, 4, count);
    }
    EXPECT_EQ(tableLayerCount(&table, "id-0"), 0);
    EXPECT_EQ(tableLayerCount(&table, "id-1"), 3);
    EXPECT_EQ(tableLayerCount(&table, "id-2"), -1);
    EXPECT_EQ(tableLayerCount(nullptr, "id-0"), -1);
    const QJsonArray sources{QJsonObject{{"name", "Desktop audio 3"}}, QJsonObject{{"name", "Mic"}},
                             QJsonObject{{"name", "Desktop audio"}}, QJsonObject{{"name", "desktop audio 9"}}};
    EXPECT_EQ(sourceNamesStartingWith(sources, "Desktop audio"), (QStringList{"Desktop audio", "Desktop audio 3"}));
    EXPECT_FALSE(sourcesChecksAsked({"tandra-studio", "--sources-manager", "--sources-release-check"}));
    EXPECT_TRUE(sourcesChecksAsked({"tandra-studio", "--sources-manager", "--sources-dup-check"}));
    EXPECT_TRUE(sourcesChecksAsked({"tandra-studio", "--sources-expect-gone", "Mic"}));
}

TEST(SourcesManagerChecks, EveryCheckPassesOnSeededDuplicatesAndTheReleasedSourceStaysGone) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString picture = studio.scratch("manager.png");
    const StudioEnded ended =
        studio.run({"--snapshot", picture, "--sources-manager", "--sources-seed-dups", "--sources-focus", "Desktop audio 5",
                    "--sources-live-check", "--sources-dup-check", "--sources-release-check", "Desktop audio 5"});
    const std::string all = ended.output.toStdString();
    ASSERT_TRUE(ended.finished) << all;
    EXPECT_EQ(ended.code, 0) << all;
    EXPECT_TRUE(QRegularExpression("(?m)^sources-manager: opened in \\d+ ms$").match(ended.output).hasMatch()) << all;
    EXPECT_TRUE(QRegularExpression("(?m)^sources-manager live-check: PASS layers 1->0->1 \\| rows kept in place true$")
                    .match(ended.output)
                    .hasMatch())
        << all;
    EXPECT_FALSE(ended.output.contains("dup-check: FAIL")) << all;
    EXPECT_TRUE(ended.output.contains("sources-manager dup-check: PASS\n")) << all;
    EXPECT_TRUE(ended.output.contains("sources-manager dup-check: ok   one undo brings it back\n")) << all;
    EXPECT_TRUE(ended.output.contains("sources-manager release-check: PASS")) << all;
    for (const char* shot : {"manager.png", "manager-hint.png", "manager-group-picked.png", "manager-delete-unused.png",
                             "manager-merge-all-pick.png", "manager-merge-all-confirm.png", "manager-merge-into-this.png"}) {
        EXPECT_FALSE(QImage(studio.scratch(shot)).isNull()) << shot;
    }

    const StudioEnded gone = studio.run({"--snapshot", picture, "--sources-manager", "--sources-expect-gone", "Desktop audio 5"});
    ASSERT_TRUE(gone.finished) << gone.output.toStdString();
    EXPECT_EQ(gone.code, 0) << gone.output.toStdString();
    EXPECT_TRUE(gone.output.contains("sources-manager expect-gone: PASS Desktop audio 5 stayed gone after save and reopen"))
        << gone.output.toStdString();

    const StudioEnded back = studio.run({"--snapshot", picture, "--sources-manager", "--sources-expect-gone", "Desktop audio 2"});
    ASSERT_TRUE(back.finished) << back.output.toStdString();
    EXPECT_EQ(back.code, 4) << back.output.toStdString();
    EXPECT_TRUE(back.output.contains("sources-manager expect-gone: FAIL Desktop audio 2 is back after reopening"))
        << back.output.toStdString();
}

}  // namespace
}  // namespace tandra::selftest
