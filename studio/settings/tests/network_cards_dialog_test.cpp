// The network cards dialog over card lists of the test's own: the boxes and the card list, the
// explanation for each kind of choice, what Save sends, and a card plugged in while it is open.

#include <gtest/gtest.h>

#include "testing/qt_eventually.h"
#include "testing/qt_printers.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPushButton>

#include "settings/network_cards_dialog.h"

namespace tandra {
namespace {

QJsonObject networkJson(const char* json) {
    return QJsonDocument::fromJson(json).object();
}

QStringList networkBoxEntries(const QComboBox* box) {
    QStringList texts;
    for (int i = 0; i < box->count(); ++i) {
        texts << box->itemText(i);
    }
    return texts;
}

const char* const wiredAndWifi = R"({"cards": [
    {"key": "eth0", "name": "Wired", "index": 2, "up": true,
     "addresses": ["192.168.1.20", "10.0.0.4", "2001:db8::5"], "streams": true},
    {"key": "wlan0", "name": "Wi-Fi", "index": 3, "up": false, "addresses": ["10.0.0.7"],
     "streams": false}],
  "choice": {"preferred": "auto", "backup": "none"}})";

QJsonObject cardsWithChoice(const char* choice) {
    QJsonObject list = networkJson(wiredAndWifi);
    list.insert("choice", networkJson(choice));
    return list;
}

// Selects the entry whose word or card key is `data`.
void pickEntry(QComboBox* box, const QString& data) {
    const int index = box->findData(data);
    ASSERT_GE(index, 0) << data.toStdString();
    box->setCurrentIndex(index);
}

TEST(NetworkCardsDialog, FillsTheBoxesAndTheCardListFromTheCards) {
    NetworkCardsDialog dialog(nullptr, [] { return networkJson(wiredAndWifi); }, {});
    EXPECT_EQ(dialog.windowTitle(), "Network cards");
    EXPECT_EQ(networkBoxEntries(dialog.streamOnBox()),
              QStringList({"Automatic (system default)", "Wired (192.168.1.20)", "Wi-Fi (not connected)"}));
    EXPECT_EQ(networkBoxEntries(dialog.backupBox()),
              QStringList({"None", "Wired (192.168.1.20)", "Wi-Fi (not connected)"}));
    EXPECT_EQ(dialog.cardLines(),
              QStringList({"Wired | 192.168.1.20, 10.0.0.4, 2001:db8::5 | Connected",
                           "Wi-Fi | 10.0.0.7 | Not connected"}));
    EXPECT_EQ(dialog.streamOnBox()->currentIndex(), 0);
    EXPECT_FALSE(dialog.backupBox()->isEnabled());
    EXPECT_EQ(dialog.explanation(), "Streams go out on your system's default network.");
}

TEST(NetworkCardsDialog, TheExplanationAndWhatSaveSendsForEachChoice) {
    const struct {
        const char* choice;  // the choice the card list holds
        const char* explanation;
        const char* sent;
    } cases[] = {
        // Automatic: the backup is none whatever it holds.
        {R"({"preferred": "auto", "backup": {"key": "eth0", "name": "Wired"}})",
         "Streams go out on your system's default network.",
         R"({"backup":"none","preferred":"auto"})"},
        {R"({"preferred": {"key": "eth0", "name": "Wired"}, "backup": "none"})",
         "Streams go out on Wired. With no backup, a stream that can't use it goes out on your "
         "system's default network.",
         R"({"backup":"none","preferred":{"key":"eth0","name":"Wired"}})"},
        {R"({"preferred": {"key": "eth0", "name": "Wired"}, "backup": {"key": "wlan0", "name": "Wi-Fi"}})",
         "Streams go out on Wired. If it loses its connection, Studio reconnects on Wi-Fi at once.",
         R"({"backup":{"key":"wlan0","name":"Wi-Fi"},"preferred":{"key":"eth0","name":"Wired"}})"},
        // The same card twice: said so, and sent without a backup.
        {R"({"preferred": {"key": "eth0", "name": "Wired"}, "backup": {"key": "eth0", "name": "Wired"}})",
         "Streams go out on Wired. With no backup, a stream that can't use it goes out on your "
         "system's default network. The backup is the same card: choose another, or None.",
         R"({"backup":"none","preferred":{"key":"eth0","name":"Wired"}})"},
        // Streaming on a card that isn't connected: out on the backup while it is connected, ...
        {R"({"preferred": {"key": "wlan0", "name": "Wi-Fi"}, "backup": {"key": "eth0", "name": "Wired"}})",
         "Wi-Fi isn't connected now: streams go out on Wired until it's back.",
         R"({"backup":{"key":"eth0","name":"Wired"},"preferred":{"key":"wlan0","name":"Wi-Fi"}})"},
        // ... else on the system's network; a kept card that isn't here counts as not connected.
        {R"({"preferred": {"key": "usb0", "name": "Phone"}, "backup": {"key": "wlan0", "name": "Wi-Fi"}})",
         "Phone isn't connected now: streams go out on your system's default network until it's "
         "back.",
         R"({"backup":{"key":"wlan0","name":"Wi-Fi"},"preferred":{"key":"usb0","name":"Phone"}})"},
        {R"({"preferred": {"key": "usb0", "name": ""}, "backup": "none"})",
         "usb0 isn't connected now: streams go out on your system's default network until it's "
         "back.",
         R"({"backup":"none","preferred":{"key":"usb0","name":""}})"},
    };
    for (const auto& c : cases) {
        QList<QJsonObject> sent;
        NetworkCardsDialog dialog(nullptr, [&] { return cardsWithChoice(c.choice); },
                                  [&](const QJsonObject& choice) {
                                      sent << choice;
                                      return QJsonObject{{"applies", "next_connection"}};
                                  });
        EXPECT_EQ(dialog.explanation().toStdString(), c.explanation) << c.choice;
        EXPECT_EQ(dialog.backupBox()->isEnabled(),
                  dialog.streamOnBox()->currentData().toString() != "auto")
            << c.choice;
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save)->click();
        ASSERT_EQ(sent.size(), 1) << c.choice;
        EXPECT_EQ(QJsonDocument(sent.first()).toJson(QJsonDocument::Compact).toStdString(), c.sent)
            << c.choice;
        EXPECT_EQ(dialog.result(), QDialog::Accepted) << c.choice;
    }
}

