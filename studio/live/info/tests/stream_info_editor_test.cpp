// The stream info editor over scripted stream-info answers: what a load shows, what blocks a
// save, the requests a save sends (category question included), a refused save, remote changes
// and the poll, the Stream info window, and the Go live window saving the stream info first.

#include <gtest/gtest.h>

#include <memory>

#include "testing/qt_printers.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "live/go_live_dialog.h"
#include "live/info/category_picker.h"
#include "live/info/chip_input.h"
#include "live/info/stream_info_editor.h"
#include "live/info/stream_manager_dialog.h"
#include "live/info/tests/scripted_stream_info.h"
#include "testing/qt_eventually.h"
#include "testing/scratch_settings.h"
#include "testing/when_modal.h"

namespace tandra {
namespace {

using testing_support::eventually;
using testing_support::scriptStreamInfo;
using testing_support::streamInfoArguments;

QByteArray json(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QJsonObject parsed(const QString& text) {
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

const QJsonObject kChess{{"name", "Chess"}, {"slug", "chess"}, {"art", "https://x/chess.png"}};

class StreamInfoEditorTest : public testing::Test {
  protected:
    void SetUp() override {
        testing_support::keepSettingsIn(settings_.path());
        testing_support::resetStreamInfo();
        scriptStreamInfo("get", json({{"seq", 5},
                                      {"record", QJsonObject{{"title", "Old title"}, {"category", kChess},
                                                             {"tags", QJsonArray{"chill"}}}},
                                      {"orbisk", QJsonObject{{"languages", QJsonArray{"en"}}, {"description", "Hi"}}},
                                      {"kick", QJsonObject{{"error", "token expired"}}}}));
        scriptStreamInfo("platforms",
                         QJsonDocument(QJsonArray{
                                           QJsonObject{{"id", "owncast"}, {"name", "Owncast"}, {"signed_in", true}},
                                           QJsonObject{{"id", "twitch"}, {"name", "Twitch"}, {"signed_in", true}},
                                           QJsonObject{{"id", "kick"}, {"name", "Kick"}, {"signed_in", true}},
                                           QJsonObject{{"id", "orbisk"}, {"name", "Orbisk"}, {"signed_in", true}},
                                           QJsonObject{{"id", "youtube"}, {"name", "YouTube"}, {"signed_in", false}}})
                             .toJson());
        scriptStreamInfo("tags", QByteArray(R"([{"id":"t-fps","name":"FPS"},{"id":"t-cw","name":"Mature","category":"warning"},{"id":"me","name":"Me","tagType":"identity"}])"));
        scriptStreamInfo("record", json({{"seq", 5}, {"changes", QJsonArray{}}}));
        scriptStreamInfo("off", QByteArray("{\"ok\":true}"));
        scriptStreamInfo("search_categories", QByteArray("{}"));
    }
    void TearDown() override {
        testing_support::resetStreamInfo();
        QSettings().clear();
    }

    // An editor whose load has answered.
    std::unique_ptr<StreamInfoEditor> loadedEditor() {
        auto editor = std::make_unique<StreamInfoEditor>();
        editor->load();
        EXPECT_TRUE(eventually([&] { return editor->isLoaded(); }));
        return editor;
    }

    QTemporaryDir settings_;
};

TEST_F(StreamInfoEditorTest, ALoadFillsTheFormAndTheSavesToRow) {
    auto editor = std::make_unique<StreamInfoEditor>();
    EXPECT_EQ(editor->statusText(), "Reading your stream info…");
    QSignalSpy loaded(editor.get(), &StreamInfoEditor::loaded);
    editor->load();
    ASSERT_TRUE(eventually([&] { return !loaded.isEmpty(); }));
    EXPECT_EQ(loaded.first().at(1).toString(), "Kick: token expired");
    EXPECT_EQ(editor->titleEdit()->text(), "Old title");
    EXPECT_EQ(editor->categoryPicker()->name(), "Chess");
    EXPECT_EQ(editor->tagInput()->chips(), QStringList({"chill"}));
    EXPECT_FALSE(editor->hasUnsavedEdits());
    EXPECT_EQ(editor->litPlatforms(), QStringList({"orbisk", "twitch", "kick", "owncast"}));
    EXPECT_EQ(editor->platformToggle("youtube"), nullptr) << "not signed in";
    auto* trouble = editor->findChild<QLabel*>("StreamInfoReadTrouble");
    EXPECT_EQ(trouble->text(),
              "Couldn't read Kick just now (token expired), so what's shown may not be what Kick has.");
    EXPECT_EQ(editor->statusText(), "");

    // A switched-off platform is remembered and told to the core and to remote clients.
    bool published = false;
    StreamInfoEditor::setSaveTargetsChanged([&published] { published = true; });
    editor->platformToggle("twitch")->click();
    StreamInfoEditor::setSaveTargetsChanged({});
    EXPECT_TRUE(published);
    EXPECT_EQ(editor->litPlatforms(), QStringList({"orbisk", "kick", "owncast"}));
    EXPECT_EQ(QSettings().value("streamInfo/off").toStringList(), QStringList({"twitch"}));
    EXPECT_EQ(streamInfoArguments("off").last(), "[\"twitch\"]");
    editor->platformToggle("twitch")->click();
    EXPECT_EQ(streamInfoArguments("off").last(), "[]");

    const struct {
        QString title;
        QJsonObject category;
        QString status;
    } rows[] = {
        {"  ", kChess, "Give the stream a title"},
        {"New", {}, "Choose a category"},
        {"New", kChess, ""},
    };
    for (const auto& row : rows) {
        editor->titleEdit()->setText(row.title);
        editor->categoryPicker()->setCategoryRecord(row.category);
        EXPECT_EQ(editor->statusText(), row.status);
    }
    EXPECT_TRUE(editor->hasUnsavedEdits());
}

TEST_F(StreamInfoEditorTest, ASaveMatchesAsksAndSends) {
    auto editor = loadedEditor();
    scriptStreamInfo("match", json({{"twitch", QJsonObject{{"ask", QJsonArray{QJsonObject{{"name", "Chess Live"}, {"id", "77"}}}}}},
                                    {"kick", QJsonObject{}}}));
    scriptStreamInfo("set", json({{"twitch", QJsonObject{{"notes", QJsonArray{"already set"}}}},
                                  {"orbisk", QJsonObject{{"ok", true}, {"stored", QJsonObject{{"languages", QJsonArray{"en"}}}}}},
                                  {"kick", QJsonObject{{"error", "refused"}}}}));
    editor->tagInput()->setChips({"t-fps", "Speed Run!", "!!!"});
    editor->titleEdit()->setText("  Chess night ");
    testing_support::whenModal([](QDialog* question) {
        EXPECT_EQ(question->windowTitle(), "Match the category");
        auto* row = question->findChild<QComboBox*>("MatchCategory");
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->currentText(), "Chess Live");
        EXPECT_EQ(row->itemText(row->count() - 1), "Leave it as it is on Twitch");
        question->accept();
    });
    QJsonObject reply;
    bool answered = false;
    editor->apply([&](const QJsonObject& answer) {
        reply = answer;
        answered = true;
    });
    ASSERT_TRUE(eventually([&] { return answered; }));
    const QJsonObject match = parsed(streamInfoArguments("match").last());
    EXPECT_EQ(match.value("platforms"), QJsonArray({"orbisk", "twitch", "kick"})) << "Owncast isn't matched";
    const QJsonObject set = parsed(streamInfoArguments("set").last());
    EXPECT_EQ(set.value("platforms"), QJsonArray({"orbisk", "twitch", "kick", "owncast"}));
    EXPECT_EQ(set.value("choices"), QJsonObject({{"twitch", QJsonObject{{"id", "77"}, {"name", "Chess Live"}}}}));
    EXPECT_EQ(set.value("record").toObject().value("title"), "Chess night");
    const QJsonObject orbisk = set.value("orbisk").toObject();
    EXPECT_EQ(orbisk.value("sessionTags"), QJsonArray({"t-fps", "speed-run"})) << "no empty tag is sent";
    EXPECT_EQ(orbisk.value("extras_changed"), false);
    EXPECT_EQ(reply.value("kick").toObject().value("error"), "refused");
    EXPECT_EQ(editor->resultLabel("twitch")->text(), "already set");
    EXPECT_EQ(editor->resultLabel("kick")->text(), "didn't take it");
    EXPECT_EQ(editor->resultLabel("kick")->toolTip(), "refused");
    EXPECT_TRUE(editor->resultLabel("owncast")->isHidden());
    EXPECT_TRUE(editor->hasUnsavedEdits()) << "a platform refused it: the form is still unsaved";

    scriptStreamInfo("set", json({{"kick", QJsonObject{{"notes", QJsonArray{"category"}}}}}));
    const QStringList saves = streamInfoArguments("set");
    testing_support::whenModal([](QDialog* question) { question->reject(); });
    answered = false;
    editor->apply([&](const QJsonObject& answer) {
        reply = answer;
        answered = true;
    });
    ASSERT_TRUE(eventually([&] { return answered; }));
    EXPECT_EQ(reply, QJsonObject({{"cancelled", true}}));
    EXPECT_EQ(streamInfoArguments("set"), saves) << "nothing sent after a cancelled question";
    scriptStreamInfo("match", QByteArray("{}"));
    answered = false;
    editor->apply([&](const QJsonObject&) { answered = true; });
    ASSERT_TRUE(eventually([&] { return answered; }));
    EXPECT_FALSE(editor->hasUnsavedEdits());
    EXPECT_EQ(editor->resultLabel("kick")->text(), "updated");
}

TEST_F(StreamInfoEditorTest, ARemoteChangeFillsTheFormOrKeepsUnsavedEdits) {
    auto editor = loadedEditor();
    // Shared with the jobs: one may still be answering when the test ends.
    auto release = std::make_shared<QSemaphore>();
    scriptStreamInfo("record", [release](const QString&) {
        release->acquire();
        return json({{"seq", 9},
                     {"changes", QJsonArray{QJsonObject{{"platform", "twitch"}, {"fields", QJsonArray{"title", "category"}}}}},
                     {"record", QJsonObject{{"title", "Theirs"}, {"category", kChess}}}});
    });
    editor->setPollInterval(10);
    editor->titleEdit()->setText("Mine");
    ASSERT_TRUE(eventually([&] { return !streamInfoArguments("record").isEmpty(); }));
    QTest::qWait(200);
    EXPECT_EQ(streamInfoArguments("record"), QStringList({"5"})) << "one poll at a time";
    release->release();
    auto* banner = editor->findChild<QFrame*>("Banner");
    ASSERT_TRUE(eventually([&] { return !banner->isHidden(); }));
    EXPECT_EQ(editor->titleEdit()->text(), "Mine") << "unsaved edits are kept";
    auto* useTheirs = editor->findChild<QPushButton*>("UseTheirs");
    EXPECT_FALSE(useTheirs->isHidden());
    EXPECT_TRUE(banner->findChild<QLabel*>()->text().contains("Title and category changed on Twitch"));
    release->release(100000);
    useTheirs->click();
    EXPECT_EQ(editor->titleEdit()->text(), "Theirs");
    EXPECT_FALSE(editor->hasUnsavedEdits());
}

TEST_F(StreamInfoEditorTest, TheStreamInfoWindowUpdatesAndShowsEachPlatform) {
    QSettings().setValue("destinations/platforms",
                         QJsonDocument(QJsonArray{QJsonObject{{"platform", "owncast"}, {"name", "Mine"}, {"web", "https://oc.example"}},
                                                  QJsonObject{{"platform", "owncast"}, {"name", "Again"}, {"web", "https://oc.example"}},
                                                  QJsonObject{{"platform", "twitch"}, {"name", "T"}}})
                             .toJson());
    scriptStreamInfo("match", QByteArray("{}"));
    scriptStreamInfo("set", json({{"twitch", QJsonObject{{"notes", QJsonArray{"title"}}}},
                                  {"owncast", QJsonObject{{"error", "offline"}}},
                                  {"error", "part <failed>"}}));
    StreamManagerDialog dialog;
    EXPECT_EQ(dialog.statusLabel()->text(), "Reading your stream info…");
    EXPECT_FALSE(dialog.updateButton()->isEnabled());
    QStringList links;
    for (QPushButton* link : dialog.findChildren<QPushButton*>("DashboardLink")) {
        links.append(link->text());
    }
    EXPECT_EQ(links, QStringList({"Edit on Mine"})) << "one button per dashboard";
    EXPECT_EQ(dialog.findChild<QPushButton*>("DashboardLink")->toolTip(), "Opens https://oc.example/admin in your browser, where you're signed in");
    ASSERT_TRUE(eventually([&] { return dialog.updateButton()->isEnabled(); }));
    dialog.editor()->titleEdit()->setText("");
    EXPECT_EQ(dialog.statusLabel()->text(), "Give the stream a title");
    EXPECT_FALSE(dialog.updateButton()->isEnabled());
    dialog.editor()->titleEdit()->setText("Live");
    dialog.updateButton()->click();
    ASSERT_TRUE(eventually([&] { return dialog.updateButton()->isEnabled(); }));
    EXPECT_EQ(dialog.statusLabel()->text(),
              "<span style='color:#9146ff'>●</span> Twitch updated (title)<br>"
              "<span style='color:#7871ff'>●</span> Owncast (title): offline<br>part &lt;failed&gt;");
}

TEST_F(StreamInfoEditorTest, GoLiveSavesTheStreamInfoFirst) {
    const QJsonObject service{{"kind", "orbisk"}, {"user", "ann"}, {"protocol", "quillet"}};
    scriptStreamInfo("match", QByteArray("{}"));
    auto release = std::make_shared<QSemaphore>();
    scriptStreamInfo("set", [release](const QString&) {
        release->acquire();
        return json({{"orbisk", QJsonObject{{"error", "Title not allowed."}}}});
    });
    GoLiveDialog dialog(service);
    StreamInfoEditor* editor = dialog.streamInfoEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(eventually([&] { return editor->isLoaded(); }));
    EXPECT_FALSE(editor->platformToggle("twitch")->isVisible()) << "no Saves to row in the Go live form";
    auto* status = [&] {
        for (QLabel* line : dialog.findChildren<QLabel*>("Muted")) {
            if (line->isHidden() && line->text().isEmpty()) {
                return line;
            }
        }
        return static_cast<QLabel*>(nullptr);
    }();
    ASSERT_NE(status, nullptr);
    editor->titleEdit()->setText(" ");
    dialog.goLiveButton()->click();
    EXPECT_EQ(status->text(),
              "Give the stream a title. Press Go live again to go live with what the platforms already have.");
    editor->titleEdit()->setText("Chess night");
    dialog.goLiveButton()->click();
    EXPECT_EQ(status->text(), "Updating the stream info…");
    EXPECT_FALSE(dialog.goLiveButton()->isEnabled());
    release->release();
    ASSERT_TRUE(eventually([&] { return dialog.goLiveButton()->isEnabled(); }));
    EXPECT_EQ(status->text(),
              "Orbisk didn't take the stream info: Title not allowed. Press Go live again to go live "
              "with what the platforms already have.");
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    const QStringList saves = streamInfoArguments("set");
    dialog.goLiveButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(streamInfoArguments("set"), saves) << "given up: the second press goes live without saving";
}

}  // namespace
}  // namespace tandra
