// Theme Studio over a scratch themes folder, its saves on a clock the test moves: a new theme from
// the active one, edits resolved, saved or refused, edits made outside while a save is pending,
// and what closing saves and applies.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "testing/qt_eventually.h"
#include "testing/qt_printers.h"
#include "testing/scratch_settings.h"
#include "testing/when_modal.h"
#include "theme/engine/palette_draft.h"
#include "theme/studio/theme_studio.h"
#include "theme/studio/theme_studio_switch.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

using testing_support::eventually;
using testing_support::whenModal;

// The writer's pause on a clock the test moves by hand.
class StudioClock {
  public:
    class Timer : public WriterTimer {
      public:
        explicit Timer(StudioClock& clock) : clock_(clock) {}
        void start(int milliseconds) override { clock_.due_ = clock_.now_ + milliseconds; }
        void stop() override { clock_.due_ = -1; }
        StudioClock& clock_;
    };

    std::unique_ptr<WriterTimer> timer() {
        auto made = std::make_unique<Timer>(*this);
        timer_ = made.get();
        return made;
    }
    void advance(int milliseconds) {
        const qint64 until = now_ + milliseconds;
        while (due_ >= 0 && due_ <= until) {
            now_ = due_;
            due_ = -1;
            timer_->fired();
        }
        now_ = until;
    }

