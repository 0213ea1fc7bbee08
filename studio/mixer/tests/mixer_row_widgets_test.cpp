// The mixer's row and header widgets fold by the width they get: the note's place and width, the
// routing part under the row before its caption hides and before the visibility choice shortens,
// and the header's second row under the first before its buttons take their short names.

#include <gtest/gtest.h>

#include <QApplication>
#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolButton>

#include "core/core_client.h"
#include "mixer/fit_label.h"
#include "mixer/mixer_header.h"
#include "mixer/mixer_panel.h"
#include "mixer/mixer_row_left.h"
#include "mixer/mixer_row_widget.h"
#include "mixer/strip_note.h"
#include "mixer/tests/mixer_test_collection.h"
#include "mixer/visibility_combo.h"
#include "mixer/volume_value.h"
#include "testing/scratch_settings.h"

namespace tandra {
namespace {

TEST(StripNote, WithoutTextItTakesNoRoom) {
    StripNote note(96);
    EXPECT_EQ(note.sizeHint(), QSize(96, 0));
    EXPECT_EQ(note.minimumSizeHint(), note.sizeHint());
    EXPECT_FALSE(note.hasHeightForWidth());
    note.setText("Waiting for the application to play");
    EXPECT_EQ(note.sizeHint().width(), 96);
    EXPECT_GT(note.sizeHint().height(), 0);
    EXPECT_EQ(note.width(), 96);
}

struct LeftPart {
    LeftPart() {
        column = new QVBoxLayout(&left);
        column->setContentsMargins(0, 0, 0, 0);
        top = new QHBoxLayout;
        column->addLayout(top);
        top->addWidget(new QLabel("="));
        top->addWidget(new QLabel("*"));
        top->addWidget(new QLabel("Microphone"));
        note = new QLabel;
        top->addWidget(note);
        peak = new QLabel(QString(QChar(0x2212)) + QChar(0x221E));
        top->addWidget(peak);
        volume = new VolumeValue(1);
        top->addWidget(volume);
    }
    void init() {
        left.init(top, column, note, peak, volume);
        left.show();
        QApplication::processEvents();
    }
    void resize(int width) {
        left.resize(width, 80);
        QApplication::processEvents();
    }

    MixerRowLeft left;
    QVBoxLayout* column = nullptr;
    QHBoxLayout* top = nullptr;
    QLabel* note = nullptr;
    QLabel* peak = nullptr;
    VolumeValue* volume = nullptr;
};

TEST(MixerRowLeft, AnEmptyOrHiddenNoteStaysInTheTopRowAndARowAsksAtLeast200) {
    LeftPart part;
    part.init();
    part.left.resize(260, 40);
    part.left.reflow();
    EXPECT_GE(part.top->indexOf(part.note), 0);
    EXPECT_EQ(part.note->minimumWidth(), MixerRowLeft::noteWidth(part.note));
    EXPECT_GE(part.left.minimumWidth(), 200);
    part.note->setText("Disconnected");
    part.note->hide();
    part.left.reflow();
    EXPECT_GE(part.top->indexOf(part.note), 0);
}

TEST(MixerRowLeft, ANoteThatDoesntFitGetsALineOfItsOwn) {
    LeftPart part;
    part.init();
    part.note->setText("The device is gone: reconnect it or pick another one");
    part.resize(2000);
    EXPECT_EQ(part.top->indexOf(part.note), 3);
    part.resize(part.left.minimumWidth());
    EXPECT_LT(part.top->indexOf(part.note), 0);
    EXPECT_EQ(part.column->indexOf(part.note), 1);
    EXPECT_EQ(part.note->minimumWidth(), 0);
    part.resize(2000);
    EXPECT_EQ(part.top->indexOf(part.note), 3);
    EXPECT_EQ(part.note->maximumWidth(), 180);
    EXPECT_EQ(part.note->minimumWidth(), MixerRowLeft::noteWidth(part.note));
}

TEST(MixerRowLeft, TheNoteNeverAsksMoreThan182InTheTopRow) {
    QLabel note;
    note.setText(QString(400, QLatin1Char('w')));
    EXPECT_EQ(MixerRowLeft::noteWidth(&note), 182);
    note.setText("<b>Not</b> found");
    EXPECT_LE(MixerRowLeft::noteWidth(&note), 182);
    EXPECT_GT(MixerRowLeft::noteWidth(&note), 2);
}

struct Row {
    Row() {
        auto* box = new QHBoxLayout(right);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(10);
        caption->setObjectName("Caption");
        caption->setTexts({"On its own slider for viewers"});
        box->addWidget(caption);
        // Its minimum below its long labels, so that the row may get narrower than them.
        combo->setMinimumWidth(40);
        box->addWidget(combo);
        box->addWidget(new QToolButton);
        mute->setText("M");
        monitor->setText("H");
        left->setMinimumWidth(40);
        // A child, so that only the row's own rules decide its width.
        row = new MixerRowWidget(left, mute, monitor, right, caption, combo, &host);
    }

