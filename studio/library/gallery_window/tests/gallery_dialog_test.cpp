// The gallery window over a scripted core: the index from the cache and the refresh with its
// stale notice and "Try again", the pictures asked once per checksum, navigation and its way
// back, themes' previews and colour words from their downloaded bundles, and installs, updates and
// removals with the hardware verdict, the import and the theme record.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "library/gallery/gallery_records.h"
#include "theme/engine/built_in_themes.h"
#include "theme/engine/theme.h"
#include "theme/engine/theme_loader.h"
#include "library/gallery_window/gallery_dialog.h"
#include "library/gallery_window/gallery_pages.h"
#include "library/gallery_window/gallery_views.h"
#include "library/gallery_window/gallery_theme_files.h"
#include "scripted_gallery.h"
#include "testing/qt_eventually.h"
#include "testing/scratch_settings.h"
#include "testing/turn_wheel.h"

namespace tandra {
namespace {

using gallery_testing::ScriptedGallery;

QJsonObject asset(const QString& sha) {
    return QJsonObject{{"url", "https://cdn.example.com/" + sha + ".png"}, {"sha256", sha}, {"size", 100}};
}

QJsonObject release(const QString& version, const QJsonObject& extra = {}) {
    QJsonObject entry{{"version", version}, {"date", "2026-11-20"}, {"bundle", QJsonObject{{"size", 2048}}}};
    for (auto it = extra.begin(); it != extra.end(); ++it) {
        entry.insert(it.key(), it.value());
    }
    return entry;
}

QJsonObject themeItem(const QString& id, const QString& name, const QString& coverSha) {
    return QJsonObject{{"id", id},
                       {"category", "themes"},
                       {"name", name},
                       {"summary", name + " summary"},
                       {"publisher", QJsonObject{{"name", "Example Studio"}, {"key", "abc"}}},
                       {"theme", QJsonObject{{"id", id.section('.', -1)}, {"appearance", "dark"}}},
                       {"art", QJsonObject{{"cover", asset(coverSha)}}},
                       {"versions", QJsonArray{release("1.0.0")}}};
}

QJsonObject pluginItem(const QString& id, const QString& name, const QJsonObject& hardware = {}) {
    QJsonObject extra;
    if (!hardware.isEmpty()) {
        extra.insert("hardware", hardware);
    }
    return QJsonObject{{"id", id},
                       {"category", "plugins"},
                       {"name", name},
                       {"publisher", QJsonObject{{"name", "Tandra"}, {"first_party", true}}},
                       {"versions", QJsonArray{release("1.2.0", extra)}}};
}

QJsonObject indexOf(const QJsonArray& items, int sequence) {
    return QJsonObject{{"sequence", sequence},
                       {"items", items},
                       {"publishers", QJsonArray{QJsonObject{{"name", "Example Studio"}, {"key", "ABC"},
                                                             {"website", "https://www.example.com/x"}}}},
                       {"collections", QJsonArray{}}};
}

// Every label text of the page shown now.
QStringList shownTexts(const GalleryDialog& dialog) {
    QStringList texts;
    for (const QLabel* label : dialog.currentPage()->findChildren<QLabel*>()) {
        texts << label->text();
    }
    return texts;
}

QPushButton* buttonNamed(const GalleryDialog& dialog, const QString& text) {
    for (QPushButton* button : dialog.currentPage()->findChildren<QPushButton*>()) {
        if (button->text() == text) {
            return button;
        }
    }
    return nullptr;
}

class GalleryDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(settingsDir.isValid());
        testing_support::keepSettingsIn(settingsDir.path());
        QSettings().clear();
        QSettings().setValue("gallery/show_beta", false);
        script.themesDir = themesDir.path();
    }
    void TearDown() override { QSettings().clear(); }

    std::unique_ptr<GalleryDialog> open() {
        auto dialog = std::make_unique<GalleryDialog>(script.services());
        // The cached read is on the GUI thread; the refresh waits on the scripted pool.
        return dialog;
    }

    QTemporaryDir settingsDir;
    QTemporaryDir themesDir;
    ScriptedGallery script;
};