    qint64 now_ = 0;
    qint64 due_ = -1;
    Timer* timer_ = nullptr;
};

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool putContent(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

class ThemeStudioWindow : public testing::Test {
  protected:
    void SetUp() override {
        saved_ = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", data_.path().toUtf8());
        testing_support::keepSettingsIn(settings_.path());
        folder_ = ThemeManager::userThemesDir();
        ASSERT_TRUE(QDir().mkpath(folder_));
        ThemeManager::instance().rescan();
        ASSERT_TRUE(ThemeManager::instance().apply("studio-dark"));
    }
    void TearDown() override {
        ThemeManager& themes = ThemeManager::instance();
        for (const QString& id : {QString("my-studio-dark"), QString("my-studio-dark-2"), QString("dusk")})
            themes.clearDraft(id);
        QFile::remove(folder_);
        QDir(folder_).removeRecursively();
        themes.rescan();
        themes.apply("studio-dark");
        QSettings().clear();
        if (saved_.isNull()) {
            qunsetenv("XDG_DATA_HOME");
        } else {
            qputenv("XDG_DATA_HOME", saved_);
        }
    }
    std::unique_ptr<ThemeStudio> open(const QString& id) {
        auto studio = std::make_unique<ThemeStudio>(id, nullptr, clock_.timer());
        studio->show();
        return studio;
    }
    // A user theme "dusk" over studio-dark, its file in the document's own layout.
    QString putDusk(const QString& accent = "#224488") {
        ThemeDocument dusk;
        dusk.id = "dusk";
        dusk.name = "Dusk";
        dusk.extends = "studio-dark";
        dusk.tokens.insert("color.accent", accent);
        const QString path = folder_ + "/dusk.json";
        EXPECT_TRUE(putContent(path, dusk.toJson()));
        ThemeManager::instance().rescan();
        return path;
    }

    QTemporaryDir data_;
    QTemporaryDir settings_;
    QByteArray saved_;
    QString folder_;
    StudioClock clock_;
};

TEST_F(ThemeStudioWindow, ANewThemeIsACopyOfTheActiveOneWrittenBeforeTheWindowShows) {
    // A built-in theme's id starts a new theme too, from the active theme rather than that one.
    for (const QString& asked : {QString(), QString("studio-light")}) {
        SCOPED_TRACE(asked.toStdString());
        ThemeStudio studio(asked, nullptr, clock_.timer());
        const ThemeDocument& document = studio.document();
        EXPECT_EQ(document.name, "My Studio Dark");
        EXPECT_EQ(document.appearance, "dark");
        EXPECT_EQ(document.extends, "studio-dark");
        EXPECT_TRUE(document.tokens.isEmpty());
        const QString expectedId = asked.isEmpty() ? "my-studio-dark" : "my-studio-dark-2";
        EXPECT_EQ(document.id, expectedId);
        EXPECT_EQ(studio.themeFile(), folder_ + "/" + expectedId + ".json");
        EXPECT_EQ(contentOf(studio.themeFile()), document.toJson());
        EXPECT_EQ(studio.openedJson(), document.toJson());
        EXPECT_EQ(studio.windowTitle(), "Theme Studio · My Studio Dark");
        EXPECT_EQ(studio.statusLine()->text(),
                  "Saves to " + expectedId + ".json in your themes folder as you edit.");
        EXPECT_EQ(studio.statusLine()->objectName(), "Caption");
        bool listed = false;
        for (const ThemeSummary& theme : ThemeManager::instance().themes())
            listed = listed || theme.id == expectedId;
        EXPECT_TRUE(listed);
        // The base list leaves the theme itself out and offers no base first.
        auto* base = studio.findChild<QComboBox*>();
        ASSERT_NE(base, nullptr);
        EXPECT_EQ(base->itemText(0), "Nothing (every token set here)");
        EXPECT_EQ(base->findData(expectedId), -1);
        EXPECT_EQ(base->currentData().toString(), "studio-dark");
    }
}

TEST_F(ThemeStudioWindow, AnOpenedFileIsRewrittenInTheDocumentsLayoutOnlyWhenItDiffers) {
    const QString path = folder_ + "/dusk.json";
    const struct {
        const char* what;
        QByteArray bytes;
        bool rewritten;
    } cases[] = {
        {"another layout", R"({"id":"dusk","format":"tandra-theme/1","name":"Dusk","extends":"studio-dark","tokens":{}})",
         true},
        {"already in its layout", {}, false},
        // Listed, then broken before the window reads it: kept until the user changes something.
        {"broken after listing", "{ broken", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray bytes = c.bytes;
        if (bytes.isEmpty()) {
            ThemeDocument dusk;
            dusk.id = "dusk";
            dusk.name = "Dusk";
            dusk.extends = "studio-dark";
            bytes = dusk.toJson();
        }
        if (c.rewritten) {
            ASSERT_TRUE(putContent(path, bytes));
            ThemeManager::instance().rescan();
        } else {
            ThemeDocument listed;
            listed.id = "dusk";
            listed.name = "Dusk";
            listed.extends = "studio-dark";
            ASSERT_TRUE(putContent(path, listed.toJson()));
            ThemeManager::instance().rescan();
            ASSERT_TRUE(putContent(path, bytes));
        }
        {
            ThemeStudio studio("dusk", nullptr, clock_.timer());
            EXPECT_EQ(studio.document().id, "dusk");
            clock_.advance(400);
            if (c.rewritten) {
                EXPECT_EQ(contentOf(path), studio.document().toJson());
            } else {
                EXPECT_EQ(contentOf(path), bytes);
            }
            studio.writer().discard();
        }
    }
}

TEST_F(ThemeStudioWindow, EditsAreResolvedAndSavedAfterThePauseOrRefusedUnsaved) {
    auto studio = open({});
    const QString file = studio->themeFile();
    const QByteArray opened = contentOf(file);

    studio->setToken("color.accent", "#3366CC");
    EXPECT_TRUE(studio->document().derived.contains("color.accent.hover"));
    EXPECT_TRUE(studio->document().derived.contains("color.accent.pressed"));
    EXPECT_EQ(studio->lastLoad().theme.color("color.accent"), QColor("#3366CC"));
    clock_.advance(399);
    EXPECT_EQ(contentOf(file), opened);
    clock_.advance(1);
    EXPECT_EQ(contentOf(file), studio->document().toJson());
    const QByteArray saved = contentOf(file);

    // A reference to nothing doesn't resolve: told, neither resolved again nor saved.
    studio->setToken("color.window", "{color.nowhere}");
    EXPECT_EQ(studio->statusLine()->objectName(), "ErrorText");
    EXPECT_TRUE(studio->statusLine()->text().startsWith("Not applied: "));
    EXPECT_TRUE(studio->statusLine()->text().contains("color.nowhere"));
    EXPECT_EQ(studio->lastLoad().theme.color("color.accent"), QColor("#3366CC"));
    clock_.advance(5000);
    EXPECT_EQ(contentOf(file), saved);

    // Mended, it saves again and the caption comes back.
    studio->setToken("color.window", QJsonValue::Null);
    EXPECT_EQ(studio->statusLine()->objectName(), "Caption");
    clock_.advance(400);
    EXPECT_EQ(contentOf(file), studio->document().toJson());

    // The whole program takes the draft once the edits pause.
    EXPECT_TRUE(eventually([] {
        return ThemeManager::instance().current().color("color.accent") == QColor("#3366CC");
    }));
}

// A colour typed into its field key by key, as a user types it: a text that isn't a colour yet
// is neither previewed, applied nor saved (no "Couldn't apply theme" on the way), the colour is
// taken once it is whole, and Enter in the field leaves the window open.
TEST_F(ThemeStudioWindow, AHalfTypedColourIsNeitherPreviewedNorSavedAndEnterKeepsTheWindow) {
    auto studio = open({});
    const QString file = studio->themeFile();
    QSignalSpy errors(&ThemeManager::instance(), &ThemeManager::themeError);
    QLineEdit* field = studio->tokenField("color.accent");
    ASSERT_NE(field, nullptr);
    studio->activateWindow();
    field->setFocus();
    QString typed;
    int refused = 0;
    for (const QChar key : QStringLiteral("#2E86FF")) {
        typed += key;
        QTest::keyClicks(field, QString(key));
        ASSERT_EQ(field->text(), typed);
        const bool good = studio->statusLine()->objectName() != "ErrorText";
        refused += good ? 0 : 1;
        // Past the preview's pause and the apply's, and the save's on the test's clock.
        QTest::qWait(ThemeStudio::kApplyPauseMs + 100);
        clock_.advance(400);
        if (!good) {
            EXPECT_FALSE(contentOf(file).contains(("\"" + typed + "\"").toUtf8()))
                << typed.toStdString() << " saved";
        }
    }
    EXPECT_GE(refused, 2) << "\"#2E\" and \"#2E86F\" are no colours";
    EXPECT_EQ(errors.count(), 0) << errors.value(0).value(0).toString().toStdString();
    EXPECT_TRUE(contentOf(file).contains("\"#2E86FF\""));
    EXPECT_TRUE(eventually([] {
        return ThemeManager::instance().current().color("color.accent") == QColor("#2E86FF");
    }));

    QTest::keyClick(field, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(studio->isVisible()) << "Enter committed the field only";
    EXPECT_EQ(field->text(), "#2E86FF");
}

TEST_F(ThemeStudioWindow, AnOutsideEditWinsOverPendingEditsAndLeavesFileAndWindowEqual) {
    const QString path = putDusk();
    auto studio = open("dusk");
    EXPECT_EQ(studio->document().name, "Dusk");
    EXPECT_EQ(studio->themeFile(), path);

    // The window's own save is no outside change.
    studio->setToken("color.live", "#FF0000");
    clock_.advance(400);
    const QString statusAfterSave = studio->statusLine()->text();
    studio->fileChanged();
    EXPECT_EQ(studio->statusLine()->text(), statusAfterSave);

    // An edit pending, then the file edited elsewhere.
    studio->setToken("color.live", "#00FF00");
    ASSERT_TRUE(studio->writer().hasPending());
    ThemeDocument outside = studio->document();
    outside.tokens.insert("color.live", "#0000FF");
    outside.tokens.insert("color.accent", "#884422");
    ASSERT_TRUE(putContent(path, outside.toJson()));
    ASSERT_TRUE(eventually([&] { return studio->document().tokens.value("color.accent") == "#884422"; }));
    EXPECT_FALSE(studio->writer().hasPending());
    EXPECT_TRUE(studio->statusLine()->text().contains("gave way to the file"));
    EXPECT_FALSE(studio->hasUnsavedChanges());  // the window holds what the file holds
    clock_.advance(5000);
    EXPECT_EQ(contentOf(path), outside.toJson());
    EXPECT_EQ(studio->document().toJson(), contentOf(path));

    // An outside edit with another id: the window keeps its own and says so.
    outside.id = "renamed";
    outside.tokens.insert("color.accent", "#123456");
    ASSERT_TRUE(putContent(path, outside.toJson()));
    studio->fileChanged();
    EXPECT_EQ(studio->document().id, "dusk");
    EXPECT_EQ(studio->document().tokens.value("color.accent"), "#123456");
    EXPECT_EQ(studio->statusLine()->text(),
              "The file's id changed to \"renamed\"; Theme Studio keeps editing \"dusk\".");

    // A broken outside edit leaves the document alone.
    ASSERT_TRUE(putContent(path, "{ not json"));
    studio->fileChanged();
    EXPECT_TRUE(studio->statusLine()->text().startsWith("The file was edited and has a problem: "));
    EXPECT_EQ(studio->document().tokens.value("color.accent"), "#123456");
}

TEST_F(ThemeStudioWindow, ClosingWithAFolderThatCantBeWrittenAsksFirst) {
    auto studio = open({});
    const QString id = studio->document().id;
    const QByteArray firstSave = contentOf(studio->themeFile());
    studio->setToken("color.accent", "#3366CC");
    // The themes folder turned into a file: no save can go through.
    ASSERT_TRUE(QDir(folder_).removeRecursively());
    ASSERT_TRUE(putContent(folder_, "in the way"));

    QString asked;
    whenModal([&](QDialog* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        ASSERT_NE(box, nullptr);
        asked = box->windowTitle();
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == "Keep editing")
                button->click();
        }
    });
    studio->reject();
    EXPECT_EQ(asked, "Your theme wasn't saved");
    EXPECT_TRUE(studio->isVisible());
    EXPECT_TRUE(studio->writer().hasPending());

    // The folder back: closing saves and makes the theme the active one.
    ASSERT_TRUE(QFile::remove(folder_));
    ASSERT_TRUE(QDir().mkpath(folder_));
    studio->reject();
    EXPECT_FALSE(studio->isVisible());
    EXPECT_EQ(contentOf(folder_ + "/" + id + ".json"), studio->document().toJson());
    EXPECT_NE(contentOf(folder_ + "/" + id + ".json"), firstSave);
    EXPECT_EQ(ThemeManager::instance().currentId(), id);
}

TEST_F(ThemeStudioWindow, MovingToAnotherThemeAsksOnlyWhileAnEditIsUnsaved) {
    putDusk();
    auto studio = open({});
    clock_.advance(ThemeFileWriter::kPauseMs);
    ASSERT_FALSE(studio->hasUnsavedChanges());
    // Nothing unsaved: no question (one left up would fail the test).
    EXPECT_TRUE(confirmThemeStudioSwitch(studio.get(), *studio, "dusk"));

    studio->setToken("color.accent", "#3366CC");
    ASSERT_TRUE(studio->hasUnsavedChanges());
    const struct {
        const char* asked;
        const char* answer;
        bool goesOn;
        const char* text;
        const char* defaultButton;
    } cases[] = {
        {"", "Start", true, "Start a new theme?", "Start"},
        {"dusk", "Edit", true, "Edit Dusk?", "Edit"},
        {"dusk", "Cancel", false, "Edit Dusk?", "Edit"},
        {"", "Cancel", false, "Start a new theme?", "Start"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.asked) + " " + c.answer);
        QString title, text, informative, defaultText;
        whenModal([&](QDialog* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            ASSERT_NE(box, nullptr);
            title = box->windowTitle();
            text = box->text();
            informative = box->informativeText();
            defaultText = box->defaultButton() ? box->defaultButton()->text() : QString();
            for (QAbstractButton* button : box->buttons()) {
                if (button->text() == c.answer)
                    button->click();
            }
        });
        EXPECT_EQ(confirmThemeStudioSwitch(studio.get(), *studio, c.asked), c.goesOn);
        EXPECT_EQ(title, "Theme Studio");
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(informative, "Your changes to My Studio Dark are saved on this computer.");
        EXPECT_EQ(defaultText, c.defaultButton);
    }
    // Once the pause has saved the edit, nothing is unsaved any more.
    clock_.advance(ThemeFileWriter::kPauseMs);
    EXPECT_FALSE(studio->hasUnsavedChanges());
    EXPECT_TRUE(confirmThemeStudioSwitch(studio.get(), *studio, ""));
}