TEST(NetworkCardsDialog, AKeptCardThatIsGoneStaysChosenAsNotHereNow) {
    const struct {
        const char* choice;
        const char* entry;
    } cases[] = {
        {R"({"preferred": {"key": "enx001", "name": "USB dock"}, "backup": "none"})",
         "USB dock (not here now)"},
        {R"({"preferred": {"key": "enx001", "name": ""}, "backup": "none"})",
         "enx001 (not here now)"},
    };
    for (const auto& c : cases) {
        NetworkCardsDialog dialog(nullptr, [&] { return cardsWithChoice(c.choice); }, {});
        const QStringList boxEntries = networkBoxEntries(dialog.streamOnBox());
        EXPECT_EQ(boxEntries.size(), 4) << c.choice;
        EXPECT_EQ(boxEntries.value(3), c.entry) << c.choice;
        EXPECT_EQ(dialog.streamOnBox()->currentIndex(), 3) << c.choice;
        EXPECT_EQ(networkBoxEntries(dialog.backupBox()).size(), 3) << c.choice;
    }
}

TEST(NetworkCardsDialog, ARefusedSaveShowsWhyAndStaysOpen) {
    QJsonObject answer{{"error", "the preferred card isn't readable"}};
    int applied = 0;
    NetworkCardsDialog dialog(nullptr, [] { return networkJson(wiredAndWifi); },
                              [&](const QJsonObject&) {
                                  ++applied;
                                  return answer;
                              });
    EXPECT_EQ(dialog.error(), "");
    dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save)->click();
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(dialog.error(), "Couldn't save: the preferred card isn't readable");
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    EXPECT_EQ(applied, 1);  // Cancel sends nothing

    // Without an apply function, nothing takes the choice; without a card list, no cards.
    NetworkCardsDialog bare(nullptr, {}, {});
    EXPECT_EQ(bare.cardLines(), QStringList({"No network cards with an address were found."}));
    EXPECT_EQ(networkBoxEntries(bare.streamOnBox()), QStringList({"Automatic (system default)"}));
    bare.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save)->click();
    EXPECT_EQ(bare.error(), "Couldn't save: nothing takes the choice");
}

TEST(NetworkCardsDialog, ACardPluggedInShowsAtTheNextPollAndTheChoicesStay) {
    QJsonObject list = cardsWithChoice(R"({"preferred": {"key": "wlan0", "name": "Wi-Fi"}, "backup": "none"})");
    NetworkCardsDialog dialog(nullptr, [&] { return list; }, {});
    pickEntry(dialog.backupBox(), "eth0");
    // Only a changed choice: nothing is rebuilt, the boxes keep what they show.
    list.insert("choice", networkJson(R"({"preferred": "auto", "backup": "none"})"));
    dialog.pollCards();
    EXPECT_EQ(dialog.streamOnBox()->currentData().toString(), "wlan0");
    EXPECT_EQ(dialog.backupBox()->currentData().toString(), "eth0");

    QJsonArray cards = list.value("cards").toArray();
    cards.append(networkJson(R"({"key": "usb0", "name": "Phone", "addresses": ["172.20.10.2"],
                            "streams": true})"));
    list.insert("cards", cards);
    // The dialog's own timer brings it.
    ASSERT_TRUE(testing_support::eventually([&] { return dialog.cardLines().size() == 3; }));
    EXPECT_EQ(dialog.cardLines().value(2), "Phone | 172.20.10.2 | Connected");
    EXPECT_EQ(networkBoxEntries(dialog.streamOnBox()).value(3), "Phone (172.20.10.2)");
    EXPECT_EQ(networkBoxEntries(dialog.backupBox()).value(3), "Phone (172.20.10.2)");
    EXPECT_EQ(dialog.streamOnBox()->currentData().toString(), "wlan0");
    EXPECT_EQ(dialog.backupBox()->currentData().toString(), "eth0");
    EXPECT_EQ(dialog.explanation(), "Wi-Fi isn't connected now: streams go out on Wired until it's back.");
}

}  // namespace
}  // namespace tandra