TEST_F(GalleryDialogTest, FirstStartWithoutACacheLoadsThenOffersTryAgainWithTheCoresError) {
    script.answer("cached", QJsonObject{{"ok", true}, {"index", QJsonValue::Null}});
    script.answer("refresh", QJsonObject{{"error", "Couldn't reach the Tandra gallery: timed out"},
                                         {"error_kind", "network"},
                                         {"index", QJsonValue::Null}});
    auto dialog = open();
    EXPECT_EQ(dialog->loadState(), "loading");
    EXPECT_TRUE(shownTexts(*dialog).contains("Loading the gallery\u2026"));
    EXPECT_EQ(script.count("refresh"), 0) << "the refresh runs off the GUI thread";

    script.runPending();
    EXPECT_EQ(dialog->loadState(), "error");
    EXPECT_TRUE(shownTexts(*dialog).contains("Couldn't reach the gallery"));
    EXPECT_TRUE(shownTexts(*dialog).contains("Couldn't reach the Tandra gallery: timed out"));
    QPushButton* again = buttonNamed(*dialog, "Try again");
    ASSERT_NE(again, nullptr);

    script.answer("refresh", QJsonObject{{"ok", true}, {"index", indexOf({themeItem("com.example.dusk", "Dusk", "aa")}, 3)}});
    again->click();
    EXPECT_TRUE(shownTexts(*dialog).contains("Loading the gallery\u2026"));
    EXPECT_EQ(buttonNamed(*dialog, "Try again"), nullptr);
    script.runPending();
    EXPECT_EQ(dialog->index().value("sequence").toInt(), 3);
    EXPECT_EQ(dialog->loadState(), "loading") << "a good retry keeps its state; the index is what shows";
    EXPECT_TRUE(dialog->loadMessage().isEmpty());
}

// Scrolling a page with the wheel over its sort box scrolls past it: the order stays.
TEST_F(GalleryDialogTest, TheWheelOverTheSortBoxLeavesTheOrder) {
    script.answer("cached", QJsonObject{{"ok", true}, {"index", indexOf({themeItem("com.example.dusk", "Dusk", "aa")}, 5)}});
    auto dialog = open();
    dialog->show();
    ASSERT_TRUE(testing_support::exposed(dialog.get()));
    const auto sortBox = [&] { return dialog->currentPage()->findChild<QComboBox*>("GallerySort"); };
    ASSERT_NE(sortBox(), nullptr);
    ASSERT_EQ(sortBox()->currentIndex(), 0);
    testing_support::turnWheel(sortBox());
    QCoreApplication::processEvents();
    EXPECT_EQ(sortBox()->currentIndex(), 0) << "newest first still";
}

TEST_F(GalleryDialogTest, AFailedRefreshKeepsTheCachedIndexWithTheStaleNotice) {
    const QJsonObject cached = indexOf({themeItem("com.example.dusk", "Dusk", "aa")}, 5);
    script.answer("cached", QJsonObject{{"ok", true}, {"index", cached}});
    script.answer("refresh", QJsonObject{{"error", "The gallery's index isn't signed by a key Studio trusts."},
                                         {"error_kind", "signature"},
                                         {"index", cached}});
    auto dialog = open();
    EXPECT_EQ(dialog->index().value("sequence").toInt(), 5) << "the cache shows before any network";
    EXPECT_EQ(dialog->loadState(), "");
    script.runPending();
    EXPECT_EQ(dialog->loadState(), "error");
    const QString notice =
        "Couldn't reach the gallery just now, so this is what Studio saw last. "
        "The gallery's index isn't signed by a key Studio trusts.";
    EXPECT_EQ(dialog->loadMessage(), notice);
    EXPECT_TRUE(shownTexts(*dialog).contains(notice));
    EXPECT_EQ(buttonNamed(*dialog, "Try again"), nullptr);
}

