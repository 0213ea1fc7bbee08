// Theme Studio's export: the answers the sheet accepts (theme ID and description), what it keeps
// per theme, and the bundle handed to the bundle writer, or the reason none was written.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

#include "testing/qt_printers.h"
#include "testing/scratch_settings.h"
#include "testing/when_modal.h"
#include "theme/studio/export_checks.h"
#include "theme/studio/theme_studio.h"
#include "theme/theme_bundles.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

using testing_support::whenModal;

TEST(ExportAnswers, TheIdAndTheDescriptionDecideWhetherTheSheetMayGoOn) {
    const QSet<QString> builtIns{"studio-dark", "studio-light"};
    const struct {
        const char* id;
        bool forGallery;
        const char* caption;
        bool acceptable;
    } cases[] = {
        {"my-ocean", false, "How Studio tells themes apart when people install yours. Made from its name.", true},
        {"-ocean", false, "Lowercase letters, digits and dashes.", false},
        {"Ocean", false, "Lowercase letters, digits and dashes.", false},
        {"", false, "Lowercase letters, digits and dashes.", false},
        {"studio-dark", false, "That's a built-in theme's ID. Choose another.", false},
        {"my-studio-dark", true, "Every new theme starts with this ID. Give yours its own name or ID.", false},
        {"my-studio-dark", false, "How Studio tells themes apart when people install yours. Made from its name.", true},
    };
    for (const auto& c : cases) {
        const ExportAnswersCheck check = checkExportAnswers(c.id, "Calm", c.forGallery, "my-studio-dark", builtIns);
        EXPECT_EQ(check.caption, c.caption) << c.id;
        EXPECT_EQ(check.acceptable, c.acceptable) << c.id;
    }
    // Code points count, not UTF-16 units; white space around the text doesn't.
    const QString wide = QString::fromUcs4(U"\U0001F3A8");
    const QString atLimit = "  " + wide.repeated(2000) + QString("a").repeated(2000) + "\n";
    ExportAnswersCheck check = checkExportAnswers("my-ocean", atLimit, true, {}, builtIns);
    EXPECT_TRUE(check.acceptable);
    EXPECT_FALSE(check.over);
    EXPECT_EQ(check.counter, "4000 / 4000");
    EXPECT_EQ(check.counterName, "4000 of 4000 characters used");
    check = checkExportAnswers("my-ocean", " " + atLimit.trimmed() + wide + " ", true, {}, builtIns);
    EXPECT_FALSE(check.acceptable);
    EXPECT_TRUE(check.over);
    EXPECT_EQ(check.counter, "4001 / 4000: shorten it to continue");
    EXPECT_EQ(check.counterName, "The description is 1 characters over the limit");
}

// A bundle writer that keeps what it was given.
struct Recorded {
    QString path;
    ThemeBundleContents contents;
    int writes = 0;
};

class ThemeExport : public testing::Test {
  protected:
    void SetUp() override {
        saved_ = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", data_.path().toUtf8());
        testing_support::keepSettingsIn(settings_.path());
        ASSERT_TRUE(QDir().mkpath(ThemeManager::userThemesDir()));
        ThemeManager::instance().rescan();
        ASSERT_TRUE(ThemeManager::instance().apply("studio-dark"));
        setBundleWriterFactory([this] {
            struct Writer : ThemeBundleWriter {
                explicit Writer(Recorded& into) : into(into) {}
                bool writeBundle(const QString& path, const ThemeBundleContents& contents, QString&) override {
                    into.path = path;
                    into.contents = contents;
                    ++into.writes;
                    return true;
                }
                Recorded& into;
            };
            return std::make_unique<Writer>(recorded_);
        });
    }
    void TearDown() override {
        setBundleWriterFactory({});
        ThemeManager& themes = ThemeManager::instance();
        themes.clearDraft("my-studio-dark");
        QDir(ThemeManager::userThemesDir()).removeRecursively();
        themes.rescan();
        themes.apply("studio-dark");
        QSettings().clear();
        if (saved_.isNull()) {
            qunsetenv("XDG_DATA_HOME");
        } else {
            qputenv("XDG_DATA_HOME", saved_);
        }
    }
    static QPushButton* acceptButton(QDialog* sheet) {
        for (QPushButton* button : sheet->findChildren<QPushButton*>()) {
            if (button->property("variant").toString() == "primary")
                return button;
        }
        return nullptr;
    }

    QTemporaryDir data_;
    QTemporaryDir settings_;
    QByteArray saved_;
    Recorded recorded_;
};

