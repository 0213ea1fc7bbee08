// The Sources & Scenes window's picture hook: the names its pictures take, the tab its value
// opens, the group of duplicates it picks; in the real program under an X server the test starts,
// the window with seeded duplicates and both merge dialogs pictured, the merge declined, and the
// window's own confirmations of deleting and removing a source pictured and declined.

#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QTreeWidget>

#include "selftest/hooks/sources/sources_manager_hook.h"
#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

TEST(SourcesManagerHook, PictureNamesTabsAndGroupRows) {
    const struct {
        const char* path;
        const char* base;
    } bases[] = {{"/tmp/a/manager.png", "/tmp/a/manager"},
                 {"/tmp/a/manager.PNG", "/tmp/a/manager.PNG"},
                 {"/tmp/a/manager", "/tmp/a/manager"},
                 {"/tmp/a.png/shot", "/tmp/a.png/shot"}};
    for (const auto& one : bases) {
        EXPECT_EQ(pictureBase(QString::fromLatin1(one.path)), QString::fromLatin1(one.base)) << one.path;
    }
    EXPECT_EQ(sourcesManagerTab(""), 0);
    EXPECT_EQ(sourcesManagerTab("scenes"), 1);
    EXPECT_EQ(sourcesManagerTab("duplicates"), 2);
    EXPECT_EQ(sourcesManagerTab("Duplicates"), 0);

    // Groups sit under their section, beside rows of other kinds.
    QTreeWidget tree;
    auto* section = new QTreeWidgetItem(&tree, {"Same thing, different names (2)"});
    auto* alike = new QTreeWidgetItem(&tree, {"Alike"});
    alike->setData(0, Qt::UserRole + 1, "alike");
    QTreeWidgetItem* groups[2];
    for (int i = 0; i < 2; ++i) {
        groups[i] = new QTreeWidgetItem(section, {QString::number(i)});
        groups[i]->setData(0, Qt::UserRole + 1, "same");
        auto* member = new QTreeWidgetItem(groups[i], {"member"});
        member->setData(0, Qt::UserRole + 1, "member");
    }
    EXPECT_EQ(duplicateGroupRow(&tree, 0), groups[0]);
    EXPECT_EQ(duplicateGroupRow(&tree, 1), groups[1]);
    EXPECT_EQ(duplicateGroupRow(&tree, 2), nullptr);
    EXPECT_EQ(duplicateGroupRow(&tree, -1), nullptr);
}

TEST(SourcesManagerHook, TheMergeOfSeededDuplicatesIsPicturedAndDeclined) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString picture = studio.scratch("manager.png");
    const StudioEnded merged = studio.run({"--snapshot", picture, "--sources-manager", "duplicates",
                                           "--sources-seed-dups", "--sources-merge", "0"});
    ASSERT_TRUE(merged.finished) << merged.output.toStdString();
    EXPECT_EQ(merged.code, 0) << merged.output.toStdString();
    EXPECT_EQ(QImage(picture).size(), QSize(1060, 700));
    EXPECT_FALSE(QImage(studio.scratch("manager-merge-pick.png")).isNull());
    EXPECT_FALSE(QImage(studio.scratch("manager-merge-confirm.png")).isNull());

    // No such group: "Merge into…" has nothing to merge, and the run says so.
    const QString again = studio.scratch("again.png");
    const StudioEnded none = studio.run({"--snapshot", again, "--sources-manager", "duplicates", "--sources-merge", "9"});
    ASSERT_TRUE(none.finished) << none.output.toStdString();
    EXPECT_EQ(none.code, 3) << none.output.toStdString();
    EXPECT_FALSE(QImage(again).isNull()) << "the window is pictured all the same";
    EXPECT_TRUE(QImage(studio.scratch("again-merge-pick.png")).isNull());

    // Without a collection named, the seeds would go into the user's own: refused.
    const StudioEnded refused = studio.run({"--snapshot", picture, "--sources-manager", "--sources-seed-dups"}, false);
    ASSERT_TRUE(refused.finished) << refused.output.toStdString();
    EXPECT_EQ(refused.code, 2);
    EXPECT_TRUE(refused.output.contains("sources-manager: needs a collection named on the command line"))
        << refused.output.toStdString();
}

// The sources of the run's collection as it was saved: "<name> <id>" each.
QStringList savedSources(StudioRun& studio) {
    QStringList sources;
    studio.edit("Nothing", [&](const StateReaders& state) {
        for (const QJsonValue& source : state.collection().value("sources").toArray()) {
            sources << source.toObject().value("name").toString() + " " + source.toObject().value("id").toString();
        }
        return QJsonArray{};
    });
    return sources;
}

TEST(SourcesManagerHook, TheDeleteAndRemoveConfirmationsArePicturedAndDeclined) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString deleting = studio.scratch("delete.png");
    const StudioEnded deleted = studio.run({"--snapshot", deleting, "--sources-manager", "--sources-seed-dups",
                                            "--sources-focus", "Desktop audio", "--sources-confirm", "delete"});
    ASSERT_TRUE(deleted.finished) << deleted.output.toStdString();
    EXPECT_EQ(deleted.code, 0) << deleted.output.toStdString();
    EXPECT_EQ(QImage(deleting).size(), QSize(1060, 700));
    const QImage deleteSheet(studio.scratch("delete-confirm.png"));
    ASSERT_FALSE(deleteSheet.isNull()) << deleted.output.toStdString();
    // Declined: the five copies of the sound and the two pages seeded are all still there.
    const QStringList seeded = savedSources(studio);
    EXPECT_EQ(seeded.size(), 7) << seeded.join(", ").toStdString();

    const QString removing = studio.scratch("remove.png");
    const StudioEnded removed = studio.run({"--snapshot", removing, "--sources-manager", "--sources-focus",
                                            "Desktop audio", "--sources-confirm", "remove"});
    ASSERT_TRUE(removed.finished) << removed.output.toStdString();
    EXPECT_EQ(removed.code, 0) << removed.output.toStdString();
    const QImage removeSheet(studio.scratch("remove-confirm.png"));
    ASSERT_FALSE(removeSheet.isNull()) << removed.output.toStdString();
    EXPECT_NE(removeSheet, deleteSheet) << "removing asks otherwise than deleting";
    EXPECT_EQ(savedSources(studio), seeded);
}

}  // namespace
}  // namespace tandra::selftest