TEST_F(GalleryDialogTest, EachPictureIsAskedOnceByItsChecksumAndNotAgainWhileInFlight) {
    const QString picture = themesDir.filePath("cover.png");
    QImage image(8, 5, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(picture));
    script.answer("cached", QJsonObject{{"ok", true},
                                        {"index", indexOf({themeItem("com.example.dusk", "Dusk", "aa"),
                                                           themeItem("com.example.dawn", "Dawn", "aa")},
                                                          1)}});
    script.answer("asset", QJsonObject{{"ok", true}, {"path", picture}});
    auto dialog = open();
    QSignalSpy art(dialog.get(), &GalleryDialog::artChanged);
    EXPECT_EQ(dialog->artInFlight(), QSet<QString>{"aa"});
    // A new index while the picture is on its way asks for nothing more.
    dialog->applyIndex(indexOf({themeItem("com.example.dusk", "Dusk", "aa")}, 2), {});
    script.runPending();
    EXPECT_EQ(script.count("asset"), 1);
    for (const QJsonObject& request : script.requests) {
        if (request.value("op") == "asset") {
            EXPECT_EQ(request, (QJsonObject{{"op", "asset"}, {"url", "https://cdn.example.com/aa.png"},
                                            {"sha256", "aa"}, {"size", 100}}));
        }
    }
    EXPECT_EQ(art.count(), 1);
    EXPECT_TRUE(dialog->artInFlight().isEmpty());
    EXPECT_EQ(dialog->cardArt(dialog->index().value("items").toArray().first().toObject()).size(), QSize(8, 5));
    // Held pictures are not asked again by a later index.
    dialog->applyIndex(indexOf({themeItem("com.example.dusk", "Dusk", "aa")}, 3), {});
    script.runPending();
    EXPECT_EQ(script.count("asset"), 1);
    // Pictures still queued when the dialog closes are never asked for.
    dialog->applyIndex(indexOf({themeItem("com.example.dusk", "Dusk", "bb")}, 4), {});
    EXPECT_EQ(dialog->artInFlight(), QSet<QString>{"bb"});
    dialog.reset();
    script.runPending();
    EXPECT_EQ(script.count("asset"), 1);
}

// The views of one class under `root` (the gallery's painted views have no meta-object of their own).
template <class View>
QList<View*> viewsOf(const QWidget* root) {
    QList<View*> found;
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        if (auto* view = dynamic_cast<View*>(widget)) {
            found.append(view);
        }
    }
    return found;
}

TEST_F(GalleryDialogTest, ThemesAreDownloadedOnceRenderedOneByOneAndGiveTheirAccentsWords) {
    const QString bundleFile = themesDir.filePath("ember.tandratheme");
    QFile bundle(bundleFile);
    ASSERT_TRUE(bundle.open(QIODevice::WriteOnly) && bundle.write("bundle bytes") > 0);
    bundle.close();
    const QByteArray emberJson = R"({"format": "tandra-theme/1", "id": "ember", "name": "Ember",
        "extends": "studio-dark", "tokens": {"color.accent": "#ff00ff"}})";
    QJsonObject builtIn = themeItem("com.example.studio-dark", "Studio Dark", "cc");
    builtIn.insert("theme", QJsonObject{{"id", "studio-dark"}, {"built_in", true}});
    script.answer("cached", QJsonObject{{"ok", true},
                                        {"index", indexOf({themeItem("com.example.ember", "Ember", "aa"),
                                                           themeItem("com.example.gone", "Gone", "bb"), builtIn,
                                                           pluginItem("com.example.waves", "Waves")},
                                                          1)}});
    script.answers.insert("download", [bundleFile](const QJsonObject& request) {
        return request.value("id") == "com.example.ember" ? QJsonObject{{"ok", true}, {"path", bundleFile}}
                                                          : QJsonObject{{"error", "Not found."}};
    });
    QList<QByteArray> read;
    QStringList rendered;
    GalleryServices services = script.services();
    services.readThemeBundle = [&read, emberJson](const QByteArray& bytes) {
        read.append(bytes);
        return QJsonObject{{"ok", true}, {"id", "ember"}, {"theme_json", QString::fromUtf8(emberJson)}};
    };
    services.loadTheme = [](const QString& id, const QByteArray& json) {
        QHash<QString, QString> paths;
        for (const ThemeSummary& theme : builtInThemes()) {
            paths.insert(theme.id, theme.path);
        }
        ThemeLoader loader(paths);
        if (!json.isEmpty()) {
            loader.setOverride(id, json);
        }
        return loader.load(id);
    };
    services.renderThemePreview = [&rendered](const Theme& theme, QSize size) {
        rendered.append(theme.id);
        EXPECT_EQ(size, QSize(2048, 1280));
        QImage picture(32, 20, QImage::Format_RGB32);
        picture.fill(theme.color("color.accent"));
        return picture;
    };
    auto dialog = std::make_unique<GalleryDialog>(services);
    QSignalSpy done(dialog.get(), &GalleryDialog::previewsDone);
    const QJsonArray items = dialog->index().value("items").toArray();
    const QJsonObject ember = items.at(0).toObject();
    const QJsonObject gone = items.at(1).toObject();
    // Before its bundle is here a downloaded theme has no words, and they are not kept empty.
    EXPECT_EQ(dialog->themeColourWords(ember), QStringList());
    EXPECT_FALSE(dialog->themeColourWords(items.at(2).toObject()).isEmpty()) << "a built-in theme loads at once";
    EXPECT_EQ(dialog->themeColourWords(items.at(3).toObject()), QStringList()) << "a plug-in has no theme";

    script.runPending();
    ASSERT_TRUE(done.wait(30000) || !done.isEmpty());
    EXPECT_EQ(script.count("download"), 2) << "the built-in theme needs no download";
    for (const QJsonObject& request : script.requests) {
        if (request.value("op") == "download") {
            EXPECT_EQ(request.value("preview"), QJsonValue(true));
        }
    }
    EXPECT_EQ(read, QList<QByteArray>{"bundle bytes"});
    EXPECT_EQ(rendered, (QStringList{"studio-dark", "ember"}));
    EXPECT_EQ(dialog->themeColourWords(ember), (QStringList{"pink", "magenta"}));
    EXPECT_EQ(dialog->cardArt(ember).pixelColor(0, 0), QColor("#ff00ff")) << "the preview wins over the cover";
    EXPECT_TRUE(dialog->cardArt(gone).isNull()) << "a failed download keeps the cover, not fetched here";

    // A search by the accent's colour word finds the theme.
    dialog->showSection("themes");
    dialog->setSearch("magenta");
    QStringList found;
    for (GalleryCard* card : viewsOf<GalleryCard>(dialog->currentPage())) {
        found.append(card->item.value("id").toString());
    }
    EXPECT_EQ(found, QStringList{"com.example.ember"});
    dialog->setSearch({});

    // A later index downloads nothing it already has and renders nothing again.
    done.clear();
    dialog->applyIndex(indexOf(items, 2), {});
    script.runPending();
    ASSERT_TRUE(done.wait(30000) || !done.isEmpty());
    EXPECT_EQ(script.count("download"), 3) << "only the failed one is asked again";
    EXPECT_EQ(rendered, (QStringList{"studio-dark", "ember"}));

    // A download still on its way when the gallery closes touches nothing when it ends.
    dialog->applyIndex(indexOf(items, 3), {});
    dialog.reset();
    script.runPending();
    EXPECT_EQ(rendered, (QStringList{"studio-dark", "ember"}));
}

