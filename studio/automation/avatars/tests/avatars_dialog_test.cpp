// The Avatars window over the core's own avatar entries (their store in a data folder of the
// test's own): what a pairing shows, what Add, the row's switch and typing save and when, a name
// typed just before the window closes, and the live state the running core reports.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include "automation/avatars/avatars_dialog.h"
#include "automation/avatars/mouth_meter.h"
#include "core/core_client.h"
#include "ffi/tandra_core.h"
#include "testing/qt_eventually.h"
#include "testing/scratch_settings.h"

namespace tandra {
namespace {

const QString firstId = QStringLiteral("0192f3a0-7a5e-4000-8000-0000000000a1");
const QString secondId = QStringLiteral("0192f3a0-7a5e-4000-8000-0000000000a2");

QJsonObject pairing(const QString& id, const QString& name, int port) {
    return {{"id", id},     {"name", name},    {"host", "127.0.0.1"},
            {"port", port}, {"enabled", true}, {"engine", "phonetic"}};
}

class AvatarsDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(data.isValid());
        testing_support::keepSettingsIn(settings.path());
        savedData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
        store({});
    }

    void TearDown() override {
        store({});
        qputenv("XDG_DATA_HOME", savedData);
    }

    static void store(const QJsonArray& pairings, bool feature = false) {
        const QJsonObject answer =
            sendAvatarSettings({{"feature", feature}, {"pairings", pairings}});
        ASSERT_FALSE(answer.contains("error")) << answer.value("error").toString().toStdString();
    }

    static QJsonArray kept() {
        return objectFromCoreText(core_avatars_get()).value("pairings").toArray();
    }

    template <typename T>
    static T* withTip(AvatarsDialog& dialog, const char* tipStart) {
        for (T* widget : dialog.findChildren<T*>()) {
            if (widget->toolTip().startsWith(QLatin1String(tipStart)))
                return widget;
        }
        return nullptr;
    }

    // The meter has no meta-object of its own: found by its C++ type.
    static MouthMeter* meter(AvatarsDialog& dialog) {
        for (QWidget* widget : dialog.findChildren<QWidget*>()) {
            if (auto* found = dynamic_cast<MouthMeter*>(widget))
                return found;
        }
        return nullptr;
    }

    static QPushButton* button(AvatarsDialog& dialog, const QString& text) {
        for (QPushButton* b : dialog.findChildren<QPushButton*>()) {
            if (b->text() == text)
                return b;
        }
        return nullptr;
    }

    static QLineEdit* nameBox(AvatarsDialog& dialog) {
        for (QLineEdit* line : dialog.findChildren<QLineEdit*>()) {
            if (line->maxLength() == 80)
                return line;
        }
        return nullptr;
    }

    QTemporaryDir data;
    QTemporaryDir settings;
    QByteArray savedData;
};

TEST_F(AvatarsDialogTest, WithoutPairingsOnlyTheEmptyTextShows) {
    AvatarsDialog dialog;
    dialog.show();
    QLabel* empty = nullptr;
    for (QLabel* label : dialog.findChildren<QLabel*>("Muted")) {
        if (label->text().startsWith("Add a pairing"))
            empty = label;
    }
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->isVisible());
    EXPECT_FALSE(nameBox(dialog)->isVisible());
    EXPECT_FALSE(button(dialog, "Remove")->isEnabled());
    EXPECT_TRUE(button(dialog, "Add")->isEnabled());

    // The first pairing takes VMC's usual port; removing it asks nothing.
    button(dialog, "Add")->click();
    ASSERT_EQ(kept().size(), 1);
    EXPECT_EQ(kept().at(0).toObject().value("port").toInt(), 39539);
    EXPECT_EQ(kept().at(0).toObject().value("name").toString(), "Avatar 1");
    EXPECT_EQ(kept().at(0).toObject().value("id").toString().size(), 36);
    EXPECT_TRUE(nameBox(dialog)->isVisible());
    EXPECT_FALSE(empty->isVisible());
    button(dialog, "Remove")->click();
    EXPECT_TRUE(kept().isEmpty());
    EXPECT_TRUE(empty->isVisible());
}

