// The picker window over the stand-in core: a platform's catalogue, choosing an emote into the
// dock's composer, locked emotes, search and the empty page.

#include <QJsonArray>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include "chat/picker/emote_grid.h"
#include "core/core_jobs.h"
#include "chat/picker/emote_picker.h"
#include "chat/tests/dock_fixture.h"
#include "testing/popup_menu.h"

using namespace tandra::chat;
using namespace tandra::chat::testing;
using tandra::testing_support::eventually;

namespace {

const char* catalogue = R"({"platform": "twitch", "count": 2, "needs_sign_in": true,
  "sections": [{"key": "c", "title": "Channel", "emotes": [
    {"code": "Kappa", "insert": "Kappa", "id": "25", "source": "twitch", "platform": "twitch"},
    {"code": "Gold", "id": "9", "source": "twitch", "platform": "twitch", "locked": "Subscribe"}]}]})";

class Picker : public DockTest {};

}  // namespace

TEST_F(Picker, ChoosingAnEmotePutsItInTheComposerAndLockedOnesStayOut) {
    fake.answer("core_emote_picker_request", catalogue);
    auto dock = open({{"connections", QJsonArray{live("twitch")}}});
    fake.queue("core_emote_picker_request", R"({"platforms": ["twitch"]})");
    EmotePicker* picker = dock->showEmotes(nullptr);
    ASSERT_TRUE(eventually([&] { return picker->grid()->cells().size() == 2; }));
    EXPECT_TRUE(picker->findChild<QPushButton*>()->isVisible() ||
                !picker->findChildren<QPushButton*>().isEmpty());
    picker->grid()->setCurrentIndex(1);
    picker->grid()->setFocus();
    QTest::keyClick(picker->grid(), Qt::Key_Return);
    EXPECT_TRUE(input(*dock)->text().isEmpty());
    picker->grid()->setCurrentIndex(0);
    QTest::keyClick(picker->grid(), Qt::Key_Return);
    EXPECT_EQ(input(*dock)->text(), "Kappa ");
    ASSERT_EQ(dock->spans().size(), 1);
    bool used = false;
    for (const QJsonArray& args : fake.requestsOf("core_emote_picker_request")) {
        used = used || QJsonDocument::fromJson(args.first().toString().toUtf8())["op"] == "use";
    }
    EXPECT_TRUE(used);
    picker->close();
}

TEST_F(Picker, SearchShowsTheCoresHitsAndNoPlatformsShowsTheEmptyPage) {
    fake.answer("core_emote_picker_request", catalogue);
    auto dock = open({});
    EmotePicker::Options options{{"twitch"}, "twitch", {"twitch"}};
    auto* picker = new EmotePicker(fake.entries(), options, dock.get());
    ASSERT_TRUE(eventually([&] { return picker->grid()->cells().size() == 2; }));
    EXPECT_TRUE(picker->isSettled()) << "the catalogue is in and its emotes have no pictures to wait for";
    fake.queue("core_emote_picker_request", R"({"hits": [{"platform": "twitch", "section": 0, "emote": 1}]})");
    picker->findChild<QLineEdit*>()->setText("go");
    ASSERT_EQ(picker->grid()->cells().size(), 1);
    EXPECT_EQ(picker->grid()->cells().first().emote->code, "Gold");
    picker->close();

    bool asked = false;
    auto* empty = new EmotePicker(fake.entries(), {}, dock.get());
    empty->onConnectPlatforms = [&] { asked = true; };
    empty->show();
    QPushButton* connect = nullptr;
    for (QPushButton* button : empty->findChildren<QPushButton*>()) {
        if (button->text() == "Connect platforms…") {
            connect = button;
        }
    }
    ASSERT_NE(connect, nullptr);
    connect->click();
    EXPECT_TRUE(asked);
}

TEST_F(Picker, KeysMoveBetweenPlatformsAndEnterInsertsTheFirstEmote) {
    fake.answer("core_emote_picker_request", catalogue);
    auto dock = open({{"connections", QJsonArray{live("twitch"), live("kick")}}});
    EmotePicker::Options options{{"twitch", "kick"}, "twitch", {"twitch"}};
    QJsonObject chosen;
    auto* picker = new EmotePicker(fake.entries(), options, dock.get());
    picker->onEmoteChosen = [&](const QJsonObject& emote) { chosen = emote; };
    picker->show();
    ASSERT_TRUE(eventually([&] { return picker->grid()->cells().size() == 2; }));
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* platform;
    } moves[] = {{Qt::Key_Tab, Qt::ControlModifier, "kick"},
                 {Qt::Key_PageDown, Qt::ControlModifier, "twitch"},
                 {Qt::Key_2, Qt::AltModifier, "kick"},
                 {Qt::Key_9, Qt::AltModifier, "kick"},
                 {Qt::Key_PageUp, Qt::ControlModifier, "twitch"}};
    for (const auto& move : moves) {
        QTest::keyClick(picker, move.key, move.modifiers);
        EXPECT_EQ(picker->currentPlatform(), move.platform) << QKeySequence(move.key | move.modifiers).toString().toStdString();
    }
    ASSERT_TRUE(eventually([&] { return picker->grid()->cells().size() == 2; }));
    auto* search = picker->findChild<QLineEdit*>();
    search->setFocus();
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_EQ(chosen.value("code").toString(), "Kappa");
    EXPECT_TRUE(search->hasFocus()) << "typing goes on in the search";
    search->setText("x");
    fake.queue("core_emote_picker_request", R"({"hits": []})");
    QTest::keyClick(picker, Qt::Key_Escape);
    EXPECT_TRUE(search->text().isEmpty());
    EXPECT_TRUE(picker->isVisible()) << "the first Escape only clears the search";
    picker->close();
    tandra::waitForCoreJobs(nullptr);
}

TEST_F(Picker, TheEmoteMenuOffersTheStarAndInsertOnlyForUsableEmotes) {
    fake.answer("core_emote_picker_request", catalogue);
    auto dock = open({});
    EmotePicker::Options options{{"twitch"}, "twitch", {"twitch"}};
    QJsonObject chosen;
    auto* picker = new EmotePicker(fake.entries(), options, dock.get());
    picker->onEmoteChosen = [&](const QJsonObject& emote) { chosen = emote; };
    picker->show();
    ASSERT_TRUE(eventually([&] { return picker->grid()->cells().size() == 2; }));
    EmoteGrid* grid = picker->grid();
    const auto rightClick = [grid](int cell) {
        return [grid, cell] {
            QTest::mouseClick(grid->viewport(), Qt::RightButton, {},
                              grid->cellRect(cell).center() - QPoint(0, grid->verticalScrollBar()->value()));
        };
    };
    EXPECT_EQ(tandra::testing_support::popupLines(rightClick(0)), QStringList({"Add to favorites", "Insert"}));
    EXPECT_TRUE(tandra::testing_support::pickFromPopup(rightClick(0), "Insert"));
    EXPECT_EQ(chosen.value("code").toString(), "Kappa");
    bool opened = false;
    QTimer::singleShot(0, picker, [&opened] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            opened = true;
            popup->close();
        }
    });
    rightClick(1)();
    QCoreApplication::processEvents();
    EXPECT_FALSE(opened) << "no menu for a locked emote";
    picker->close();
    tandra::waitForCoreJobs(nullptr);
}
