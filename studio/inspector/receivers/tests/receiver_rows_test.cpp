// The receiver and dynamic rows in the inspector over the real core and an NDI discovery of the
// test's own: lists asked again by their buttons, the note when no sender is seen, the channel
// pairs a sender describes, and the dynamic source's library.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include "core/core_client.h"
#include "inspector/field_row.h"
#include "inspector/inspector_panel.h"
#include "inspector/receivers/ndi_discovery.h"
#include "inspector/tests/inspector_fixture.h"
#include "inspector/typed_values.h"
#include "testing/qt_eventually.h"

namespace tandra {
namespace {

const QString receiverSource = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000c0e1");
const QString receiverLayer = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000d0e1");

bool openWith(CoreClient& client, const QString& type, const QJsonObject& values = {}) {
    const testing_support::TwoScenes ids = testing_support::openTwoScenes(client);
    const QString canvas = client.readers().mainCanvas().value("id").toString();
    QJsonObject layer = testing_support::fullLayer(ids.one, canvas, receiverLayer, receiverSource);
    QJsonObject item = layer.value("item").toObject();
    item.insert("scene_item_id", 2);
    layer.insert("item", item);
    return client.transact(
        "Receiver", QJsonArray{QJsonObject{{"cmd", "create_source"},
                                           {"id", receiverSource},
                                           {"type_id", type},
                                           {"name", "Far"},
                                           {"props", QJsonObject{{"values", values}}}},
                               layer});
}

QToolButton* refreshOf(InspectorPanel& panel) {
    return panel.findChild<QToolButton*>("RefreshList");
}

QLabel* ndiHint(InspectorPanel& panel) {
    for (QLabel* label : panel.findChildren<QLabel*>("Caption")) {
        if (label->property("ndiHint").toBool()) {
            return label;
        }
    }
    return nullptr;
}

QStringList texts(const QComboBox* box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i) {
        out << box->itemText(i);
    }
    return out;
}

class ReceiverRows : public ::testing::Test {
  protected:
    void SetUp() override {
        setNdiDiscovery({[this](quint32 wait) {
                             waits_ << wait;
                             return senders_;
                         },
                         [this](const QString& name, const QString& bandwidth) {
                             asked_ << name + " " + bandwidth;
                             return info_;
                         }});
    }
    void TearDown() override { setNdiDiscovery({}); }

    QList<quint32> waits_;
    QStringList asked_;
    QJsonArray senders_;
    QJsonObject info_;
};

TEST_F(ReceiverRows, NoSenderSeenShowsTheNoteAndTheButtonLooksLongerForThem) {
    CoreClient client;
    ASSERT_TRUE(openWith(client, "tandra.ndi"));
    InspectorPanel panel(client);
    panel.show();
    panel.showItem(receiverLayer);
    QCoreApplication::processEvents();
    QComboBox* sender = panel.sourceRow("ndi_name")->choiceBox();
    ASSERT_NE(sender, nullptr);
    EXPECT_EQ(texts(sender), QStringList{"Choose a sender…"});
    EXPECT_TRUE(sender->property("tandraNoneFound").toBool());
    ASSERT_NE(ndiHint(panel), nullptr);
    EXPECT_TRUE(ndiHint(panel)->isVisibleTo(&panel));
    // This system has no NDI runtime: the form says why, with where to get it.
    QLabel* warning = panel.findChild<QLabel*>("Warning");
    ASSERT_NE(warning, nullptr);
    EXPECT_TRUE(warning->text().contains("https://ndi.video/tools/"));
    EXPECT_FALSE(waits_.contains(1500));

    senders_ = QJsonArray{QJsonObject{{"name", "STUDIO (Cam)"}, {"machine", "STUDIO"},
                                      {"label", "Cam"}}};
    QToolButton* again = refreshOf(panel);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->toolTip(), "Look for NDI senders on your network again");
    again->click();
    EXPECT_EQ(waits_.last(), 1500u);
    EXPECT_EQ(texts(panel.sourceRow("ndi_name")->choiceBox()),
              (QStringList{"Choose a sender…", "Cam on STUDIO"}));
    EXPECT_FALSE(panel.sourceRow("ndi_name")->choiceBox()->property("tandraNoneFound").toBool());
    EXPECT_FALSE(ndiHint(panel)->isVisibleTo(&panel));
    // Opening the list asks again, at once.
    senders_.append(QJsonObject{{"name", "DESK (Screen)"}, {"machine", "DESK"},
                                {"label", "Screen"}});
    panel.sourceRow("ndi_name")->choiceBox()->showPopup();
    EXPECT_EQ(texts(panel.sourceRow("ndi_name")->choiceBox()),
              (QStringList{"Choose a sender…", "Cam on STUDIO", "Screen on DESK"}));
    EXPECT_EQ(waits_.last(), 0u);
    panel.sourceRow("ndi_name")->choiceBox()->hidePopup();
    // Nothing was chosen: nothing was asked of a sender, nothing was sent.
    EXPECT_TRUE(asked_.isEmpty());
}

