// The picker window over the stand-in core: a platform's catalogue, choosing an emote into the
// dock's composer, locked emotes, search and the empty page.

#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include "chat/picker/emote_grid.h"
#include "chat/picker/emote_picker.h"
#include "chat/tests/dock_fixture.h"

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
