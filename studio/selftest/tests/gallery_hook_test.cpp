// The gallery picture hook over a gallery whose core answers from a script: what its value and
// options ask for, the wait for the index, the page, item or creator shown with the search options
// set and the page scrolled to its end, the picture that ends the run, and the time-out.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>

#include "library/gallery_window/gallery_dialog.h"
#include "library/gallery_window/tests/scripted_gallery.h"
#include "selftest/hooks/gallery/gallery_hook.h"
#include "testing/qt_eventually.h"
#include "testing/scratch_settings.h"

namespace tandra::selftest {
namespace {

using gallery_testing::ScriptedGallery;

TEST(GalleryHookValues, TheTargetSizeAndPictureNamesReadAsWritten) {
    using Form = GalleryTarget::Form;
    const struct {
        QString value;
        Form form;
        QString key;
        QJsonObject creator;
        bool bottom;
    } targets[] = {
        {"discover", Form::Page, "discover", {}, false},
        {"plugins@bottom", Form::Page, "plugins", {}, true},
        {"item:com.example.glow", Form::Item, "com.example.glow", {}, false},
        {"item:com.example.glow@bottom", Form::Item, "com.example.glow", {}, true},
        {"creator:tandra", Form::Creator, "", {{"first_party", true}, {"name", "Tandra Studio"}}, false},
        {"creator:ABC", Form::Creator, "", {{"key", "ABC"}}, false},
        // The id of an installation is the whole rest of the value.
        {"install:com.example.glow@bottom", Form::Install, "com.example.glow@bottom", {}, true},
        // Only a final "@bottom", in lower case.
        {"plugins@Bottom", Form::Page, "plugins@Bottom", {}, false},
    };
    for (const auto& c : targets) {
        SCOPED_TRACE(c.value.toStdString());
        const GalleryTarget target = galleryTarget(c.value);
        EXPECT_EQ(target.form, c.form);
        EXPECT_EQ(target.key, c.key);
        EXPECT_EQ(target.creator, c.creator);
        EXPECT_EQ(target.bottom, c.bottom);
    }
    const struct {
        QStringList arguments;
        QSize size;
    } sizes[] = {
        {{"studio"}, {1280, 840}},
        {{"studio", "--size", "900x600"}, {900, 600}},
        {{"studio", "--size", "900x"}, {900, 0}},
        {{"studio", "--size", "900"}, {1280, 840}},
        {{"studio", "--size", "9x6x3"}, {1280, 840}},
    };
    for (const auto& c : sizes) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        EXPECT_EQ(gallerySize(c.arguments), c.size);
    }
    EXPECT_EQ(pictureBase("/tmp/shots/gallery.png"), "/tmp/shots/gallery");
    EXPECT_EQ(pictureBase("/tmp/shots/gallery.PNG"), "/tmp/shots/gallery.PNG");
    EXPECT_EQ(pictureBase("/tmp/shots/gallery"), "/tmp/shots/gallery");
}

QJsonObject pluginItem(int n) {
    const QString id = QStringLiteral("com.example.tool%1").arg(n);
    return QJsonObject{{"id", id},
                       {"category", "plugins"},
                       {"name", QStringLiteral("Tool %1").arg(n)},
                       {"summary", QStringLiteral("A tool of the test's")},
                       {"publisher", QJsonObject{{"name", "Example Studio"}, {"key", "ABC"}}},
                       {"versions", QJsonArray{QJsonObject{{"version", "1.0.0"}, {"date", "2026-11-20"}}}}};
}

class GalleryHookTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(settingsDir.isValid() && shots.isValid());
        testing_support::keepSettingsIn(settingsDir.path());
        QSettings().clear();
        QJsonArray items;
        for (int n = 0; n < 24; ++n) {
            items.append(pluginItem(n));
        }
        index = QJsonObject{{"sequence", 3},
                            {"items", items},
                            {"publishers", QJsonArray{QJsonObject{{"name", "Example Studio"}, {"key", "ABC"}}}},
                            {"collections", QJsonArray{}}};
        script.answer("refresh", QJsonObject{{"ok", true}, {"index", index}});
        // The core's jobs run when the test's pump comes round, as a pool's would later.
        QObject::connect(&pump, &QTimer::timeout, [this] { script.runPending(); });
        pump.start(20);
    }
    void TearDown() override { QSettings().clear(); }

    // Runs the hook to its end; the code the run ended with.
    int runHook(GalleryDialog& gallery, const QStringList& arguments, const QString& value, const QString& snapshot,
                std::function<qint64()> elapsed = {}) {
        if (!elapsed) {
            auto clock = std::make_shared<QElapsedTimer>();
            clock->start();
            elapsed = [clock] { return clock->elapsed(); };
        }
        QObject owner;
        QEventLoop loop;
        // Only a hang reaches this bound.
        QTimer::singleShot(testing_support::hangLimitMs, &loop, [&loop] { loop.exit(-1); });
        startGalleryRun({&owner, &gallery, QStringList{"studio"} + arguments, value, snapshot, std::move(elapsed),
                         [&loop](int code) { loop.exit(code); }});
        return loop.exec();
    }

    QTemporaryDir settingsDir;
    QTemporaryDir shots;
    ScriptedGallery script;
    QJsonObject index;
    QTimer pump;
};