TEST_F(ThemeExport, TheSheetRefusesABuiltInIdAndTheStarterIdOnlyForTheGallery) {
    ThemeStudio studio({});
    ASSERT_EQ(studio.exportId(), "my-studio-dark");
    for (const bool forGallery : {false, true}) {
        std::unique_ptr<QDialog> sheet(studio.descriptionSheet(forGallery));
        auto* id = sheet->findChild<QLineEdit*>("themeExportId");
        ASSERT_NE(id, nullptr);
        EXPECT_EQ(id->text(), "my-studio-dark");
        EXPECT_EQ(acceptButton(sheet.get())->isEnabled(), !forGallery) << forGallery;
        id->setText("studio-light");
        EXPECT_FALSE(acceptButton(sheet.get())->isEnabled());
        EXPECT_EQ(sheet->findChild<QLabel*>("Caption")->text(), "That's a built-in theme's ID. Choose another.");
        id->setText("calm-waters");
        EXPECT_TRUE(acceptButton(sheet.get())->isEnabled());
        sheet->findChild<QPlainTextEdit*>("themeDescription")->setPlainText(QString("x").repeated(4001));
        EXPECT_FALSE(acceptButton(sheet.get())->isEnabled());
        EXPECT_TRUE(sheet->findChild<QLabel*>("themeDescriptionCount")->property("over").toBool());
    }
}

TEST_F(ThemeExport, AnswersAreKeptPerThemeAndACancelledFileDialogExportsNothing) {
    ThemeStudio studio({});
    whenModal([](QDialog* sheet) {
        sheet->findChild<QLineEdit*>("themeExportId")->setText("calm-waters");
        sheet->findChild<QPlainTextEdit*>("themeDescription")->setPlainText("  Quiet blues.  ");
        acceptButton(sheet)->click();
    });
    whenModal([](QDialog* files) {
        EXPECT_NE(qobject_cast<QFileDialog*>(files), nullptr);
        files->reject();
    });
    studio.exportTheme();
    EXPECT_EQ(recorded_.writes, 0);
    EXPECT_EQ(QSettings().value("themeStudio/exportIds/my-studio-dark").toString(), "calm-waters");
    EXPECT_EQ(QSettings().value("themeStudio/descriptions/my-studio-dark").toString(), "Quiet blues.");
    EXPECT_EQ(studio.exportId(), "calm-waters");

    // The default again and an empty description: both keys go.
    studio.saveExportId(studio.nameId());
    studio.saveDescription("   ");
    EXPECT_FALSE(QSettings().contains("themeStudio/exportIds/my-studio-dark"));
    EXPECT_FALSE(QSettings().contains("themeStudio/descriptions/my-studio-dark"));
    // A stored id that isn't one is ignored.
    QSettings().setValue("themeStudio/exportIds/my-studio-dark", "Not An Id");
    EXPECT_EQ(studio.exportId(), "my-studio-dark");
}

