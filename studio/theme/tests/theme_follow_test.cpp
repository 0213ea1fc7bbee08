// What follows the theme beyond the style sheet: the applied tokens' copy and revision, the fade
// over visible windows, drafts previewed within a part of a window, an edited theme file applied
// again, and a theme folder's fonts and icon.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include "testing/qt_eventually.h"
#include "testing/qt_printers.h"
#include "testing/scratch_settings.h"
#include "theme/engine/theme_contract.h"
#include "theme/theme_bundles.h"
#include "theme/theme_crossfade.h"
#include "theme/theme_manager.h"
#include "theme/theme_tokens.h"

namespace tandra {
namespace {

using testing_support::eventually;

class ThemeFollowing : public testing::Test {
  protected:
    void SetUp() override {
        saved_[0] = qgetenv("XDG_DATA_HOME");
        saved_[1] = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_DATA_HOME", data_.path().toUtf8());
        qputenv("XDG_CACHE_HOME", cache_.path().toUtf8());
        testing_support::keepSettingsIn(settings_.path());
        folder_ = ThemeManager::userThemesDir();
        ASSERT_TRUE(QDir().mkpath(folder_));
        ThemeManager::instance().rescan();
        ASSERT_TRUE(ThemeManager::instance().apply("studio-dark"));
    }
    void TearDown() override {
        ThemeManager& themes = ThemeManager::instance();
        for (const char* id : {"dusk", "studio-dark"}) {
            themes.clearDraft(id);
        }
        QDir(folder_).removeRecursively();
        themes.rescan();
        themes.apply("studio-dark");
        QSettings().clear();
        const char* names[] = {"XDG_DATA_HOME", "XDG_CACHE_HOME"};
        for (int i = 0; i < 2; ++i) {
            if (saved_[i].isNull()) {
                qunsetenv(names[i]);
            } else {
                qputenv(names[i], saved_[i]);
            }
        }
    }
    static QByteArray themeText(const QString& id, const QByteArray& tokens) {
        return R"({"format": "tandra-theme/1", "id": ")" + id.toUtf8() +
               R"(", "extends": "studio-dark", "tokens": {)" + tokens + "}}";
    }
    void putFile(const QString& name, const QByteArray& bytes) {
        QFile file(folder_ + "/" + name);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir data_;
    QTemporaryDir cache_;
    QTemporaryDir settings_;
    QString folder_;
    QByteArray saved_[2];
};

