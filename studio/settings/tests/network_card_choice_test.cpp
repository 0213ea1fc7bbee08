// The kept network card choice through the real core: how a value is stored and read back, what
// the core takes and what is then kept, the start's hand-over, and the dialog over the card list
// the core writes.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"
#include "testing/scratch_settings.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QJsonDocument>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

#include "ffi/tandra_core.h"
#include "settings/network_card_choice.h"
#include "settings/network_cards_dialog.h"

namespace tandra {
namespace {

QString compactNetworkValue(const QJsonValue& value) {
    return value.isObject() ? QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact))
                            : value.toString();
}

class KeptNetworkChoice : public testing::Test {
  protected:
    void SetUp() override {
        testing_support::keepSettingsIn(folder.path());
        QSettings().clear();
        // The core starts every test on Automatic.
        core_free_string(core_set_network_choice(R"({"preferred":"auto"})"));
    }

    QString stored(const char* key) const { return QSettings().value(key).toString(); }
    QString coreChoice() const { return compactNetworkValue(networkCardsFromCore().value("choice")); }

    QTemporaryDir folder;
};

TEST_F(KeptNetworkChoice, AStoredValueReadsBackAsACardReferenceOrTheDefaultWord) {
    const struct {
        const char* stored;  // null: nothing stored
        const char* preferred;
        const char* backup;
    } cases[] = {
        {nullptr, "auto", "none"},
        {"default", "auto", "none"},
        {"none", "auto", "none"},
        {"auto", "auto", "none"},
        {"{not json", "auto", "none"},
        {R"({"key":"","name":""})", "auto", "none"},
        {R"({"other":1})", "auto", "none"},
        {R"({"key":"eth0","name":""})", R"({"key":"eth0","name":""})", R"({"key":"eth0","name":""})"},
        {R"({"key":"","name":"Wired"})", R"({"key":"","name":"Wired"})", R"({"key":"","name":"Wired"})"},
    };
    for (const auto& c : cases) {
        for (const char* key : {"network/preferred", "network/backup"}) {
            QSettings().remove(key);
            if (c.stored) {
                QSettings().setValue(key, QString::fromUtf8(c.stored));
            }
        }
        const QJsonObject kept = keptNetworkChoice();
        EXPECT_EQ(compactNetworkValue(kept.value("preferred")), c.preferred) << (c.stored ? c.stored : "nothing");
        EXPECT_EQ(compactNetworkValue(kept.value("backup")), c.backup) << (c.stored ? c.stored : "nothing");
    }
    EXPECT_TRUE(parseCoreAnswer(nullptr).isEmpty());
}

TEST_F(KeptNetworkChoice, AnAppliedChoiceIsKeptAsTheCoreTookIt) {
    const struct {
        const char* applied;
        const char* preferred;  // the settings after it
        const char* backup;
        const char* core;  // the core's choice after it
    } steps[] = {
        {R"({"preferred":{"key":"eth7","name":"Cable"},"backup":{"key":"wlan7","name":"Air"}})",
         R"({"key":"eth7","name":"Cable"})", R"({"key":"wlan7","name":"Air"})",
         R"({"backup":{"key":"wlan7","name":"Air"},"preferred":{"key":"eth7","name":"Cable"}})"},
        // The preferred card alone: the kept backup goes with it.
        {R"({"preferred":{"key":"usb7","name":"Phone"}})", R"({"key":"usb7","name":"Phone"})",
         R"({"key":"wlan7","name":"Air"})",
         R"({"backup":{"key":"wlan7","name":"Air"},"preferred":{"key":"usb7","name":"Phone"}})"},
        // A backup that names the card streamed on is kept as none, as the core took it.
        {R"({"backup":{"key":"usb7","name":"Phone"}})", R"({"key":"usb7","name":"Phone"})", "none",
         R"({"backup":"none","preferred":{"key":"usb7","name":"Phone"}})"},
        {R"({"preferred":"auto"})", "auto", "none", R"({"backup":"none","preferred":"auto"})"},
    };
    for (const auto& step : steps) {
        const QJsonObject answer = applyNetworkChoice(QJsonDocument::fromJson(step.applied).object());
        EXPECT_EQ(answer.value("applies").toString(), "next_connection") << step.applied;
        EXPECT_EQ(stored("network/preferred"), step.preferred) << step.applied;
        EXPECT_EQ(stored("network/backup"), step.backup) << step.applied;
        EXPECT_EQ(coreChoice(), step.core) << step.applied;
    }

    // A refusal reaches the caller and keeps the settings as they were.
    applyNetworkChoice(QJsonDocument::fromJson(R"({"preferred":{"key":"eth7","name":"Cable"}})").object());
    const QJsonObject refused =
        applyNetworkChoice(QJsonDocument::fromJson(R"({"preferred":{"key":5,"name":"Odd"}})").object());
    EXPECT_EQ(refused.value("error").toString(), R"(the preferred card isn't readable: its "key" isn't text)");
    EXPECT_EQ(stored("network/preferred"), R"({"key":"eth7","name":"Cable"})");
    EXPECT_EQ(coreChoice(), R"({"backup":"none","preferred":{"key":"eth7","name":"Cable"}})");
}