TEST_F(GalleryDialogTest, WithoutThemesThePreviewsAreDoneAtOnce) {
    script.answer("cached", QJsonObject{{"ok", true}, {"index", indexOf({pluginItem("com.example.waves", "Waves")}, 1)}});
    auto dialog = open();
    QSignalSpy done(dialog.get(), &GalleryDialog::previewsDone);
    ASSERT_TRUE(done.wait(30000) || !done.isEmpty());
    EXPECT_EQ(script.count("download"), 0);
}

TEST_F(GalleryDialogTest, AnItemPageShowsItsScreenshotsAndUpToFourMoreOfItsCreatorsItems) {
    QJsonObject dusk = themeItem("com.example.dusk", "Dusk", "aa");
    dusk.insert("art", QJsonObject{{"screenshots", QJsonArray{QJsonObject{{"sha256", "s1"}, {"caption", "The mixer"}},
                                                              QJsonObject{{"sha256", "s2"}}}}});
    QJsonArray items{dusk};
    for (const char* name : {"One", "Two", "Three", "Four", "Five"}) {
        items.append(themeItem(QStringLiteral("com.example.%1").arg(name).toLower(), name, "cc"));
    }
    QJsonObject loner = pluginItem("com.other.loner", "Loner");
    loner.insert("publisher", QJsonObject{{"name", "Other"}, {"key", "zzz"}});
    items.append(loner);
    script.answer("cached", QJsonObject{{"ok", true}, {"index", indexOf(items, 1)}});
    auto dialog = open();
    dialog->openItem("com.example.dusk");
    QList<ArtView*> shots;
    for (ArtView* view : viewsOf<ArtView>(dialog->currentPage())) {
        if (view->size() == QSize(384, 240)) {
            shots.append(view);
        }
    }
    ASSERT_EQ(shots.size(), 2);
    EXPECT_EQ(shots.first()->glyph, "image");
    const QStringList texts = shownTexts(*dialog);
    EXPECT_TRUE(texts.contains("Screenshots"));
    EXPECT_TRUE(texts.contains("The mixer"));
    EXPECT_TRUE(texts.contains("More by Example Studio"));
    QList<GalleryCardGrid*> grids = viewsOf<GalleryCardGrid>(dialog->currentPage());
    ASSERT_EQ(grids.size(), 1);
    EXPECT_EQ(grids.first()->cards().size(), 4) << "five others, four shown";
    QToolButton* seeAll = nullptr;
    for (QToolButton* button : dialog->currentPage()->findChildren<QToolButton*>()) {
        if (button->text() == "See all") {
            seeAll = button;
        }
    }
    ASSERT_NE(seeAll, nullptr);
    seeAll->click();
    EXPECT_TRUE(dialog->currentItemId().isEmpty());
    EXPECT_TRUE(shownTexts(*dialog).contains("Everything by Example Studio"));

    // The one item of its creator has neither block.
    dialog->openItem("com.other.loner");
    EXPECT_TRUE(viewsOf<GalleryCardGrid>(dialog->currentPage()).isEmpty());
    EXPECT_FALSE(shownTexts(*dialog).contains("Screenshots"));

    // The viewer is titled by the caption and waits with its default size for a missing picture.
    std::unique_ptr<QDialog> viewer(GalleryPages::screenshotViewer(*dialog, QJsonObject{{"sha256", "s1"}, {"caption", "The mixer"}}));
    EXPECT_EQ(viewer->windowTitle(), "The mixer");
    const QList<ArtView*> shown = viewsOf<ArtView>(viewer.get());
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first()->size(), QSize(1024, 640));
    viewer.reset(GalleryPages::screenshotViewer(*dialog, QJsonObject{{"sha256", "s2"}}));
    EXPECT_EQ(viewer->windowTitle(), "Screenshot");
}