TEST_F(ReceiverRows, TheChannelPairsNameTheSendersTracks) {
    info_ = QJsonObject{{"audio_channels", 8},
                        {"track_names", QJsonArray{"Game", "Voice", "Music"}}};
    senders_ = QJsonArray{QJsonObject{{"name", "STUDIO (Cam)"}, {"machine", "STUDIO"},
                                      {"label", "Cam"}}};
    CoreClient client;
    ASSERT_TRUE(openWith(client, "tandra.ndi",
                         {{"ndi_name", typedText("STUDIO (Cam)")},
                          {"bandwidth", QJsonObject{{"t", "enum"}, {"v", "lowest"}}}}));
    InspectorPanel panel(client);
    panel.showItem(receiverLayer);
    ASSERT_FALSE(asked_.isEmpty());
    EXPECT_EQ(asked_.first(), "STUDIO (Cam) lowest");
    QComboBox* channels = panel.sourceRow("audio_channels")->choiceBox();
    ASSERT_NE(channels, nullptr);
    EXPECT_EQ(texts(channels),
              (QStringList{"Channels 1–2 (Game)", "Channels 3–4 (Voice)", "Channels 5–6 (Music)",
                           "Channels 7–8", "Channels 9–10 (the sender has 8 channels)",
                           "Channels 11–12 (the sender has 8 channels)"}));
    EXPECT_EQ(panel.sourceRow("ndi_name")->choiceBox()->currentText(), "Cam on STUDIO");
    EXPECT_FALSE(ndiHint(panel)->isVisibleTo(&panel));
}

TEST_F(ReceiverRows, TheSenderTheCoreSuggestsIsOfferedAndTakenAsOneStep) {
    CoreClient client;
    ASSERT_TRUE(openWith(client, "tandra.ndi", {{"ndi_name", typedText("OLD (Cam)")}}));
    InspectorPanel panel(client);
    panel.show();
    panel.showItem(receiverLayer);
    QCoreApplication::processEvents();
    auto* use = panel.findChild<QToolButton*>("UseSuggestedSender");
    ASSERT_NE(use, nullptr);
    EXPECT_FALSE(use->isVisibleTo(&panel));
    info_ = QJsonObject{{"connected", false}, {"suggest", "NEW (Cam)"}};
    // The live-status refresh after drawn preview frames asks again.
    panel.scheduleLiveStatus();
    panel.scheduleLiveStatus();
    ASSERT_TRUE(testing_support::eventually([&] { return use->isVisibleTo(&panel); }));
    EXPECT_EQ(use->text(), "Use this one");
    EXPECT_EQ(use->toolTip(), "Use “NEW (Cam)” instead");
    info_ = QJsonObject{};
    use->click();
    EXPECT_EQ(storedText(testing_support::valuesOf(client, receiverSource), "ndi_name"),
              "NEW (Cam)");
    EXPECT_EQ(client.undoLabel(), "NDI sender");
    QCoreApplication::processEvents();
    auto* after = panel.findChild<QToolButton*>("UseSuggestedSender");
    ASSERT_NE(after, nullptr);
    EXPECT_FALSE(after->isVisibleTo(&panel));
}

TEST_F(ReceiverRows, TheSpoutListIsAskedAgainByItsButton) {
    CoreClient client;
    ASSERT_TRUE(openWith(client, "tandra.spout", {{"sender", typedText("Game")}}));
    InspectorPanel panel(client);
    panel.showItem(receiverLayer);
    QToolButton* again = refreshOf(panel);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->toolTip(), "Look for apps sharing their picture again");
    const QString undo = client.undoLabel();
    again->click();
    // This system shares no pictures: the stored sender stays, listed as not running.
    EXPECT_EQ(panel.sourceRow("sender")->choiceBox()->currentText(), "Game (not running)");
    EXPECT_EQ(client.undoLabel(), undo);
    EXPECT_EQ(ndiHint(panel), nullptr);
}

TEST_F(ReceiverRows, TheStatusRowShowsTheWindowsTextForTheSource) {
    CoreClient client;
    ASSERT_TRUE(openWith(client, "tandra.spout"));
    InspectorPanel panel(client);
    QStringList asked;
    panel.setStatusTextHook([&](const QString& id) {
        asked << id;
        return QStringLiteral("Waiting for the app to share its picture");
    });
    panel.showItem(receiverLayer);
    ASSERT_NE(panel.liveStatus(), nullptr);
    EXPECT_EQ(panel.liveStatus()->text(), "Waiting for the app to share its picture");
    EXPECT_TRUE(asked.contains(receiverSource));
}

TEST(DynamicRows, TheLibraryButtonOpensTheSourcesLibrary) {
    CoreClient client;
    ASSERT_TRUE(openWith(client, "tandra.dynamic"));
    {
        InspectorPanel panel(client);
        panel.showItem(receiverLayer);
        auto* open = panel.findChild<QPushButton*>("OpenLibrary");
        ASSERT_NE(open, nullptr);
        EXPECT_EQ(open->text(), "Open library…");
        EXPECT_FALSE(open->isEnabled());
        EXPECT_EQ(open->toolTip(),
                  "The library window isn't available in this version of Tandra yet.");
    }
    InspectorPanel panel(client);
    QStringList opened;
    panel.setLibraryOpener([&](const QString& id, QWidget* parent) {
        opened << id;
        EXPECT_EQ(parent, panel.window());
    });
    panel.showItem(receiverLayer);
    auto* open = panel.findChild<QPushButton*>("OpenLibrary");
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->toolTip(), "Its items, when each shows, how each fits and their own effects");
    ASSERT_TRUE(open->isEnabled());
    open->click();
    EXPECT_EQ(opened, QStringList{receiverSource});
}

}  // namespace
}  // namespace tandra