TEST_F(ThemeStudioWindow, ClosingWithoutSavingActivatesTheLastSavedVersion) {
    const QString path = putDusk("#224488");
    const QByteArray lastSaved = contentOf(path);
    auto studio = open("dusk");
    studio->setToken("color.accent", "#3366CC");
    ASSERT_TRUE(QDir(folder_).removeRecursively());
    ASSERT_TRUE(putContent(folder_, "in the way"));
    whenModal([&](QDialog* dialog) {
        // The disk comes back with the version saved last before the user answers.
        ASSERT_TRUE(QFile::remove(folder_));
        ASSERT_TRUE(QDir().mkpath(folder_));
        ASSERT_TRUE(putContent(path, lastSaved));
        for (QAbstractButton* button : qobject_cast<QMessageBox*>(dialog)->buttons()) {
            if (button->text() == "Close without saving")
                button->click();
        }
    });
    studio->reject();
    EXPECT_FALSE(studio->isVisible());
    EXPECT_EQ(contentOf(path), lastSaved);
    EXPECT_EQ(ThemeManager::instance().currentId(), "dusk");
    EXPECT_EQ(ThemeManager::instance().current().color("color.accent"), QColor("#224488"));
}

TEST_F(ThemeStudioWindow, AThemeChosenWhileTheWindowIsOpenStaysActiveAfterClosing) {
    auto studio = open({});
    ASSERT_TRUE(ThemeManager::instance().apply("studio-light"));
    EXPECT_TRUE(studio->switchedAway());
    studio->accept();
    EXPECT_EQ(ThemeManager::instance().currentId(), "studio-light");
    // The theme was still saved.
    EXPECT_EQ(contentOf(studio->themeFile()), studio->document().toJson());
}