TEST(GalleryScreenshotViewer, PicturesAreFittedInto1200By760) {
    const std::pair<QSize, QSize> cases[] = {
        {{600, 300}, {1200, 600}}, {{800, 800}, {760, 760}}, {{2400, 1520}, {1200, 760}}, {{0, 0}, {1024, 640}}};
    for (const auto& [picture, shown] : cases) {
        EXPECT_EQ(screenshotViewSize(picture), shown) << picture.width() << "x" << picture.height();
    }
}

TEST_F(GalleryDialogTest, TheWayBackLeadsFromAnItemToItsPublisherThenToTheSection) {
    script.answer("cached", QJsonObject{{"ok", true},
                                        {"index", indexOf({themeItem("com.example.dusk", "Dusk", "aa"),
                                                           themeItem("com.example.dawn", "Dawn", "bb")},
                                                          1)}});
    auto dialog = open();
    dialog->showSection("no-such-section");
    EXPECT_EQ(dialog->currentSection(), "discover");
    dialog->showSection("themes");
    dialog->openPublisher(QJsonObject{{"name", "Example Studio"}, {"key", "abc"}});
    EXPECT_TRUE(shownTexts(*dialog).contains("Reviewed creator \u00B7 2 items"));
    dialog->openItem("com.example.dusk");
    dialog->openItem("com.example.dawn");
    dialog->openItem("com.example.missing");
    EXPECT_EQ(dialog->currentItemId(), "com.example.dawn");
    auto back = [&dialog] {
        for (QAbstractButton* button : dialog->currentPage()->findChildren<QAbstractButton*>()) {
            if (button->objectName() == "GalleryNav") {
                button->click();
                return;
            }
        }
        ADD_FAILURE() << "no back button";
    };
    back();
    EXPECT_TRUE(dialog->currentItemId().isEmpty());
    EXPECT_TRUE(shownTexts(*dialog).contains("Everything by Example Studio"));
    back();
    EXPECT_EQ(dialog->currentSection(), "themes");
    EXPECT_TRUE(shownTexts(*dialog).contains("Themes"));
}

