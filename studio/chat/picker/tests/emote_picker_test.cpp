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
#include <QToolButton>

#include "chat/picker/emote_grid.h"
#include "core/core_jobs.h"
#include "chat/picker/emote_picker.h"
#include "chat/picker/picker_footer.h"
#include "chat/picker/section_rail.h"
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
    EXPECT_EQ(picker->windowType(), Qt::Popup) << "a click outside closes it";
    EXPECT_EQ(picker->size(), QSize(420, 480));
    ASSERT_TRUE(eventually([&] { return picker->grid()->cells().size() == 2; }));
    EXPECT_TRUE(picker->isSettled()) << "the catalogue is in and its emotes have no pictures to wait for";
    fake.queue("core_emote_picker_request", R"({"hits": [{"platform": "twitch", "section": 0, "emote": 1}]})");
    picker->findChild<QLineEdit*>()->setText("go");
    ASSERT_TRUE(eventually([&] { return picker->grid()->cells().size() == 1; })) << "once typing pauses";
    EXPECT_EQ(picker->grid()->cells().first().emote->code, "Gold");
    picker->close();

    bool asked = false;
    auto* empty = new EmotePicker(fake.entries(), {}, dock.get());
    empty->onConnectPlatforms = [&] { asked = true; };
    EXPECT_EQ(empty->size(), QSize(420, 330));
    empty->show();
    QPushButton* connect = nullptr;
    for (QPushButton* button : empty->findChildren<QPushButton*>()) {
        if (button->text() == "Open Connections") {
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
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            opened = true;
            menu->close();
        }
    });
    rightClick(1)();
    QCoreApplication::processEvents();
    EXPECT_FALSE(opened) << "no menu for a locked emote";
    picker->close();
    tandra::waitForCoreJobs(nullptr);
}

namespace {

// Two sections of two emotes each; "Kappa" spans platforms, "Local" does not.
QByteArray twoSections(const char* platform) {
    return QStringLiteral(R"({"platform": "%1", "count": 4, "sections": [
      {"key": "a", "title": "Channel", "emotes": [
        {"code": "Kappa", "id": "1", "source": "%1", "platform": "%1"},
        {"code": "Local", "id": "2", "source": "%1", "platform": "%1", "span": false}]},
      {"key": "b", "title": "Global", "emotes": [
        {"code": "Keep", "id": "3", "source": "%1", "platform": "%1"},
        {"code": "Kiss", "id": "4", "source": "%1", "platform": "%1"}]}]})")
        .arg(QString::fromLatin1(platform))
        .toUtf8();
}

QStringList codes(const EmotePicker& picker) {
    QStringList shown;
    for (const GridCell& cell : picker.grid()->cells()) {
        shown.append(cell.emote->code);
    }
    return shown;
}

// The picker's requests of one op, oldest first.
QList<QJsonObject> pickerOps(const tandra::chat::testing::FakeChatCore& fake, const char* op) {
    QList<QJsonObject> found;
    for (const QJsonArray& args : fake.requestsOf("core_emote_picker_request")) {
        const QJsonObject request = QJsonDocument::fromJson(args.first().toString().toUtf8()).object();
        if (request.value("op") == op) {
            found.append(request);
        }
    }
    return found;
}

}  // namespace