TEST_F(ThemeStudioWindow, TheHeaderRenamesSwitchesLooksAndStartsAgain) {
    auto studio = open({});
    auto* name = studio->findChild<QLineEdit*>();
    ASSERT_NE(name, nullptr);
    studio->activateWindow();
    ASSERT_TRUE(testing_support::active(studio.get()));
    name->setFocus();
    ASSERT_TRUE(name->hasFocus());
    QTest::keyClicks(name, "   ");
    name->selectAll();
    QTest::keyClick(name, Qt::Key_Delete);
    QTest::keyClicks(name, "  ");
    // Only spaces: the name becomes the id while the field keeps what was typed.
    EXPECT_EQ(studio->document().name, studio->document().id);
    EXPECT_EQ(name->text(), "  ");

    studio->setAppearance(1);
    EXPECT_EQ(studio->document().appearance, "light");
    EXPECT_EQ(studio->document().extends, "studio-light");

    studio->startFromAccent(QColor("#3366CC"), true);
    const QJsonObject lightTokens = studio->document().tokens;
    studio->setAppearance(0);
    EXPECT_EQ(studio->document().appearance, "dark");
    EXPECT_NE(studio->document().tokens, lightTokens);  // made again for dark from the same accent
    studio->setToken("color.live", "#FF0000");
    const QJsonObject edited = studio->document().tokens;
    studio->setAppearance(1);
    EXPECT_EQ(studio->document().tokens, edited);  // after an edit only the look changes

    const QString id = studio->document().id;
    studio->startFromTheme("studio-light");
    EXPECT_EQ(studio->document().appearance, "light");
    EXPECT_EQ(studio->document().extends, "studio-light");
    EXPECT_TRUE(studio->document().tokens.isEmpty());
    EXPECT_TRUE(studio->document().derived.isEmpty());
    EXPECT_EQ(studio->document().id, id);
}

}  // namespace
}  // namespace tandra
