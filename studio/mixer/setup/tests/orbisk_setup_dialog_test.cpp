// The Orbisk audio set-up over a real core: its pages and navigation, Skip that changes nothing,
// Done that sends the choices as one batch, and the pages built from the core's entries and the
// plan it makes for the choices.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "core/core_client.h"
#include "mixer/setup/cutter_plus.h"
#include "mixer/setup/orbisk_setup_dialog.h"
#include "mixer/setup/setup_flags.h"
#include "mixer/tests/mixer_test_collection.h"
#include "testing/qt_eventually.h"
#include "testing/qt_printers.h"
#include "testing/scratch_settings.h"

namespace tandra {
namespace {

using namespace mixer_testing;

class OrbiskSetup : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        testing_support::keepSettingsIn(folder.path());
        QSettings().clear();
        QString error;
        ASSERT_TRUE(client.open(QString(), &error)) << error.toStdString();
    }

    void addMic() {
        ASSERT_TRUE(addOnAir(client, {soundSource(micId, "tandra.audio_input", "Mic")}));
    }

    static QPushButton* button(OrbiskSetupDialog& dialog, const QString& text) {
        for (auto* found : dialog.findChildren<QPushButton*>()) {
            if (found->text() == text && found->isVisible()) {
                return found;
            }
        }
        return nullptr;
    }

    // The texts of the labels of the page shown.
    static QStringList shownTexts(OrbiskSetupDialog& dialog, const QString& objectName) {
        QStringList texts;
        auto* pages = dialog.findChild<QStackedWidget*>();
        for (auto* label : pages->currentWidget()->findChildren<QLabel*>(objectName)) {
            if (label->isVisibleTo(pages->currentWidget())) {
                texts.append(label->text());
            }
        }
        return texts;
    }

    static QToolButton* option(OrbiskSetupDialog& dialog, const QString& accessibleName) {
        auto* pages = dialog.findChild<QStackedWidget*>();
        for (auto* found : pages->currentWidget()->findChildren<QToolButton*>()) {
            if (found->accessibleName() == accessibleName && found->isVisibleTo(pages)) {
                return found;
            }
        }
        return nullptr;
    }

    QTemporaryDir folder;
    CoreClient client;
};

TEST_F(OrbiskSetup, PagesAreHeldWithinTheFiveAndTheMainButtonFollows) {
    OrbiskSetupDialog dialog(client, "alice", "quillet");
    dialog.show();
    auto* step = dialog.findChild<QLabel*>("Caption");
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->text(), "Step 1 of 5");
    EXPECT_NE(button(dialog, "Get started"), nullptr);
    EXPECT_EQ(button(dialog, "Back"), nullptr);
    dialog.goTo(7);
    EXPECT_EQ(dialog.page(), 4);
    EXPECT_EQ(step->text(), "Step 5 of 5");
    EXPECT_NE(button(dialog, "Done"), nullptr);
    EXPECT_NE(button(dialog, "Back"), nullptr);
    dialog.goTo(-2);
    EXPECT_EQ(dialog.page(), 0);
    // Enter presses the main button, the dialog's default.
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_EQ(dialog.page(), 1);
    EXPECT_EQ(step->text(), "Step 2 of 5");
}

TEST_F(OrbiskSetup, WithoutSoundEveryPageSaysSoAndDoneSendsNothing) {
    OrbiskSetupDialog dialog(client, "alice", "quillet");
    QSignalSpy applied(&dialog, &OrbiskSetupDialog::applied);
    dialog.show();
    EXPECT_TRUE(shownTexts(dialog, "PermissionTitle").contains("No sources with sound yet"));
    for (int page = 1; page <= 3; ++page) {
        dialog.goTo(page);
        EXPECT_EQ(shownTexts(dialog, "EmptyState").size(), 1) << page;
    }
    dialog.goTo(4);
    EXPECT_EQ(shownTexts(dialog, "SetupValue"),
              (QStringList{"Nothing", "Nothing", "Nothing", "Nothing"}));
    button(dialog, "Done")->click();
    ASSERT_EQ(applied.size(), 1);
    EXPECT_FALSE(applied.at(0).at(0).toBool());
    EXPECT_TRUE(setupSeen(QSettings(), "alice"));
}

TEST_F(OrbiskSetup, SkipChangesNothingAndMarksTheAccount) {
    addMic();
    const QString undoBefore = client.undoLabel();
    OrbiskSetupDialog dialog(client, "Alice", "quillet");
    QSignalSpy applied(&dialog, &OrbiskSetupDialog::applied);
    dialog.show();
    EXPECT_TRUE(shownTexts(dialog, "PermissionTitle").contains("1 source with sound"));
    dialog.goTo(1);
    QToolButton* notSent = option(dialog, "Mic: Not sent");
    ASSERT_NE(notSent, nullptr);
    notSent->click();
    EXPECT_TRUE(shownTexts(dialog, "Caption").contains("Stays on this computer"));
    EXPECT_FALSE(dialog.pendingCommands().isEmpty());
    button(dialog, "Skip for now")->click();
    EXPECT_TRUE(applied.isEmpty());
    EXPECT_EQ(audioOf(client, micId).value("visibility").toString("public"), "public");
    EXPECT_EQ(client.undoLabel(), undoBefore);
    EXPECT_TRUE(setupSeen(QSettings(), "alice"));
}