QStringList networkWarnings;
void keepNetworkWarning(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtWarningMsg) {
        networkWarnings << text;
    }
}

TEST_F(KeptNetworkChoice, TheStartHandsTheKeptChoiceToTheCoreAndOnlyLogsARefusal) {
    QSettings().setValue("network/preferred", R"({"key":"eth7","name":"Cable"})");
    QSettings().setValue("network/backup", R"({"key":"","name":"Air"})");
    networkWarnings.clear();
    QtMessageHandler before = qInstallMessageHandler(keepNetworkWarning);
    applyKeptNetworkChoice();
    EXPECT_EQ(coreChoice(), R"({"backup":{"key":"","name":"Air"},"preferred":{"key":"eth7","name":"Cable"}})");
    EXPECT_TRUE(networkWarnings.isEmpty()) << networkWarnings.join('\n').toStdString();

    // A kept value the core can't read: the core keeps its choice, the settings theirs.
    QSettings().setValue("network/preferred", R"({"key":5,"name":"Odd"})");
    applyKeptNetworkChoice();
    qInstallMessageHandler(before);
    EXPECT_EQ(networkWarnings, QStringList({R"([network] the kept network card choice wasn't taken: the preferred card isn't readable: its "key" isn't text)"}));
    EXPECT_EQ(coreChoice(), R"({"backup":{"key":"","name":"Air"},"preferred":{"key":"eth7","name":"Cable"}})");
    EXPECT_EQ(stored("network/preferred"), R"({"key":5,"name":"Odd"})");
}

TEST_F(KeptNetworkChoice, TheDialogShowsWhatTheCoreListsAndSavesThroughIt) {
    // A card this machine doesn't have, chosen to stream on.
    applyNetworkChoice(QJsonDocument::fromJson(R"({"preferred":{"key":"enx-gone","name":"USB dock"}})").object());
    NetworkCardsDialog dialog(nullptr, networkCardsFromCore, applyNetworkChoice);
    const QJsonObject listed = networkCardsFromCore();
    const qsizetype cards = listed.value("cards").toArray().size();
    ASSERT_TRUE(listed.value("cards").isArray()) << compactNetworkValue(listed).toStdString();
    EXPECT_EQ(dialog.streamOnBox()->count(), cards + 2);
    EXPECT_EQ(dialog.streamOnBox()->currentText(), "USB dock (not here now)");
    EXPECT_EQ(dialog.explanation(),
              "USB dock isn't connected now: streams go out on your system's default network until "
              "it's back.");
    EXPECT_EQ(dialog.cardLines().size(), cards == 0 ? 1 : cards);

    dialog.streamOnBox()->setCurrentIndex(0);
    dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted) << dialog.error().toStdString();
    EXPECT_EQ(coreChoice(), R"({"backup":"none","preferred":"auto"})");
    EXPECT_EQ(stored("network/preferred"), "auto");
}

}  // namespace
}  // namespace tandra