TEST_F(GalleryDialogTest, OneInstallAtATimeAndARefusedVerdictStopsBeforeTheDownload) {
    const QJsonObject hardware{{"summary", "A graphics card"}};
    script.answer("cached",
                  QJsonObject{{"ok", true},
                              {"index", indexOf({pluginItem("com.example.waves", "Waves", hardware),
                                                 pluginItem("com.example.echo", "Echo")},
                                                1)}});
    script.answer("hardware_check", QJsonObject{{"ok", true},
                                                {"declared", true},
                                                {"verdict", "none"},
                                                {"when_none", "refuse"},
                                                {"why", "No graphics card here can run it."},
                                                {"summary", "A graphics card"}});
    auto dialog = open();
    script.runPending();
    script.requests.clear();

    dialog->install("com.example.waves");
    EXPECT_EQ(dialog->downloadingId(), "com.example.waves");
    dialog->install("com.example.echo");  // ignored while the first runs
    EXPECT_EQ(dialog->downloadingId(), "com.example.waves");
    script.runPending();
    EXPECT_EQ(script.count("download"), 0);
    EXPECT_EQ(script.count("hardware_check"), 1);
    EXPECT_TRUE(dialog->downloadingId().isEmpty());
    EXPECT_EQ(script.informed, QStringList{"Your computer can't run this one|No graphics card here can run it.\n\n"
                                           "A graphics card"});

    // A plug-in without hardware goes straight to its download; a failure is told by name.
    script.answer("download", QJsonObject{{"error", "The download's checksum doesn't match the index."}});
    dialog->install("com.example.echo");
    script.runPending();
    EXPECT_EQ(script.count("download"), 1);
    EXPECT_EQ(script.informed.last(),
              "Gallery|Couldn't get \u201C""Echo\u201D:\nThe download's checksum doesn't match the index.");
    EXPECT_TRUE(script.sheetPaths.isEmpty());
}

TEST_F(GalleryDialogTest, AnItemPageAsksItsHardwareOnceAndARefusalDisablesGet) {
    script.answer("cached", QJsonObject{{"ok", true},
                                        {"index", indexOf({pluginItem("com.example.waves", "Waves",
                                                                      QJsonObject{{"summary", "A graphics card"}})},
                                                          1)}});
    script.answer("hardware_check", QJsonObject{{"ok", true},
                                                {"declared", true},
                                                {"verdict", "none"},
                                                {"when_none", "refuse"},
                                                {"why", "No graphics card here can run it."}});
    auto dialog = open();
    script.runPending();
    script.requests.clear();
    dialog->openItem("com.example.waves");
    dialog->rebuild();
    ASSERT_EQ(script.pending.size(), 1) << "one check per release, however often the page is built";
    auto action = [&dialog] { return dialog->currentPage()->findChild<QPushButton*>("GalleryAction"); };
    EXPECT_EQ(action()->text(), "Get");
    EXPECT_TRUE(action()->isEnabled());
    script.runPending();
    EXPECT_EQ(script.requests, QList<QJsonObject>{QJsonObject(
                                   {{"op", "hardware_check"}, {"id", "com.example.waves"}, {"version", "1.2.0"}})});
    EXPECT_FALSE(action()->isEnabled());
    EXPECT_EQ(action()->toolTip(), "No graphics card here can run it.");
    EXPECT_TRUE(shownTexts(*dialog).contains("No graphics card here can run it. It can't be installed here."));
    EXPECT_TRUE(shownTexts(*dialog).contains("Hardware: A graphics card"));
}

