// The stream-info widgets' small parts: the platforms' order, tag slugs and result lines, the
// answers' forms, the category picker's list, and the chip input.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDialog>
#include <QPushButton>
#include <QVBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "live/info/category_picker.h"
#include "live/info/chip_input.h"
#include "live/info/stream_info_request.h"
#include "live/info/tests/scripted_stream_info.h"
#include "testing/qt_eventually.h"

namespace tandra {
namespace {

using testing_support::eventually;

TEST(StreamInfoParts, PlatformOrderPutsUnknownIdsFirst) {
    QStringList ids{"owncast", "twitch", "Twitch", "orbisk"};
    sortByPlatformOrder(ids);
    EXPECT_EQ(ids.first(), "Twitch") << "a different letter case is unknown";
    EXPECT_EQ(ids.mid(1), QStringList({"orbisk", "twitch", "owncast"}));
}

TEST(StreamInfoParts, TagSlugs) {
    const struct {
        QString tag, slug;
    } rows[] = {
        {"  Speed Run! ", "speed-run"},
        {"!!! ...", ""},
        {"C++ & Rust", "c-rust"},
        {"abcdefghijklmnopqrstuvwxyz-abcde-fgh", "abcdefghijklmnopqrstuvwxyz-abcde"},
        {"abcdefghijklmnopqrstuvwxyz-abcd!fgh", "abcdefghijklmnopqrstuvwxyz-abcd"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(tagSlug(row.tag), row.slug) << row.tag.toStdString();
    }
}

TEST(StreamInfoParts, ResultLines) {
    const QString dot = "<span style='color:#9146ff'>●</span>";
    const struct {
        QJsonObject result;
        QString line;
    } rows[] = {
        {{{"error", "no <b>"}}, dot + " Twitch &amp; co: no &lt;b&gt;"},
        {{{"notes", QJsonArray{"already set"}}}, dot + " Twitch &amp; co already has it"},
        {{{"notes", QJsonArray{"already set", "tags cut"}}}, dot + " Twitch &amp; co updated (tags cut)"},
        {{}, dot + " Twitch &amp; co updated"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(resultLine("twitch", "Twitch & co", row.result), row.line);
    }
}

TEST(StreamInfoParts, AnswersAreObjectsAndTheLoadAsksTagsOnlyOfTheService) {
    testing_support::resetStreamInfo();
    testing_support::scriptStreamInfo("recent_titles", QByteArray("[\"One\"]"));
    testing_support::scriptStreamInfo("broken", QByteArray("not json"));
    EXPECT_EQ(streamInfoRequest("recent_titles", ""), QJsonObject({{"list", QJsonArray{"One"}}}));
    EXPECT_EQ(streamInfoRequest("broken", ""), QJsonObject());
    testing_support::scriptStreamInfo("get", QByteArray("{\"seq\":3}"));
    testing_support::scriptStreamInfo("platforms", QByteArray("[{\"id\":\"twitch\"}]"));
    testing_support::scriptStreamInfo("tags", QByteArray("[{\"id\":\"t1\"}]"));
    EXPECT_EQ(loadStreamInfo(), QJsonObject({{"seq", 3}, {"platforms", QJsonArray{QJsonObject{{"id", "twitch"}}}}}));
    EXPECT_TRUE(testing_support::streamInfoArguments("tags").isEmpty());
    testing_support::scriptStreamInfo("get", QByteArray("{\"orbisk\":{}}"));
    EXPECT_EQ(loadStreamInfo().value("tags"), QJsonArray({QJsonObject{{"id", "t1"}}}));
    testing_support::resetStreamInfo();
}

TEST(StreamInfoParts, ThePickerListReadsEveryFormOfACategory) {
    const QJsonArray categories{
        QJsonObject{{"categoryName", "Chess"}, {"categorySlug", "chess"}, {"externalImageUrl", "https://x/c.png"}},
        QJsonObject{{"name", "Doom"}, {"id", 42}, {"categoryType", "game"}},
        QJsonObject{{"name", "Art"}, {"slug", "art"}, {"categoryType", "Game"}, {"imageUrl", "https://x/a.png"}},
        QJsonObject{{"name", ""}, {"categoryName", "Ignored"}, {"slug", "x"}},
        QJsonObject{{"name", "No keys"}},
    };
    QListWidget list;
    CategoryPicker::fillList(&list, categories, "twitch");
    QStringList shown;
    for (int i = 0; i < list.count(); ++i) {
        shown.append(list.item(i)->text());
    }
    ASSERT_EQ(shown, QStringList({"Chess", "Doom", "Art"}));
    EXPECT_EQ(list.item(0)->data(Qt::UserRole).toJsonObject(),
              QJsonObject({{"name", "Chess"}, {"slug", "chess"}, {"source", "twitch"}, {"art", "https://x/c.png"}}));
    EXPECT_EQ(list.item(1)->data(Qt::UserRole).toJsonObject(),
              QJsonObject({{"name", "Doom"}, {"id", "42"}, {"source", "twitch"}, {"game", true}}));
    EXPECT_FALSE(list.item(2)->data(Qt::UserRole).toJsonObject().contains("game"));
    EXPECT_EQ(CategoryPicker::searchLabel({{"source", "kick"}}), "Results from Kick");
    EXPECT_EQ(CategoryPicker::searchLabel({{"source", "youtube"}}), "Results");
    EXPECT_EQ(CategoryPicker::searchLabel({{"error", "Sign in first"}}), "Sign in first");

    CategoryPicker picker;
    EXPECT_EQ(picker.categoryRecord(), QJsonObject());
    picker.setCategoryRecord({{"name", "Chess"}, {"slug", "chess"}});
    EXPECT_EQ(picker.categoryRecord(), QJsonObject({{"name", "Chess"}, {"slug", "chess"}, {"source", "orbisk"}}));
}

TEST(StreamInfoParts, ThePickerShowsOnlyTheLatestSearch) {
    testing_support::resetStreamInfo();
    testing_support::scriptStreamInfo("recent_categories", QByteArray("[]"));
    testing_support::scriptStreamInfo("category_search", [](const QString& query) {
        const QString name = query == "ch" ? "Chess" : "Chemistry";
        return QJsonDocument(QJsonObject{{"source", "twitch"},
                                         {"categories", QJsonArray{QJsonObject{{"name", name}, {"slug", name.toLower()}}}}})
            .toJson();
    });
    CategoryPicker picker;
    QSignalSpy chosen(&picker, &CategoryPicker::chosen);
    picker.show();
    picker.click();
    auto* popup = picker.findChild<QFrame*>("Popup");
    ASSERT_NE(popup, nullptr);
    auto* search = popup->findChild<QLineEdit*>();
    auto* list = popup->findChild<QListWidget*>();
    QTest::keyClicks(search, "c");
    QTest::keyClicks(search, "h");
    QTest::keyClicks(search, "em");
    ASSERT_TRUE(eventually([&] { return list->count() == 1 && list->item(0)->text() == "Chemistry"; }));
    EXPECT_EQ(testing_support::streamInfoArguments("category_search").last(), "chem");
    list->itemClicked(list->item(0));
    EXPECT_EQ(chosen.count(), 1);
    EXPECT_EQ(picker.name(), "Chemistry");
    EXPECT_EQ(picker.source(), "twitch");
    testing_support::resetStreamInfo();
}

TEST(StreamInfoParts, TheChipInput) {
    ChipInput input(3, true);
    QSignalSpy changed(&input, &ChipInput::changed);
    input.setOptions({{"cw", "Mature"}, {"fps", "FPS"}}, {"cw"});
    input.addChip("   ");
    EXPECT_TRUE(changed.isEmpty());
    input.addChip("fps");
    input.addChip("FPS");
    EXPECT_EQ(input.chips(), QStringList({"fps"})) << "the same option twice is one chip";
    input.addChip("speedrun");
    input.addChip("chill");
    input.lineEdit()->setText("one more");
    input.addChip("one more");
    EXPECT_EQ(input.lineEdit()->text(), "one more") << "over the limit the text stays";
    EXPECT_EQ(input.lineEdit()->toolTip(), "That's the most it takes (3)");
    input.addChip("mature");
    EXPECT_EQ(input.chips(), QStringList({"fps", "speedrun", "chill", "cw"})) << "a content warning doesn't count";
    EXPECT_EQ(input.counted(), 3);
    EXPECT_EQ(changed.count(), 4);
    auto* warning = input.findChild<QToolButton*>("ChipWarning");
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->text(), "Mature");
    input.setChips({"a"});
    EXPECT_EQ(changed.count(), 4) << "chips set by code emit nothing";

    ChipInput languages(1, false);
    languages.setOptions({{"de", "German"}}, {});
    languages.addChip("Klingon");
    EXPECT_TRUE(languages.chips().isEmpty());
    EXPECT_EQ(languages.lineEdit()->text(), "");
    languages.addChip("german");
    EXPECT_EQ(languages.chips(), QStringList({"de"}));
    EXPECT_FALSE(languages.lineEdit()->isEnabled()) << "full, with no content warnings";
    auto* chip = languages.findChild<QToolButton*>("Chip");
    ASSERT_NE(chip, nullptr);
    chip->click();
    EXPECT_TRUE(languages.chips().isEmpty());
    EXPECT_TRUE(languages.lineEdit()->isEnabled());
}

TEST(StreamInfoParts, EnterInTheChipInputAddsTheChipAndNeverPressesTheWindowsDefaultButton) {
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        QDialog dialog;
        auto* layout = new QVBoxLayout(&dialog);
        auto* input = new ChipInput(5, true);
        layout->addWidget(input);
        auto* goLive = new QPushButton("Go live");
        goLive->setDefault(true);
        layout->addWidget(goLive);
        QObject::connect(goLive, &QPushButton::clicked, &dialog, &QDialog::accept);
        dialog.show();
        input->lineEdit()->setFocus();
        input->lineEdit()->setText("cozy");
        QTest::keyClick(input->lineEdit(), key);
        EXPECT_EQ(input->chips(), QStringList({"cozy"})) << key;
        EXPECT_TRUE(dialog.isVisible()) << key;
        EXPECT_NE(dialog.result(), QDialog::Accepted) << key;
        // An empty field takes Enter too.
        QTest::keyClick(input->lineEdit(), key);
        EXPECT_TRUE(dialog.isVisible()) << key;
    }
}

}  // namespace
}  // namespace tandra