    // The row's width where the routing part just fits beside the first line.
    int wideEnough() const {
        return right->sizeHint().width() + mute->sizeHint().width() + monitor->sizeHint().width() +
               3 * 10 + left->minimumWidth() + 8 + 6;
    }
    bool under() const {
        int index = row->layout()->indexOf(right);
        int r = 0, c = 0, rs = 0, cs = 0;
        static_cast<QGridLayout*>(row->layout())->getItemPosition(index, &r, &c, &rs, &cs);
        return r == 1;
    }

    QWidget* left = new QWidget;
    QWidget host;
    QToolButton* mute = new QToolButton;
    QToolButton* monitor = new QToolButton;
    QWidget* right = new QWidget;
    FitLabel* caption = new FitLabel;
    VisibilityCombo* combo = new VisibilityCombo("public");
    MixerRowWidget* row = nullptr;
};

TEST(MixerRowWidget, NarrowerItFoldsThenHidesTheCaptionThenShortensTheChoice) {
    Row r;
    EXPECT_EQ(r.row->objectName(), "MixerRow");
    r.host.show();
    const QString longText = r.combo->currentText();
    const int wide = r.wideEnough();
    r.row->resize(wide + 20, 80);
    QApplication::processEvents();
    EXPECT_FALSE(r.under());
    EXPECT_TRUE(r.caption->isVisibleTo(r.right));

    r.row->resize(wide - 1, 80);
    QApplication::processEvents();
    EXPECT_TRUE(r.under());
    EXPECT_TRUE(r.caption->isVisibleTo(r.right));
    EXPECT_EQ(r.combo->currentText(), longText);

    // Inside its margins the row is now narrower than the routing part: the caption goes first.
    r.row->resize(r.right->sizeHint().width() + 8 + 6 - 1, 120);
    QApplication::processEvents();
    EXPECT_TRUE(r.under());
    EXPECT_FALSE(r.caption->isVisibleTo(r.right));

    // Narrower than the routing part without its caption: the choice shows its short label.
    const int bare = r.right->sizeHint().width();
    r.row->resize(bare + 8 + 6 - 1, 120);
    QApplication::processEvents();
    EXPECT_NE(r.combo->currentText(), longText)
        << r.row->width() << " " << r.row->minimumWidth() << " " << bare << " "
        << r.combo->minimumSizeHint().width() << " " << r.combo->sizeHint().width();

    r.row->resize(wide + 400, 80);
    QApplication::processEvents();
    EXPECT_FALSE(r.under());
    EXPECT_TRUE(r.caption->isVisibleTo(r.right));
    EXPECT_EQ(r.combo->currentText(), longText);
}

TEST(MixerRowWidget, ACaptionNotWantedStaysHidden) {
    Row r;
    r.caption->setProperty("wanted", false);
    r.host.show();
    r.row->resize(r.wideEnough() + 400, 80);
    QApplication::processEvents();
    EXPECT_FALSE(r.caption->isVisibleTo(r.right));
}

TEST(MixerHeader, TheSecondRowFoldsUnderTheFirstThenAsksForShortButtons) {
    QWidget host;
    auto* first = new QToolButton;
    first->setText("The first row of the header");
    auto* second = new QToolButton;
    second->setText("Second row");
    QList<bool> asked;
    auto* made = new MixerHeader(
        first, second, [&](bool shorter) { asked.append(shorter); }, &host);
    MixerHeader& header = *made;
    host.show();
    const int w1 = first->sizeHint().width();
    const int w2 = second->sizeHint().width();
    header.resize(w1 + w2 + 8 + 14 + 10 + 5, 60);
    QApplication::processEvents();
    EXPECT_FALSE(header.narrow());
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_FALSE(asked.last());
    header.resize(w1 + w2 + 8 + 14 + 10 - 1, 60);
    QApplication::processEvents();
    EXPECT_TRUE(header.narrow());
    EXPECT_FALSE(asked.last());
    header.resize(w2 + 14 + 10 - 1, 60);
    QApplication::processEvents();
    EXPECT_TRUE(header.narrow());
    EXPECT_TRUE(asked.last());
    header.resize(1000, 60);
    QApplication::processEvents();
    EXPECT_FALSE(header.narrow());
    EXPECT_FALSE(asked.last());
}

TEST(MixerHeader, ANarrowMixerGivesItsHeaderButtonsTheirShortNames) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    testing_support::keepSettingsIn(folder.path());
    CoreClient client;
    QString error;
    ASSERT_TRUE(client.open(QString(), &error)) << error.toStdString();
    QWidget host;
    auto* made = new MixerPanel(client, &host);
    MixerPanel& panel = *made;
    host.show();
    panel.resize(1600, 300);
    QApplication::processEvents();
    auto texts = [&] {
        QStringList found;
        for (auto* button : panel.findChildren<QToolButton*>()) {
            found << button->text();
        }
        return found;
    };
    EXPECT_TRUE(texts().contains("Monitor buses…"));
    EXPECT_TRUE(texts().contains("What viewers can mix"));
    panel.setMinimumWidth(0);
    panel.resize(120, 300);
    QApplication::processEvents();
    EXPECT_TRUE(texts().contains("Buses…"));
    EXPECT_TRUE(texts().contains("Viewer mix"));
    panel.resize(1600, 300);
    QApplication::processEvents();
    EXPECT_TRUE(texts().contains("Monitor buses…"));
}

// A window or a dock holds a widget to the minimum its layout reports, so the header's fold,
// which waits for a narrow width, must not be held back by the unfolded header's width.
TEST(MixerHeader, AFreeStandingMixerTakesANarrowWidthAndFoldsItsHeader) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    testing_support::keepSettingsIn(folder.path());
    CoreClient client;
    QString error;
    ASSERT_TRUE(client.open(QString(), &error)) << error.toStdString();
    MixerPanel panel(client);
    panel.resize(360, 520);
    panel.show();
    QApplication::processEvents();
    EXPECT_EQ(panel.width(), 360);
    const auto headers = panel.findChildren<MixerHeader*>();
    ASSERT_EQ(headers.size(), 1);
    EXPECT_TRUE(headers.first()->narrow());
    EXPECT_LE(headers.first()->width(), 360);
}

TEST(MixerRowWidget, EachChannelOfTheRowsViewFoldsByTheDocksWidth) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    testing_support::keepSettingsIn(folder.path());
    QSettings().setValue("mixer/view", "rows");
    CoreClient client;
    QString error;
    ASSERT_TRUE(client.open(QString(), &error)) << error.toStdString();
    ASSERT_TRUE(mixer_testing::addOnAir(
        client, {mixer_testing::soundSource(mixer_testing::micId, "tandra.audio_input", "Mic")}));
    QWidget host;
    auto* panel = new MixerPanel(client, &host);
    host.show();
    panel->resize(1800, 300);
    QApplication::processEvents();
    const auto rows = panel->findChildren<MixerRowWidget*>();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first()->objectName(), "MixerRow");
    EXPECT_FALSE(rows.first()->narrow());
    panel->resize(rows.first()->minimumWidth() + 40, 300);
    QApplication::processEvents();
    EXPECT_TRUE(rows.first()->narrow());
    QSettings().clear();
}

}  // namespace
}  // namespace tandra