TEST_F(Picker, AllPlatformsSearchesTheShownPlatformFirstAndCountsMatchesPerPlatform) {
    fake.answer("core_emote_picker_request", twoSections("twitch"));
    auto dock = open({});
    auto* picker = new EmotePicker(fake.entries(), {{"twitch", "kick", "youtube"}, "kick", {"kick"}}, dock.get());
    auto* all = picker->findChild<QToolButton*>();
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->text(), "All platforms");
    ASSERT_TRUE(eventually([&] { return picker->isSettled(); }));
    picker->setSearch("k", true);
    EXPECT_TRUE(all->isChecked());
    ASSERT_TRUE(eventually([&] { return picker->isSettled() && pickerOps(fake, "load").size() == 3; }));
    // Every platform's catalogue is in: the next search asks for all, the shown one first.
    struct Case {
        bool all;
        const char* hits;
        QStringList keys;
        QStringList titles;
        QStringList notes;
        QStringList codes;
        QString empty;
    };
    const Case cases[] = {
        {true,
         R"({"hits": [{"platform": "twitch", "section": 1, "emote": 1}, {"platform": "kick", "section": 0},
                      {"platform": "kick", "section": 1, "emote": 0}, {"platform": "kick", "section": 1, "emote": 1},
                      {"platform": "youtube", "section": 2, "emote": 0}, {"platform": "owncast", "section": 0}]})",
         {"search-kick", "search-twitch"}, {"Kick", "Twitch"}, {"3 matches", "1 match"},
         {"Kappa", "Keep", "Kiss", "Kiss"}, ""},
        {false, R"({"hits": [{"platform": "kick", "section": 1, "emote": 1}, {"platform": "twitch", "section": 0}]})",
         {"search-kick"}, {"1 match"}, {""}, {"Kiss"}, ""},
        {true, R"({"hits": []})", {}, {}, {}, {}, "No emotes match “zz” on any platform"},
        {false, R"({"hits": []})", {}, {}, {}, {}, "No Kick emotes match “zz”. Try All platforms."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hits);
        fake.queue("core_emote_picker_request", c.hits);
        picker->setSearch(c.empty.isEmpty() ? "k" : "zz", c.all);
        EXPECT_EQ(pickerOps(fake, "search").last().value("platforms").toArray(),
                  c.all ? QJsonArray({"kick", "twitch", "youtube"}) : QJsonArray({"kick"}));
        QStringList keys, titles, notes;
        EXPECT_EQ(codes(*picker), c.codes);
        for (const GridSection& section : picker->grid()->sections()) {
            keys.append(section.key);
            titles.append(section.title);
            notes.append(section.note);
        }
        EXPECT_EQ(keys, c.keys);
        EXPECT_EQ(titles, c.titles);
        EXPECT_EQ(notes, c.notes);
        if (!c.empty.isEmpty()) {
            EXPECT_EQ(picker->grid()->emptyText, c.empty);
        }
    }
    picker->close();
    tandra::waitForCoreJobs(nullptr);

    // With one platform the button is not offered and the search stays on it.
    auto* single = new EmotePicker(fake.entries(), {{"kick"}, "kick", {"kick"}}, dock.get());
    single->show();
    ASSERT_TRUE(eventually([&] { return single->isSettled(); }));
    single->setSearch("k", true);
    EXPECT_FALSE(single->findChild<QToolButton*>()->isVisible());
    EXPECT_FALSE(single->findChild<QToolButton*>()->isChecked());
    single->close();
    tandra::waitForCoreJobs(nullptr);
}

TEST_F(Picker, TypingSearchesOnceItPausesAndEnterDoesNotWaitForIt) {
    fake.answer("core_emote_picker_request", twoSections("kick"));
    auto dock = open({});
    QJsonObject chosen;
    auto* picker = new EmotePicker(fake.entries(), {{"kick"}, "kick", {"kick"}}, dock.get());
    picker->onEmoteChosen = [&](const QJsonObject& emote) { chosen = emote; };
    picker->show();
    ASSERT_TRUE(eventually([&] { return picker->isSettled(); }));
    auto* search = picker->findChild<QLineEdit*>();
    fake.answer("core_emote_picker_request", R"({"hits": [{"platform": "kick", "section": 1, "emote": 1}]})");
    QTest::keyClicks(search, "kiss");
    ASSERT_TRUE(eventually([&] { return !pickerOps(fake, "search").isEmpty(); }));
    QStringList queries;
    for (const QJsonObject& request : pickerOps(fake, "search")) {
        queries.append(request.value("query").toString());
    }
    EXPECT_EQ(queries, QStringList{"kiss"}) << "one search for the whole word";
    EXPECT_EQ(codes(*picker), QStringList{"Kiss"});

    fake.answer("core_emote_picker_request", R"({"hits": [{"platform": "kick", "section": 0, "emote": 0}]})");
    search->clear();
    QTest::keyClicks(search, "ka");
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_EQ(chosen.value("code").toString(), "Kappa") << "Enter searches what was typed, then inserts";
    picker->close();
    tandra::waitForCoreJobs(nullptr);
}