TEST_F(ThemeFollowing, TheAppliedTokensKeepTheContractAndARevisionPerChange) {
    ThemeTokens& tokens = ThemeTokens::instance();
    putFile("dusk.json", themeText("dusk", R"("color.accent": "#0A84FF", "own.shade": "#123456")"));
    ThemeManager& themes = ThemeManager::instance();
    themes.rescan();
    QSignalSpy changed(&tokens, &ThemeTokens::changed);
    const int before = tokens.revision();
    ASSERT_TRUE(themes.apply("dusk"));
    ASSERT_TRUE(themes.apply("dusk"));  // unchanged: not handed on
    EXPECT_EQ(tokens.revision(), before + 1);
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(tokens.theme().id, QStringLiteral("dusk"));
    const QVariantMap map = tokens.tokens();
    EXPECT_EQ(map.size(), themeContract().size());
    EXPECT_FALSE(map.contains("own.shade"));
    tokens.setTheme(tokens.theme());
    tokens.setTheme(tokens.theme());
    EXPECT_EQ(tokens.revision(), before + 3);

    const struct {
        const char* token;
        QVariant value;
        QByteArray text;
    } cases[] = {
        {"color.window", QColor("#0C0D0F"), "#0C0D0FFF"},
        {"color.hover", QColor(255, 255, 255, 11), "#FFFFFF0B"},
        {"color.accent", map.value("color.accent"), "#0A84FFFF"},
        {"font.size.body", 13.0, "13"},
        {"icon.stroke", 1.75, "1.75"},
        {"font.family", QStringLiteral("Inter"), "Inter"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tokenValueBytes(c.token, c.value), c.text) << c.token;
    }
}

TEST_F(ThemeFollowing, RemoteClientsReadTheAppliedThemeWithItsRevision) {
    putFile("dusk.json", themeText("dusk", R"json("color.hover": "rgba(255, 255, 255, 0.045)",
        "color.accent": "#0A84FF", "font.family": "1984", "radius.panel": 12.5,
        "own.shade": "#123456")json"));
    ThemeManager& themes = ThemeManager::instance();
    themes.rescan();
    ThemeTokens& tokens = ThemeTokens::instance();
    ASSERT_TRUE(themes.apply("dusk"));
    const QJsonObject state = tokens.remoteState();
    EXPECT_EQ(state.value("id").toString(), "dusk");
    EXPECT_EQ(state.value("appearance").toString(), "dark");
    EXPECT_EQ(state.value("revision").toInt(), tokens.revision());
    const QJsonObject values = state.value("tokens").toObject();
    EXPECT_EQ(values.size(), themeContract().size()) << "contract tokens only";
    EXPECT_FALSE(values.contains("own.shade"));
    const struct {
        const char* token;
        QJsonValue value;
    } cases[] = {
        {"color.hover", "#ffffff0b"},
        {"color.accent", "#0a84ffff"},
        {"font.family", "1984"},  // a text stays a text
        {"radius.panel", 12.5},
        {"font.size.body", 13},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(values.value(c.token), c.value) << c.token;
    }
    ASSERT_TRUE(themes.apply("studio-light"));
    EXPECT_EQ(tokens.remoteState().value("id").toString(), "studio-light");
    EXPECT_EQ(tokens.remoteState().value("appearance").toString(), "light");
    EXPECT_EQ(tokens.remoteState().value("revision").toInt(), state.value("revision").toInt() + 1);
}

TEST_F(ThemeFollowing, AThemeChangeFadesTheVisibleWindowsOnly) {
    putFile("dusk.json", themeText("dusk", R"("color.window": "#202830")"));
    ThemeManager& themes = ThemeManager::instance();
    themes.rescan();
    QWidget shown;
    shown.resize(200, 120);
    shown.show();
    QWidget hidden;
    hidden.resize(200, 120);
    QMenu popup;
    popup.addAction("One");
    popup.popup(QPoint(10, 10));
    ASSERT_TRUE(themes.apply("dusk"));
    const auto overlays = [](QWidget& window) {
        return window.findChildren<ThemeCrossfadeOverlay*>(Qt::FindDirectChildrenOnly);
    };
    ASSERT_EQ(overlays(shown).size(), 1);
    EXPECT_TRUE(overlays(hidden).isEmpty());
    EXPECT_TRUE(overlays(popup).isEmpty());
    ThemeCrossfadeOverlay* overlay = overlays(shown).first();
    EXPECT_TRUE(overlay->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(overlay->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(overlay->geometry(), shown.rect());

    // Resizing the window ends the fade at once; it never follows the new size.
    shown.resize(260, 140);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(overlays(shown).isEmpty());

    // A fade left alone ends by itself.
    ASSERT_TRUE(themes.apply("studio-dark"));
    ASSERT_EQ(overlays(shown).size(), 1);
    EXPECT_TRUE(eventually([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return overlays(shown).isEmpty();
    }));

    QWidget empty;
    EXPECT_EQ(ThemeCrossfadeOverlay::start(nullptr, 500), nullptr);
    empty.resize(0, 50);
    EXPECT_EQ(ThemeCrossfadeOverlay::start(&empty, 500), nullptr);
}

// A preview area of a few hundred widgets: rows of buttons and labels in panels.
struct PreviewArea {
    QWidget within;
    QList<QWidget*> panels;
    explicit PreviewArea(int panelCount) {
        auto* column = new QVBoxLayout(&within);
        for (int p = 0; p < panelCount; ++p) {
            auto* panel = new QWidget;
            panel->setObjectName("Panel");
            auto* rows = new QVBoxLayout(panel);
            for (int r = 0; r < 10; ++r) {
                rows->addWidget(new QLabel(QStringLiteral("Row %1").arg(r)));
                rows->addWidget(new QPushButton(QStringLiteral("Go")));
            }
            column->addWidget(panel);
            panels << panel;
        }
    }
};

TEST_F(ThemeFollowing, AColourDraftPreviewsInTurnsOverThePartsThatUseIt) {
    ThemeManager& themes = ThemeManager::instance();
    putFile("dusk.json", themeText("dusk", ""));
    themes.rescan();
    PreviewArea area(12);
    QWidget sibling;
    int siblingRuns = 0;
    int areaRuns = 0;
    int areaColourRuns = 0;
    ThemeManager::onRestyle(&sibling, [&] { ++siblingRuns; }, [&] { ++siblingRuns; });
    ThemeManager::onRestyle(area.panels.first(), [&] { ++areaRuns; }, [&] { ++areaColourRuns; });
    QSignalSpy previewed(&themes, &ThemeManager::previewed);
    const int turnsBefore = themes.previewsInTurns();
    // A surface close enough that no derived colour needs fitting again.
    ASSERT_TRUE(themes.previewDraft("dusk", themeText("dusk", R"("color.surface": "#141820")"), &area.within));
    EXPECT_TRUE(previewed.isEmpty()) << "spread over turns of the event loop";
    ASSERT_TRUE(eventually([&] { return !previewed.isEmpty(); }));
    ASSERT_EQ(previewed.size(), 1);
    EXPECT_EQ(previewed[0][0].value<QWidget*>(), &area.within);
    EXPECT_TRUE(previewed[0][1].toBool());
    EXPECT_EQ(themes.previewsInTurns(), turnsBefore + 1);
    EXPECT_EQ(themes.color("color.surface"), QColor("#141820"));
    for (QWidget* panel : area.panels) {
        EXPECT_FALSE(panel->styleSheet().isEmpty()) << "each panel uses the surface";
    }
    EXPECT_EQ(areaColourRuns, 1);
    EXPECT_EQ(areaRuns, 0);
    EXPECT_EQ(siblingRuns, 0) << "a widget outside the area is told nothing";
    EXPECT_TRUE(qApp->styleSheet().contains("#Panel { background: rgba(18, 19, 22, 255); }"))
        << "the application keeps the applied look";

    // A size changes: the whole area at once, with the draft's font.
    previewed.clear();
    ASSERT_TRUE(themes.previewDraft("dusk", themeText("dusk", R"("font.size.body": 16)"), &area.within));
    ASSERT_EQ(previewed.size(), 1);
    EXPECT_FALSE(previewed[0][1].toBool());
    EXPECT_EQ(area.within.font().pixelSize(), 16);
    EXPECT_EQ(areaRuns, 1);
    for (QWidget* panel : area.panels) {
        EXPECT_TRUE(panel->styleSheet().isEmpty()) << "the parts give their own sheets back";
    }

    // A draft that won't load is told; the next good one previews.
    QSignalSpy told(&themes, &ThemeManager::themeError);
    EXPECT_FALSE(themes.previewDraft("dusk", "{", &area.within));
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0][0].toString().startsWith("Couldn't apply theme \"dusk\":\n"));
    EXPECT_TRUE(themes.previewDraft("dusk", themeText("dusk", R"("font.size.body": 15)"), &area.within));

    // Applying puts the whole program back in one look.
    themes.clearDraft("dusk");
    ASSERT_TRUE(themes.apply("studio-dark"));
    EXPECT_TRUE(area.within.styleSheet().isEmpty());
}

// After a size change shown at once, the area carries that draft's sheet: a new accent is still
// spread over turns, and rules for any widget with a property count only where it is carried.
TEST_F(ThemeFollowing, AnAccentAfterAPreviewDoneAtOnceGoesInTurns) {
    ThemeManager& themes = ThemeManager::instance();
    putFile("dusk.json", themeText("dusk", ""));
    themes.rescan();
    PreviewArea area(12);
    auto* column = static_cast<QVBoxLayout*>(area.within.layout());
    QWidget* rows[2] = {new QWidget, new QWidget};
    rows[0]->setProperty("current", false);
    for (QWidget* row : rows) {
        auto* both = new QHBoxLayout(row);
        for (int p = 0; p < 2; ++p) {
            auto* panel = new QWidget;
            auto* lines = new QVBoxLayout(panel);
            for (int r = 0; r < 12; ++r) {
                lines->addWidget(new QLabel(QStringLiteral("Line %1").arg(r)));
            }
            both->addWidget(panel);
        }
        column->addWidget(row);
    }
    QSignalSpy previewed(&themes, &ThemeManager::previewed);
    ASSERT_TRUE(themes.previewDraft("dusk", themeText("dusk", R"("font.size.body": 16)"), &area.within));
    ASSERT_EQ(previewed.size(), 1);
    ASSERT_FALSE(area.within.styleSheet().isEmpty());

    previewed.clear();
    const int turnsBefore = themes.previewsInTurns();
    ASSERT_TRUE(themes.previewDraft(
        "dusk", themeText("dusk", R"("font.size.body": 16, "color.accent": "#3a7bd5")"), &area.within));
    EXPECT_TRUE(previewed.isEmpty()) << "spread over turns of the event loop";
    ASSERT_TRUE(eventually([&] { return !previewed.isEmpty(); }));
    EXPECT_TRUE(previewed[0][1].toBool());
    EXPECT_EQ(themes.previewsInTurns(), turnsBefore + 1);
    EXPECT_FALSE(rows[0]->styleSheet().isEmpty()) << "a row that can become current is one part";
    EXPECT_TRUE(rows[1]->styleSheet().isEmpty()) << "a plain row is split";
    for (QWidget* panel : rows[1]->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        EXPECT_FALSE(panel->styleSheet().isEmpty());
        EXPECT_LT(panel->styleSheet().size(), area.within.styleSheet().size() / 2)
            << "a part takes the rules that can select its widgets";
    }
}

TEST_F(ThemeFollowing, ASmallAreaOrAListPreviewsAtOnce) {
    ThemeManager& themes = ThemeManager::instance();
    putFile("dusk.json", themeText("dusk", ""));
    themes.rescan();
    QSignalSpy previewed(&themes, &ThemeManager::previewed);
    PreviewArea small(1);
    ASSERT_TRUE(themes.previewDraft("dusk", themeText("dusk", R"("color.surface": "#224466")"), &small.within));
    ASSERT_EQ(previewed.size(), 1) << "twenty-odd widgets are one part";
    EXPECT_TRUE(previewed[0][1].toBool());

    QWidget within;
    auto* column = new QVBoxLayout(&within);
    auto* list = new QListWidget;
    column->addWidget(list);
    for (int i = 0; i < 200; ++i) {
        auto* row = new QListWidgetItem(QStringLiteral("Row %1").arg(i), list);
        list->setItemWidget(row, new QLabel(QStringLiteral("Row %1").arg(i)));
    }
    previewed.clear();
    ASSERT_TRUE(themes.previewDraft("dusk", themeText("dusk", R"("color.surface": "#446622")"), &within));
    ASSERT_EQ(previewed.size(), 1) << "a list too large for one part is done with the rest at once";
    EXPECT_EQ(within.styleSheet().isEmpty(), false);
}

TEST_F(ThemeFollowing, AnEditedThemeFileIsAppliedAgainOnceAfterABurst) {
    putFile("dusk.json", themeText("dusk", R"("color.accent": "#101010")"));
    ThemeManager& themes = ThemeManager::instance();
    themes.rescan();
    ASSERT_TRUE(themes.apply("dusk"));
    QSignalSpy changed(&themes, &ThemeManager::themeChanged);
    QSignalSpy listed(&themes, &ThemeManager::availableChanged);
    for (int i = 1; i <= 5; ++i) {
        putFile("dusk.json", themeText("dusk", QStringLiteral(R"("color.accent": "#1010%1")").arg(i * 10).toUtf8()));
    }
    ASSERT_TRUE(eventually([&] { return !changed.isEmpty(); }));
    EXPECT_EQ(themes.color("color.accent"), QColor("#101050"));
    QTest::qWait(400);
    EXPECT_EQ(changed.size(), 1);

    // With a draft of the theme in effect the file's edit is listed but not applied.
    ASSERT_TRUE(themes.applyDraft("dusk", themeText("dusk", R"("color.accent": "#202020")")));
    listed.clear();
    changed.clear();
    putFile("dusk.json", themeText("dusk", R"("color.accent": "#303030")"));
    ASSERT_TRUE(eventually([&] { return !listed.isEmpty(); }));
    QTest::qWait(200);
    EXPECT_TRUE(changed.isEmpty());
    EXPECT_EQ(themes.color("color.accent"), QColor("#202020"));
}

TEST_F(ThemeFollowing, AThemeFoldersFontsAreTakenOnceAndItsIconIsReadSmall) {
    const QString dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
    ASSERT_TRUE(QFile::exists(dejavu)) << "fonts-dejavu-core is one of the set-up packages";
    putFile("dusk/theme.json", themeText("dusk", R"("font.family": "DejaVu Serif")"));
    ASSERT_TRUE(QDir().mkpath(folder_ + "/dusk/fonts"));
    ASSERT_TRUE(QFile::copy(dejavu, folder_ + "/dusk/fonts/a-good.ttf"));
    putFile("dusk/fonts/b-broken.ttf", "not a font");
    QImage big(4000, 2000, QImage::Format_ARGB32);
    big.fill(Qt::red);
    ASSERT_TRUE(big.save(folder_ + "/dusk/icon.png"));
    putFile("loose.json", themeText("loose", ""));
    big.save(folder_ + "/icon.png");
    ThemeManager& themes = ThemeManager::instance();
    themes.rescan();
    QSignalSpy warned(&themes, &ThemeManager::themeWarnings);
    ASSERT_TRUE(themes.apply("dusk"));
    ASSERT_EQ(warned.size(), 1);
    EXPECT_EQ(warned[0][0].toStringList(), QStringList{"b-broken.ttf: this font couldn't be loaded"});
    EXPECT_TRUE(QFontDatabase::families().contains("DejaVu Serif"));
    ASSERT_TRUE(themes.apply("studio-dark"));
    ASSERT_TRUE(themes.apply("dusk"));
    EXPECT_EQ(warned.size(), 1) << "a font file is tried once";

    const QIcon icon = themes.themeIcon("dusk");
    ASSERT_FALSE(icon.isNull());
    const QSize kept = icon.availableSizes().value(0);
    EXPECT_LE(kept.width(), 256) << "decoded at the size a list shows";
    EXPECT_TRUE(themes.themeIcon("loose").isNull()) << "a loose file has no icon";
    EXPECT_TRUE(themes.themeIcon("studio-dark").isNull());
}

TEST_F(ThemeFollowing, FollowingTheDesktopsAccentIsSavedOnlyWhenItChanges) {
    ThemeManager& themes = ThemeManager::instance();
    ASSERT_FALSE(themes.followSystemAccent());
    QSignalSpy changed(&themes, &ThemeManager::themeChanged);
    themes.setFollowSystemAccent(false);
    EXPECT_FALSE(QSettings().contains("appearance/systemAccent")) << "the value already set: nothing written";
    EXPECT_TRUE(changed.isEmpty());
    themes.setFollowSystemAccent(true);
    EXPECT_TRUE(QSettings().value("appearance/systemAccent").toBool());
    EXPECT_TRUE(themes.followSystemAccent());
    themes.setFollowSystemAccent(false);
    EXPECT_FALSE(QSettings().value("appearance/systemAccent").toBool());
}

TEST(ThemeBundles, TheWriterOfThisBuildRefusesAndTheFilesAreFitted) {
    EXPECT_EQ(makeBundleWriter(), nullptr) << "no factory until the start-up installs one";
    setBundleWriterFactory(&unavailableBundleWriter);
    const std::unique_ptr<ThemeBundleWriter> writer = makeBundleWriter();
    ASSERT_NE(writer, nullptr);
    QString error;
    EXPECT_FALSE(writer->writeBundle("/tmp/never.tandratheme", {}, error));
    EXPECT_EQ(error, QStringLiteral("There's no theme to export."));
    ThemeBundleContents contents;
    contents.themeJson = "{}";
    QImage wide(400, 100, QImage::Format_ARGB32);
    wide.fill(Qt::blue);
    contents.preview = wide;
    EXPECT_FALSE(writer->writeBundle("/tmp/never.tandratheme", contents, error));
    EXPECT_EQ(error, QStringLiteral("This build can't write theme bundles yet."));
    EXPECT_FALSE(QFile::exists("/tmp/never.tandratheme"));
    setBundleWriterFactory({});

    const QList<QPair<QString, QByteArray>> files = bundleFiles(contents);
    ASSERT_EQ(files.size(), 3);
    EXPECT_EQ(files[0], (QPair<QString, QByteArray>{"theme.json", "{}"}));
    const QImage preview = QImage::fromData(files[1].second, "PNG");
    ASSERT_EQ(preview.size(), QSize(1280, 800));
    EXPECT_EQ(qAlpha(preview.pixel(640, 100)), 0) << "letterboxed: 1280 x 320 in the middle";
    EXPECT_EQ(preview.pixelColor(640, 400), QColor(Qt::blue));
    const QImage icon = QImage::fromData(files[2].second, "PNG");
    ASSERT_EQ(icon.size(), QSize(256, 256));
    EXPECT_EQ(qAlpha(icon.pixel(128, 128)), 0) << "a null icon gives a transparent one";
}

}  // namespace
}  // namespace tandra