TEST_F(GalleryHookTest, APageIsShownSearchedScrolledToItsEndAndPictured) {
    GalleryDialog gallery(script.services());
    gallery.resize(700, 500);
    gallery.show();
    const QString snapshot = shots.filePath("plugins.png");
    const int code = runHook(gallery,
                             {"--gallery-search", "Tool", "--gallery-filter", "Light", "--gallery-sort", "name"},
                             "plugins@bottom", snapshot);
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(QImage(snapshot).isNull());
    EXPECT_EQ(gallery.currentSection(), "plugins");
    const auto* field = gallery.currentPage()->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), "Tool");
    const auto* sort = gallery.currentPage()->findChild<QComboBox*>("GallerySort");
    ASSERT_NE(sort, nullptr);
    EXPECT_EQ(sort->currentIndex(), 1) << "sorted by name";
    bool scrolled = false;
    for (const QScrollArea* area : gallery.findChildren<QScrollArea*>("GalleryScroll")) {
        const QScrollBar* bar = area->verticalScrollBar();
        scrolled = scrolled || (bar->maximum() > 0 && bar->value() == bar->maximum());
    }
    EXPECT_TRUE(scrolled) << "the page went to its end before the picture";
}

TEST_F(GalleryHookTest, AnItemOrCreatorIsShownAndTheFinalPictureGivesTheCode) {
    const struct {
        QString value;
        QString picture;
        QString item;  // the item page shown after, empty for none
        int code;
    } cases[] = {
        {"item:com.example.tool3", "item.png", "com.example.tool3", 0},
        // A picture that can't be written ends the run with 3.
        {"creator:ABC", "no/such/folder/creator.png", "", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        GalleryDialog gallery(script.services());
        gallery.show();
        const QString snapshot = shots.filePath(c.picture);
        EXPECT_EQ(runHook(gallery, {}, c.value, snapshot), c.code);
        EXPECT_EQ(QImage(snapshot).isNull(), c.code != 0);
        EXPECT_EQ(gallery.currentItemId(), c.item);
    }
}

TEST_F(GalleryHookTest, AnInstallationIsPicturedDownloadingAndWithItsSheetWhichItAccepts) {
    script.answer("download", QJsonObject{{"ok", true}, {"path", shots.filePath("tool3.tandrapack")},
                                          {"version", "1.0.0"}, {"sha256", "ab"}});
    GalleryServices services = script.services();
    QPointer<QDialog> sheet;
    bool accepted = false;
    // The import sheet as the studio opens it: a window of the gallery's own.
    services.openImportSheet = [&](QWidget* parent, const QString&, std::function<void(const QJsonObject&)> done) {
        sheet = new QDialog(parent);
        sheet->resize(300, 200);
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(sheet, &QDialog::accepted, [&accepted, done] {
            accepted = true;
            done(QJsonObject{{"can_apply", false}});
        });
        sheet->show();
    };
    GalleryDialog gallery(services);
    gallery.resize(700, 500);
    gallery.show();
    const QString snapshot = shots.filePath("install.png");
    EXPECT_EQ(runHook(gallery, {}, "install:com.example.tool3", snapshot), 0);
    EXPECT_EQ(gallery.currentItemId(), "com.example.tool3");
    EXPECT_EQ(script.count("download"), 1);
    EXPECT_TRUE(accepted) << "the sheet was accepted, so the installation went on";
    EXPECT_FALSE(QImage(shots.filePath("install-downloading.png")).isNull());
    const QImage withSheet(shots.filePath("install-sheet.png"));
    ASSERT_FALSE(withSheet.isNull());
    EXPECT_EQ(withSheet.size(), QImage(snapshot).size()) << "the sheet drawn over the gallery's picture";
}

TEST_F(GalleryHookTest, AnIndexThatNeverComesEndsTheRunWithThreeAtTheTimeOut) {
    script.answer("refresh", QJsonObject{{"ok", false}, {"error", "no route to the gallery"}});
    GalleryDialog gallery(script.services());
    gallery.show();
    // The clock stands still until the first tick that finds the index missing, then jumps.
    auto ticks = std::make_shared<int>(0);
    const QString snapshot = shots.filePath("never.png");
    EXPECT_EQ(runHook(gallery, {}, "discover", snapshot, [ticks] { return ++*ticks > 3 ? 60001 : 0; }), 3);
    EXPECT_EQ(gallery.loadState(), "error");
    EXPECT_FALSE(QFile::exists(snapshot));
}

}  // namespace
}  // namespace tandra::selftest