TEST_F(Picker, AChosenDiscShowsOnlyItsSectionUntilItEmpties) {
    QJsonObject tab = QJsonDocument::fromJson(twoSections("kick")).object();
    tab.insert("all", QJsonObject{{"sections", QJsonArray{"b", "a"}}, {"accent", "#53FC18"}});
    tab.insert("style", QJsonObject{{"rail", "discs"}});
    fake.answer("core_emote_picker_request", QJsonDocument(tab).toJson(QJsonDocument::Compact));
    auto dock = open({});
    auto* picker = new EmotePicker(fake.entries(), {{"kick", "twitch"}, "kick", {"kick"}}, dock.get());
    picker->show();
    ASSERT_TRUE(eventually([&] { return picker->isSettled() && !picker->grid()->cells().isEmpty(); }));
    SectionRail* rail = picker->rail(false);
    EXPECT_TRUE(rail->isVisible());
    EXPECT_EQ(rail->current(), "all");
    EXPECT_EQ(codes(*picker), QStringList({"Keep", "Kiss", "Kappa", "Local"})) << "the ALL view's order";

    picker->selectSection("a");
    EXPECT_EQ(codes(*picker), QStringList({"Kappa", "Local"}));
    EXPECT_EQ(rail->current(), "a");
    ASSERT_EQ(picker->grid()->sections().size(), 1);
    EXPECT_TRUE(picker->grid()->sections().first().headerless);
    picker->showPlatform("twitch");
    ASSERT_TRUE(eventually([&] { return picker->isSettled(); }));
    picker->showPlatform("kick");
    EXPECT_EQ(codes(*picker), QStringList({"Kappa", "Local"})) << "the disc stays chosen for the window's life";

    // A favourite refresh in which the chosen section lost its emotes shows the ALL view again.
    QJsonObject emptied = tab;
    QJsonArray sections = emptied.value("sections").toArray();
    QJsonObject first = sections.at(0).toObject();
    first.insert("emotes", QJsonArray());
    sections.replace(0, first);
    emptied.insert("sections", sections);
    fake.queue("core_emote_picker_request", R"({"prefs": {"favourites": []}})");
    fake.queue("core_emote_picker_request", QJsonDocument(emptied).toJson(QJsonDocument::Compact));
    picker->grid()->setCurrentIndex(0);
    picker->grid()->setFocus();
    QTest::keyClick(picker->grid(), Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(codes(*picker), QStringList({"Keep", "Kiss"}));
    EXPECT_EQ(rail->current(), "all");
    picker->close();
    tandra::waitForCoreJobs(nullptr);
}

TEST_F(Picker, TheFooterTellsWhereAnEmoteWillNotShow) {
    fake.answer("core_emote_picker_request", twoSections("twitch"));
    fake.answer("core_chat_text_request", R"({"reach": [{"note": "Left out on Kick", "show": ["twitch"]}]})");
    auto dock = open({});
    struct Case {
        QStringList targets;
        int cell;  // 0: Kappa, 1: Local (does not span)
        QString note;
    };
    const Case cases[] = {
        {{"twitch", "kick"}, 0, "Left out on Kick"},
        {{"twitch"}, 0, ""},
        {{"twitch", "kick"}, 1, ""},
        {{}, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.targets.join(',').toStdString() + " cell " + std::to_string(c.cell));
        const qsizetype asked = fake.requestsOf("core_chat_text_request").size();
        auto* picker = new EmotePicker(fake.entries(), {{"twitch"}, "twitch", c.targets}, dock.get());
        picker->resize(420, 480);
        picker->show();
        ASSERT_TRUE(eventually([&] { return picker->isSettled() && picker->grid()->cells().size() == 4; }));
        picker->hoverVisibleCell(c.cell);
        PickerFooter* footer = picker->footer();
        EXPECT_TRUE(footer->shown());
        EXPECT_EQ(footer->note(), c.note);
        const QList<QJsonArray> requests = fake.requestsOf("core_chat_text_request");
        EXPECT_EQ(requests.size() > asked, !c.note.isEmpty()) << "asked only when the emote may be left out";
        if (!c.note.isEmpty()) {
            const QJsonObject sent = QJsonDocument::fromJson(requests.last().first().toString().toUtf8()).object();
            EXPECT_EQ(sent.value("op"), "reach");
            EXPECT_EQ(sent.value("targets").toArray(), QJsonArray({"twitch", "kick"}));
            EXPECT_EQ(sent.value("emotes").toArray().at(0).toObject().value("code"), "Kappa");
        }
        picker->hoverVisibleCell(99);  // beyond the visible cells: nothing changes
        EXPECT_EQ(footer->note(), c.note);
        picker->focusGrid();
        EXPECT_TRUE(picker->grid()->hasFocus());
        EXPECT_EQ(picker->grid()->currentIndex(), 0);
        picker->close();
        tandra::waitForCoreJobs(nullptr);
    }
}