TEST_F(ThemeExport, ASubmissionIsExportedIntoAFolderTheDeveloperDialogHolds) {
    const struct {
        const char* what;
        bool accept;
        bool writer;
        bool opened;
        const char* status;
    } cases[] = {
        {"accepted", true, true, true, nullptr},
        {"cancelled", false, true, false, nullptr},
        {"no bundle writer", true, false, false, "This build of Studio can't write theme bundles."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ThemeStudio studio({});
        recorded_ = {};
        QString openedPath;
        std::shared_ptr<QTemporaryDir> held;
        QWidget* openedOver = nullptr;
        studio.setDeveloperOpener([&](QWidget* parent, const QString& path, std::shared_ptr<QTemporaryDir> folder) {
            openedOver = parent;
            openedPath = path;
            held = std::move(folder);
        });
        if (!c.writer)
            setBundleWriterFactory({});
        QString title;
        whenModal([&](QDialog* sheet) {
            title = sheet->windowTitle();
            sheet->findChild<QLineEdit*>("themeExportId")->setText("calm-waters");
            if (c.accept)
                acceptButton(sheet)->click();
            else
                sheet->reject();
        });
        studio.submitToGallery();
        EXPECT_EQ(title, "Submit to the gallery");
        EXPECT_EQ(!openedPath.isEmpty(), c.opened);
        if (c.opened) {
            EXPECT_EQ(openedOver, &studio);
            ASSERT_NE(held, nullptr);
            EXPECT_EQ(openedPath, held->filePath("calm-waters.tandratheme"));
            EXPECT_EQ(recorded_.path, openedPath);
            EXPECT_TRUE(QFileInfo(held->path()).isDir());
            // The folder goes with the last holder.
            const QString folder = held->path();
            held.reset();
            EXPECT_FALSE(QFileInfo::exists(folder));
        }
        EXPECT_EQ(recorded_.writes, c.opened ? 1 : 0);
        if (c.status) {
            EXPECT_EQ(studio.statusLine()->text(), c.status);
        }
    }
}

TEST_F(ThemeExport, TheBundleCarriesTheSelfContainedThemeUnderItsExportId) {
    ThemeStudio studio({});
    studio.setToken("color.accent", "#3366CC");
    studio.saveDescription("Quiet blues.");
    QTemporaryDir out;
    const QString path = out.filePath("calm.tandratheme");
    EXPECT_EQ(studio.exportTo(path), "");
    ASSERT_EQ(recorded_.writes, 1);
    EXPECT_EQ(recorded_.path, path);
    const ThemeBundleContents& bundle = recorded_.contents;
    ThemeDocument written;
    QString error;
    ASSERT_TRUE(ThemeDocument::fromJson(bundle.themeJson, written, error)) << error.toStdString();
    EXPECT_EQ(written.id, "my-studio-dark");
    EXPECT_EQ(written.tokens.value("color.accent").toString(), "#3366CC");
    EXPECT_EQ(bundle.name, "My Studio Dark");
    EXPECT_EQ(bundle.description, "Quiet blues.");
    EXPECT_TRUE(bundle.basedOn.isEmpty());  // a built-in base isn't named
    EXPECT_EQ(bundle.icon.size(), QSize(256, 256));
    EXPECT_EQ(bundle.icon.pixelColor(182, 176), studio.lastLoad().theme.color("color.live"));
    EXPECT_EQ(bundle.icon.pixelColor(100, 176), QColor("#3366CC"));  // the accent's button
    EXPECT_EQ(bundle.icon.pixelColor(2, 2).alpha(), 0);
    // The exported id is kept even though it is the default.
    EXPECT_EQ(QSettings().value("themeStudio/exportIds/my-studio-dark").toString(), "my-studio-dark");
    // The files the bundle is made of, from what the writer got.
    const auto files = bundleFiles(bundle);
    ASSERT_EQ(files.size(), 3);
    EXPECT_EQ(files.at(0).first, "theme.json");
    EXPECT_EQ(files.at(0).second, bundle.themeJson);

    setBundleWriterFactory({});
    EXPECT_EQ(studio.exportTo(path), "This build of Studio can't write theme bundles.");
}

TEST_F(ThemeExport, AUserMadeBaseIsNamedAndOneThatIsGoneStopsTheExport) {
    const QString oceanPath = ThemeManager::userThemesDir() + "/ocean.json";
    {
        QFile file(oceanPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"format": "tandra-theme/1", "id": "ocean", "name": " Deep   Ocean ", "author": "Ana",
                      "extends": "studio-dark", "tokens": {"color.live": "#00FF00"}})");
    }
    ThemeManager::instance().rescan();
    ThemeStudio studio({});
    auto* base = studio.findChild<QComboBox*>();
    ASSERT_NE(base, nullptr);
    const int ocean = base->findData("ocean");
    ASSERT_GE(ocean, 0);
    studio.rebaseTo(ocean);
    ASSERT_EQ(studio.document().extends, "ocean");
    EXPECT_EQ(studio.basedOnJson(), (QJsonObject{{"id", "ocean"}, {"name", "Deep Ocean"}, {"author", "Ana"}}));
    QTemporaryDir out;
    EXPECT_EQ(studio.exportTo(out.filePath("a.tandratheme")), "");
    ThemeDocument written;
    QString error;
    ASSERT_TRUE(ThemeDocument::fromJson(recorded_.contents.themeJson, written, error));
    EXPECT_EQ(written.extends, "studio-dark");  // the user-made base folded in
    EXPECT_EQ(recorded_.contents.basedOn.value("id").toString(), "ocean");

    ASSERT_TRUE(QFile::remove(oceanPath));
    ThemeManager::instance().rescan();
    const QString refused = studio.exportTo(out.filePath("b.tandratheme"));
    EXPECT_TRUE(refused.startsWith("Studio couldn't export this theme: ")) << refused.toStdString();
    EXPECT_TRUE(refused.contains("ocean"));
    EXPECT_EQ(recorded_.writes, 1);
}

}  // namespace
}  // namespace tandra