TEST_F(OrbiskSetup, DoneSendsTheChoicesAsOneBatch) {
    addMic();
    OrbiskSetupDialog dialog(client, "alice", "quillet");
    QSignalSpy applied(&dialog, &OrbiskSetupDialog::applied);
    dialog.show();
    dialog.goTo(1);
    option(dialog, "Mic: Not sent")->click();
    // Going back and forth keeps the choice; the later pages show it.
    dialog.goTo(0);
    dialog.goTo(1);
    EXPECT_TRUE(option(dialog, "Mic: Not sent")->isChecked());
    dialog.goTo(2);
    EXPECT_TRUE(shownTexts(dialog, "Caption").contains("Not sent, so it isn't in the VOD"));
    EXPECT_FALSE(option(dialog, "Mic: In VOD")->isChecked());
    EXPECT_FALSE(option(dialog, "Mic: In VOD")->isEnabled());
    dialog.goTo(3);
    EXPECT_TRUE(shownTexts(dialog, "Muted").contains("Not recorded"));
    dialog.goTo(4);
    EXPECT_EQ(shownTexts(dialog, "SectionLabel").last(), "STAYS ON THIS COMPUTER");
    EXPECT_EQ(shownTexts(dialog, "SetupValue").last(), "Mic");
    button(dialog, "Done")->click();
    ASSERT_EQ(applied.size(), 1);
    EXPECT_TRUE(applied.at(0).at(0).toBool());
    EXPECT_EQ(audioOf(client, micId).value("visibility").toString(), "not_sent");
    EXPECT_EQ(client.undoLabel(), "Set up audio for Orbisk");
    OrbiskSetupDialog again(client, "alice", "quillet");
    EXPECT_TRUE(again.pendingCommands().isEmpty());
}

TEST_F(OrbiskSetup, TheLivePageAndTheSliderCountFollowTheChoices) {
    addMic();
    OrbiskSetupDialog dialog(client, "alice", "quillet");
    dialog.show();
    dialog.goTo(1);
    EXPECT_TRUE(shownTexts(dialog, "Caption").contains("1 of 8 viewer sliders used."));
    option(dialog, "Mic: No slider")->click();
    EXPECT_TRUE(shownTexts(dialog, "Caption").contains("0 of 8 viewer sliders used."));
    dialog.goTo(2);
    option(dialog, "Mic: Live only")->click();
    EXPECT_TRUE(shownTexts(dialog, "Caption").contains("No slider, not in VOD"));
    dialog.goTo(3);
    // Mixed with others, it may be a stem of its own.
    auto* stem = dialog.findChild<QStackedWidget*>()->currentWidget()->findChild<QCheckBox*>();
    ASSERT_NE(stem, nullptr);
    EXPECT_EQ(stem->accessibleName(), "Record Mic as a stem");
    dialog.goTo(4);
    button(dialog, "Done")->click();
    EXPECT_EQ(audioOf(client, micId).value("visibility").toString(), "hidden_drop_vod");
}

TEST_F(OrbiskSetup, TheStemsPagesSayWhetherTheAccountHasCutterPlus) {
    addMic();
    for (const bool has : {false, true}) {
        setCutterPlus(has);
        OrbiskSetupDialog dialog(client, "alice", "quillet");
        dialog.show();
        dialog.goTo(3);
        const QStringList captions = shownTexts(dialog, "Caption");
        EXPECT_EQ(captions.contains("Cutter+ is on your Orbisk account."), has);
        EXPECT_EQ(captions.contains("Cutter+ is a Orbisk feature. Stems are recorded once your "
                                    "account has it, and these choices are kept until then."),
                  !has);
        dialog.goTo(4);
        EXPECT_EQ(shownTexts(dialog, "Caption")
                      .contains("Recorded once your Orbisk account has Cutter+."),
                  !has);
    }
    setCutterPlus(false);
}

TEST_F(OrbiskSetup, SendingWithWhipIsSaidOnTheWelcomePage) {
    OrbiskSetupDialog whip(client, "alice", "whip");
    whip.show();
    auto* banner = whip.findChild<QFrame*>("QuilletBanner");
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->findChild<QLabel*>()->text(),
              "Orbisk is set to send with WHIP, which carries one mix. These choices are saved, "
              "and apply whenever Orbisk sends with Quillet.");
    OrbiskSetupDialog quillet(client, "alice", "quillet");
    EXPECT_EQ(quillet.findChild<QFrame*>("QuilletBanner"), nullptr);
}

}  // namespace
}  // namespace tandra
