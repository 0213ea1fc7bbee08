// The front end's package screens over the core's real package entry: a collection the core
// exports is described by the core's inspection in the import sheet, and imported beside the
// others through the same channel.

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include "core/core_client.h"
#include "sources/packages/import_sheet.h"
#include "sources/packages/package_channel.h"
#include "testing/qt_eventually.h"
#include "testing/qt_printers.h"

namespace tandra {
namespace {

QStringList labelTexts(const QWidget& widget, const char* objectName) {
    QStringList out;
    for (QLabel* label : widget.findChildren<QLabel*>(QLatin1String(objectName))) {
        out.append(label->text());
    }
    return out;
}

TEST(PackageEntry, AnExportedCollectionIsDescribedAndImportedThroughTheCoresEntry) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    CoreClient core;
    QString error;
    ASSERT_TRUE(core.open(folder.filePath("show"), &error)) << error.toStdString();
    const QString package = folder.filePath("friday.tandrascenes");
    const QJsonObject exported = coreBundleRequest(
        core.handle(), {{"op", "export_scenes"}, {"path", package}, {"name", "Friday"},
                        {"settings", QJsonObject{}}});
    ASSERT_EQ(exported.value("ok"), QJsonValue(true)) << exported.value("error").toString().toStdString();
    EXPECT_GE(exported.value("scenes").toInteger(), 1);

    ImportSheet sheet(core, package);
    sheet.show();
    ASSERT_TRUE(testing_support::eventually([&] { return sheet.ready(); }));
    EXPECT_EQ(sheet.info().value("kind").toString(), QStringLiteral("tandra.scenes"));
    EXPECT_EQ(labelTexts(sheet, "DialogTitle"), QStringList{"Import \u201CFriday\u201D"});
    EXPECT_TRUE(sheet.canApply());

    const QJsonObject imported = coreBundleRequest(
        nullptr, {{"op", "import_scenes"}, {"path", package},
                  {"collections_root", folder.filePath("collections")}});
    ASSERT_EQ(imported.value("ok"), QJsonValue(true)) << imported.value("error").toString().toStdString();
    EXPECT_EQ(imported.value("dir").toString(), folder.filePath("collections/friday"));
    EXPECT_TRUE(QDir(imported.value("dir").toString()).exists("collection.json"));
}

}  // namespace
}  // namespace tandra
