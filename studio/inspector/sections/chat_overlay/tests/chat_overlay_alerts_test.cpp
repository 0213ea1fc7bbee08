// The chat overlay's alert rows: sound and picture files for every alert and for each kind (the
// first sound making the overlay's mixer channel), the picture height, the least support shown,
// the alert words dialog and the sample events button.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

#include "core/core_client.h"
#include "core/core_string.h"
#include "core/optional_core_entry.h"
#include "testing/qt_eventually.h"
#include "inspector/sections/chat_overlay/chat_overlay_section.h"
#include "inspector/sections/chat_overlay/tests/chat_overlay_fixture.h"
#include "sources/typed_values.h"
#include "testing/when_modal.h"
#include "widgets/elided_tool_button.h"
#include "widgets/preset_spin_box.h"

namespace tandra {
namespace {

using testing_support::chat;
using testing_support::ChatOverlayTest;
using testing_support::setCommand;

const QJsonObject addAudio{{"cmd", "add_audio"}, {"source", chat}};
const QJsonObject monitorAudio{
    {"cmd", "set_audio"},
    {"source", chat},
    {"field", QJsonObject{{"field", "monitor"}, {"value", "monitor_and_output"}}}};

TEST_F(ChatOverlayTest, TheFirstAlertSoundMakesTheMixerChannelInTheSameStep) {
    ChatOverlaySection section(client, chat);
    ASSERT_TRUE(client.readers().source(chat).value("audio").isNull());
    QSignalSpy sent(&client, &CoreClient::committed);
    section.setAlertFile("alert_image", "/pictures/star.png", "raid");
    EXPECT_EQ(sent.last().at(0).toJsonArray(),
              QJsonArray{setCommand("alert_image.raid", typedPath("/pictures/star.png"))});
    EXPECT_EQ(client.undoLabel(), "Alert picture");
    section.setAlertSound("/sounds/ding.wav", "raid");
    EXPECT_EQ(sent.last().at(0).toJsonArray(),
              (QJsonArray{setCommand("alert_sound.raid", typedPath("/sounds/ding.wav")), addAudio,
                          monitorAudio}));
    EXPECT_EQ(client.undoLabel(), "Alert sound");
    EXPECT_TRUE(client.readers().source(chat).value("audio").isObject());
    section.setAlertSound("/sounds/bell.ogg", {});
    EXPECT_EQ(sent.last().at(0).toJsonArray(),
              QJsonArray{setCommand("alert_sound", typedPath("/sounds/bell.ogg"))});
    section.refresh();
    EXPECT_EQ(section.alertFileButton("alert_sound")->fullText(), "bell.ogg");
    EXPECT_EQ(section.alertFileButton("alert_sound")->toolTip(), "/sounds/bell.ogg");
    EXPECT_FALSE(section.alertClearButton("alert_sound")->isHidden());
    EXPECT_TRUE(section.alertClearButton("alert_image")->isHidden());
    EXPECT_EQ(section.alertFileButton("alert_image")->fullText(), "Choose a picture…");
    section.alertClearButton("alert_sound")->click();
    EXPECT_EQ(sent.last().at(0).toJsonArray(), QJsonArray{setCommand("alert_sound", QJsonValue())});
    section.refresh();
    EXPECT_TRUE(section.alertClearButton("alert_sound")->isHidden());
    ASSERT_TRUE(client.undo());
    ASSERT_TRUE(client.undo());
    ASSERT_TRUE(client.undo());
    EXPECT_TRUE(client.readers().source(chat).value("audio").isNull());
}

QAction* entry(QMenu* menu, const QString& submenu, const QString& text) {
    for (QAction* action : menu->actions()) {
        if (action->menu() && action->text() == submenu) {
            for (QAction* inner : action->menu()->actions()) {
                if (inner->text() == text) {
                    return inner;
                }
            }
        }
    }
    return nullptr;
}

TEST_F(ChatOverlayTest, TheKindMenuShowsAndSetsEachKindsChoice) {
    store("alert_image.redemption", typedPath("/pictures/A&B.png"));
    store("alert_sound.follow", typedText("none"));
    ChatOverlaySection section(client, chat);
    QMenu* pictures = section.alertKindMenu("alert_image");
    QMenu* sounds = section.alertKindMenu("alert_sound");
    emit pictures->aboutToShow();
    emit sounds->aboutToShow();
    ASSERT_NE(entry(pictures, "Redemptions: A&&B.png", "No picture"), nullptr);
    ASSERT_NE(entry(pictures, "Raids: the overlay's picture", "Choose a picture…"), nullptr);
    QAction* followNone = entry(sounds, "Follows: no sound", "No sound");
    ASSERT_NE(followNone, nullptr);
    EXPECT_TRUE(followNone->isChecked());
    QSignalSpy sent(&client, &CoreClient::committed);
    entry(sounds, "Follows: no sound", "The overlay's sound")->trigger();
    EXPECT_EQ(sent.last().at(0).toJsonArray(),
              QJsonArray{setCommand("alert_sound.follow", QJsonValue())});
    emit sounds->aboutToShow();
    entry(sounds, "Raids: the overlay's sound", "No sound")->trigger();
    EXPECT_EQ(sent.last().at(0).toJsonArray(),
              QJsonArray{setCommand("alert_sound.raid", typedText("none"))});
    EXPECT_TRUE(client.readers().source(chat).value("audio").isNull());
}

TEST_F(ChatOverlayTest, PictureHeightAndLeastSupportShowAndSend) {
    ChatOverlaySection section(client, chat);
    EXPECT_EQ(section.pictureHeightSpin()->value(), 173);
    EXPECT_EQ(section.minSupportSpin()->text(), "Any amount");
    store("theme", typedText("Panel"));
    QSignalSpy sent(&client, &CoreClient::committed);
    section.pictureHeightSpin()->setValue(200);
    EXPECT_EQ(sent.last().at(0).toJsonArray(),
              (QJsonArray{setCommand("alert_image_size", typedFloat(200.0 / 1080)),
                          setCommand("theme", typedText(""))}));
    EXPECT_EQ(client.undoLabel(), "Alert picture height");
    store("theme", typedText("Panel"));
    section.minSupportSpin()->setValue(250);
    EXPECT_EQ(sent.last().at(0).toJsonArray(),
              QJsonArray{setCommand("min_support", typedFloat(250))});
    EXPECT_EQ(client.undoLabel(), "Minimum support shown");
    store("alert_image_size", typedFloat(0.001));
    const int before = static_cast<int>(sent.count());
    section.refresh();
    EXPECT_EQ(section.pictureHeightSpin()->value(), 16);
    EXPECT_EQ(sent.count(), before);
}

// Answers the alert words dialog: `fill` sets its fields, then Save.
void answerWords(std::function<void(const QList<QLineEdit*>&)> fill) {
    testing_support::whenModal([fill = std::move(fill)](QDialog* dialog) {
        fill(dialog->findChildren<QLineEdit*>());
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
}

TEST_F(ChatOverlayTest, AlertWordsSendOnlyWhatChanged) {
    store("alert_text.follow", typedText("Hi {name}"));
    store("alert_text.raid", typedText("Raid!"));
    store("theme", typedText("Panel"));
    ChatOverlaySection section(client, chat);
    QSignalSpy sent(&client, &CoreClient::committed);
    answerWords([](const QList<QLineEdit*>&) {});
    section.editEventTexts();
    EXPECT_EQ(sent.count(), 0);
    QStringList placeholders;
    answerWords([&placeholders](const QList<QLineEdit*>& fields) {
        for (QLineEdit* field : fields) {
            placeholders.append(field->placeholderText());
        }
        fields.at(0)->setText("  Welcome, {name}! ");
        fields.at(6)->setText("   ");
    });
    section.editEventTexts();
    EXPECT_EQ(placeholders.at(2), "{name} resubscribed · {months} months");
    ASSERT_EQ(sent.count(), 1);
    EXPECT_EQ(sent.last().at(0).toJsonArray(),
              (QJsonArray{setCommand("alert_text.follow", typedText("Welcome, {name}!")),
                          setCommand("alert_text.raid", QJsonValue()),
                          setCommand("theme", typedText(""))}));
    EXPECT_EQ(client.undoLabel(), "Alert words");
}

// The chat as the core holds it now: its rows as compact JSON texts.
QStringList chatRowTexts() {
    using Snapshot = char*();
    Snapshot* snapshotEntry = optionalCoreEntry<Snapshot>("core_chat_snapshot");
    EXPECT_NE(snapshotEntry, nullptr) << "the core library answers the chat";
    const QJsonObject snapshot =
        snapshotEntry ? parseObject(takeCoreString(snapshotEntry())) : QJsonObject();
    QStringList rows;
    for (const QJsonValue& row : snapshot.value("rows").toArray()) {
        rows << QString::fromUtf8(QJsonDocument(row.toObject()).toJson(QJsonDocument::Compact));
    }
    return rows;
}

int sampleRows() {
    int count = 0;
    for (const QString& row : chatRowTexts()) {
        count += row.contains(QStringLiteral("\"channel\":\"sample\"")) ? 1 : 0;
    }
    return count;
}

TEST_F(ChatOverlayTest, SendATestPutsASampleOnTheChatAndItsMenuPicksTheKind) {
    ChatOverlaySection section(client, chat);
    QToolButton* test = section.testButton();
    EXPECT_TRUE(test->isEnabled());
    EXPECT_EQ(test->text(), "Send a test");
    EXPECT_EQ(test->toolTip(),
              "Show sample chat and events in your chat overlays and the Chat panel, to style "
              "them before anyone chats. Nothing is sent to any platform, but if you are live, "
              "viewers see the samples on stream.");
    ASSERT_NE(test->menu(), nullptr);
    QStringList entries;
    for (QAction* action : test->menu()->actions()) {
        if (!action->isSeparator()) {
            entries << action->text();
        }
    }
    EXPECT_EQ(entries, (QStringList{"Chat message", "Follow", "Subscription", "Glints",
                                    "Redemption", "Raid", "Simulate busy chat (30 s)",
                                    "Simulate a raid flood (15 s)", "Stop simulating"}));

    const int before = sampleRows();
    test->click();
    ASSERT_TRUE(testing_support::eventually([&] { return sampleRows() > before; }))
        << chatRowTexts().join('\n').toStdString();
    // Stopping a simulation that doesn't run changes nothing on the chat.
    const int after = sampleRows();
    test->menu()->actions().last()->trigger();
    EXPECT_EQ(sampleRows(), after);
}

}  // namespace
}  // namespace tandra