TEST_F(AvatarsDialogTest, APairingWithoutTuningShowsTheDefaultsAndNewPortsFollowTheHighest) {
    store({pairing(firstId, "Host", 39539), pairing(secondId, "Guest", 39545)});
    AvatarsDialog dialog;
    dialog.show();
    EXPECT_EQ(withTip<QDoubleSpinBox>(dialog, "Quieter than this")->text(), "-57 dB");
    EXPECT_EQ(withTip<QDoubleSpinBox>(dialog, "How far under")->text(), "24 dB");
    EXPECT_EQ(withTip<QDoubleSpinBox>(dialog, "Every mouth shape")->text(), "1.50");
    EXPECT_EQ(withTip<QSpinBox>(dialog, "The port")->value(), 39539);

    button(dialog, "Add")->click();
    const QJsonArray after = kept();
    ASSERT_EQ(after.size(), 3) << "Add saves at once";
    const QJsonObject added = after.at(2).toObject();
    EXPECT_EQ(added.value("port").toInt(), 39546);
    EXPECT_EQ(added.value("name").toString(), "Avatar 3");
    EXPECT_EQ(added.value("host").toString(), "127.0.0.1");
    EXPECT_EQ(nameBox(dialog)->text(), "Avatar 3");
    EXPECT_EQ(nameBox(dialog)->selectedText(), "Avatar 3");

    // Editing the first pairing writes all of its tuning.
    dialog.findChild<QListWidget*>()->setCurrentRow(0);
    withTip<QDoubleSpinBox>(dialog, "Quieter than this")->setValue(-40);
    EXPECT_TRUE(dialog.savePending());
    button(dialog, "Done")->click();
    const QJsonObject first = kept().at(0).toObject();
    EXPECT_EQ(first.value("tuning").toObject().value("gate_db").toDouble(), -40);
    EXPECT_EQ(first.value("tuning").toObject().size(), 13);
}

TEST_F(AvatarsDialogTest, ANameTypedJustBeforeTheWindowClosesIsSaved) {
    store({pairing(firstId, "Host", 39539)});
    for (const bool hideOnly : {false, true}) {
        AvatarsDialog dialog;
        dialog.show();
        QLineEdit* name = nameBox(dialog);
        name->selectAll();
        const QString typed = hideOnly ? "Hidden" : "Closed";
        QTest::keyClicks(name, typed);
        EXPECT_EQ(dialog.findChild<QListWidget*>()->item(0)->text(), typed);
        ASSERT_TRUE(dialog.savePending());
        hideOnly ? dialog.hide() : static_cast<void>(dialog.close());
        EXPECT_FALSE(dialog.savePending());
        EXPECT_EQ(kept().at(0).toObject().value("name").toString(), typed);
    }
}

TEST_F(AvatarsDialogTest, TheRowsSwitchSavesAtOnce) {
    store({pairing(firstId, "Host", 39539)});
    AvatarsDialog dialog;
    dialog.show();
    dialog.findChild<QListWidget*>()->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(dialog.savePending());
    EXPECT_FALSE(kept().at(0).toObject().value("enabled").toBool(true));
}

TEST_F(AvatarsDialogTest, TheLiveStateIsTheRunningCoresAndOffWithoutOne) {
    QJsonObject missing = pairing(firstId, "Host", 39539);
    missing.insert("source_name", "Nobody");
    store({missing}, false);
    AvatarsDialog idle;
    idle.show();
    QLabel* state = nullptr;
    for (QLabel* label : idle.findChildren<QLabel*>("Caption")) {
        if (label->text() == "Off")
            state = label;
    }
    ASSERT_NE(state, nullptr) << "no live record: Off";
    EXPECT_EQ(meter(idle)->level(), -120);
    QComboBox* voice = withTip<QComboBox>(idle, "The audio source");
    EXPECT_EQ(voice->currentText(), "Nobody (not in this collection)");
    idle.close();

    CoreClient client;
    QString error;
    ASSERT_TRUE(client.open(QString(), &error)) << error.toStdString();
    store({missing}, true);
    AvatarsDialog dialog;
    dialog.show();
    QLabel* live = nullptr;
    ASSERT_TRUE(testing_support::eventually([&] {
        for (QLabel* label : dialog.findChildren<QLabel*>("Caption")) {
            if (label->text() == "This collection doesn't have that mic")
                live = label;
        }
        return live != nullptr;
    }));
    // The gate marker follows the control before any save.
    withTip<QDoubleSpinBox>(dialog, "Quieter than this")->setValue(-30);
    EXPECT_EQ(meter(dialog)->gate(), -30);
    dialog.close();
}

TEST(MouthMeter, LevelsSitOnAnEightyDecibelTrack) {
    const MouthMeter fresh;
    EXPECT_EQ(fresh.level(), -120);
    EXPECT_EQ(fresh.gate(), -50);
    EXPECT_FALSE(fresh.isOpen());
    const struct {
        double db, x;
    } cases[] = {{-120, 0}, {-80, 0}, {-50, 30}, {-40, 40}, {0, 80}, {6, 80}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(MouthMeter::levelX(c.db, 80), c.x) << c.db;
    }
}

}  // namespace
}  // namespace tandra