TEST_F(GalleryDialogTest, AnInstalledThemeIsRecordedAppliedAndItsReplacedFolderRestored) {
    script.answer("cached", QJsonObject{{"ok", true}, {"index", indexOf({themeItem("com.example.dusk", "Dusk", "aa")}, 1)}});
    script.answer("download", QJsonObject{{"ok", true}, {"path", "/tmp/dusk.tandratheme"}, {"version", "1.0.0"},
                                          {"sha256", "package-sum"}});
    // An earlier install of this item put the theme "dusk-old" in its own folder and set a plain
    // copy of that id aside.
    const QDir themes(themesDir.path());
    ASSERT_TRUE(themes.mkpath("dusk-old") && themes.mkpath(".previous/dusk-old") && themes.mkpath("dusk"));
    auto write = [](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    write(themes.filePath("dusk-old/theme.json"), "{\"id\":\"dusk-old\"}");
    write(themes.filePath(".previous/dusk-old/plain.json"), "{\"id\":\"dusk-old\",\"plain\":true}");
    write(themes.filePath("dusk/theme.json"), "{\"id\":\"dusk\"}");
    const QString oldSum = gallery::fileSha256(themes.filePath("dusk-old/theme.json"));
    QSettings().setValue("gallery/installed/com.example.dusk",
                         QJsonDocument(QJsonObject{{"version", "0.9.0"}, {"sha256", "x"}, {"theme", "dusk-old"},
                                                   {"theme_sha256", oldSum}})
                             .toJson(QJsonDocument::Compact));
    script.themeFiles = {{"dusk-old", themes.filePath("dusk-old/theme.json")},
                         {"dusk", themes.filePath("dusk/theme.json")},
                         {"studio-dark", ":/themes/studio-dark.json"}};
    script.sheet = QJsonObject{{"info", QJsonObject{{"kind", "tandra.theme"}}}, {"can_apply", true}};
    script.import = [](const QString&, const QJsonObject&) {
        return QJsonObject{{"ok", true}, {"id", "dusk"}, {"name", "Dusk Theme"}};
    };
    auto dialog = open();
    script.runPending();

    dialog->install("com.example.dusk");
    script.runPending();
    EXPECT_EQ(script.sheetPaths, QStringList{"/tmp/dusk.tandratheme"});
    EXPECT_EQ(script.applied, QStringList{"dusk"});
    EXPECT_EQ(script.toasts, QStringList{"Installed the theme \u201C""Dusk Theme\u201D"});
    QSettings settings;
    EXPECT_EQ(gallery::installedRecord(settings, "com.example.dusk"),
              (QJsonObject{{"version", "1.0.0"}, {"sha256", "package-sum"}, {"theme", "dusk"},
                           {"theme_sha256", gallery::fileSha256(themes.filePath("dusk/theme.json"))}}));
    EXPECT_FALSE(themes.exists("dusk-old")) << "the replaced theme, unchanged since its install, goes";
    EXPECT_FALSE(themes.exists(".previous/dusk-old"));
    QFile restored(themes.filePath("dusk-old.json"));
    ASSERT_TRUE(restored.open(QIODevice::ReadOnly));
    EXPECT_EQ(restored.readAll(), "{\"id\":\"dusk-old\",\"plain\":true}");

    // Removing the theme in use falls back to the built-in dark theme and drops the record.
    script.themeFiles.remove("dusk-old");
    dialog->uninstall("com.example.dusk");
    EXPECT_EQ(script.applied, (QStringList{"dusk", "studio-dark"}));
    EXPECT_FALSE(themes.exists("dusk"));
    EXPECT_TRUE(gallery::installedRecord(settings, "com.example.dusk").isEmpty());
    EXPECT_EQ(script.toasts.last(), "Removed \u201C""Dusk\u201D");
}

TEST_F(GalleryDialogTest, AThemeFileChangedSinceItsInstallOrNotListedIsNeverDeleted) {
    const QDir themes(themesDir.path());
    ASSERT_TRUE(themes.mkpath("mine"));
    QFile file(themes.filePath("mine/theme.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{\"id\":\"mine\"}");
    file.close();
    const QString sum = gallery::fileSha256(themes.filePath("mine/theme.json"));
    const QHash<QString, QString> listed{{"mine", themes.filePath("mine/theme.json")}};
    const QJsonObject record{{"theme", "mine"}, {"theme_sha256", sum}};
    const struct {
        const char* why;
        QString themeId;
        QJsonObject record;
        QHash<QString, QString> files;
        QHash<QString, QJsonObject> records;
        bool removable;
    } cases[] = {
        {"unchanged since its install", "mine", record, listed, {}, true},
        {"edited since its install", "mine", QJsonObject{{"theme", "mine"}, {"theme_sha256", QString(64, '0')}}, listed, {}, false},
        {"not in the theme list", "mine", record, {}, {}, false},
        {"kept as a plain file", "mine", record, {{"mine", themes.filePath("mine.json")}}, {}, false},
        {"no checksum, another item names it", "mine", {}, listed, {{"com.example.other", QJsonObject{{"theme", "mine"}}}}, false},
        {"no checksum, no other item names it", "mine", {}, listed, {}, true},
        {"an id reaching out of the folder", "../mine", record, listed, {}, false},
        {"a hidden id", ".previous", record, listed, {}, false},
    };
    for (const auto& one : cases) {
        EXPECT_EQ(gallery::canRemoveTheme("com.example.mine", one.record, one.themeId, themes.path(), one.files,
                                          one.records),
                  one.removable)
            << one.why;
    }
    gallery::removeThemeFiles(themes.path(), "../mine");
    EXPECT_TRUE(themes.exists("mine/theme.json"));
}

}  // namespace
}  // namespace tandra
