// Theme Studio's token rows over a scratch themes folder: what typing, the strength box, the
// link menu, the number boxes, the colour dialog and the reset button write into the document,
// what a refresh shows in a row and leaves alone while the user is in it, and bringing a row
// into view.

#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QDoubleSpinBox>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "testing/qt_eventually.h"
#include "testing/qt_printers.h"
#include "testing/scratch_settings.h"
#include "theme/engine/palette_draft.h"
#include "theme/studio/theme_studio.h"
#include "theme/studio/token_row.h"
#include "theme/theme_manager.h"
#include "widgets/font_picker.h"

namespace tandra {
namespace {

using testing_support::eventually;

// Runs `answer` on the menu that the code under test opens with exec(), once it is up; the watch
// ends with `owner`.
void whenMenuOpens(QObject* owner, std::function<void(QMenu*)> answer) {
    auto* poll = new QTimer(owner);
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, answer = std::move(answer)] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            poll->stop();
            poll->deleteLater();
            answer(menu);
        }
    });
    poll->start();
}

class TokenRows : public testing::Test {
  protected:
    void SetUp() override {
        saved_ = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", data_.path().toUtf8());
        testing_support::keepSettingsIn(settings_.path());
        ASSERT_TRUE(QDir().mkpath(ThemeManager::userThemesDir()));
        ThemeManager::instance().rescan();
        ASSERT_TRUE(ThemeManager::instance().apply("studio-dark"));
        studio_ = std::make_unique<ThemeStudio>(QString());
        studio_->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(studio_.get()));
    }
    void TearDown() override {
        studio_.reset();
        ThemeManager::instance().clearDraft("my-studio-dark");
        QDir(ThemeManager::userThemesDir()).removeRecursively();
        ThemeManager::instance().rescan();
        ThemeManager::instance().apply("studio-dark");
        QSettings().clear();
        if (saved_.isNull()) {
            qunsetenv("XDG_DATA_HOME");
        } else {
            qputenv("XDG_DATA_HOME", saved_);
        }
    }
    const TokenRow& row(const char* token) const {
        const TokenRow* found = studio_->tokenRow(QString::fromLatin1(token));
        EXPECT_NE(found, nullptr) << token;
        return *found;
    }
    QJsonValue own(const char* token) const { return studio_->document().tokens.value(QString::fromLatin1(token)); }
    QString resolved(const char* token) const {
        return palette::tokenColorText(studio_->lastLoad().theme.color(QString::fromLatin1(token)));
    }
    // Somewhere to put the focus that is no row's.
    QWidget* elsewhere() const { return row("color.window").valueField; }

    QTemporaryDir data_;
    QTemporaryDir settings_;
    QByteArray saved_;
    std::unique_ptr<ThemeStudio> studio_;
};

TEST(TokenChip, ATranslucentColourIsSeenOverACheckerboard) {
    Chip chip;
    const auto centre = [&](const QColor& colour) {
        chip.setColor(colour);
        return chip.grab().toImage().pixelColor(12, 7);  // inside the circle, on a white square
    };
    EXPECT_EQ(centre(QColor("#336699")), QColor("#336699"));
    EXPECT_EQ(chip.accessibleName(), "Color #336699");
    EXPECT_EQ(centre(QColor(0, 0, 0, 0)), QColor(Qt::white));
    const QImage clear = chip.grab().toImage();
    EXPECT_EQ(clear.pixelColor(7, 7), QColor(200, 200, 200));  // the square at 5, 5 is grey
    EXPECT_EQ(chip.accessibleName(), "Color rgba(0, 0, 0, 0)");
}

TEST_F(TokenRows, EveryTokenHasTheEditorOfItsKind) {
    for (const TokenGroup& group : tokenGroups()) {
        for (const TokenInfo& info : group.tokens) {
            const TokenRow* found = studio_->tokenRow(info.name);
            ASSERT_NE(found, nullptr) << info.name.toStdString();
            const bool colour = info.kind == TokenKind::Color;
            EXPECT_EQ(found->chip != nullptr, colour) << info.name.toStdString();
            EXPECT_EQ(found->valueField != nullptr, colour);
            EXPECT_EQ(found->opacityBox != nullptr, colour);
            EXPECT_EQ(found->numberBox != nullptr, info.kind == TokenKind::Number);
            EXPECT_EQ(found->fontPicker != nullptr, info.kind == TokenKind::Font);
            EXPECT_EQ(found->nameLabel->text(), info.label);
            EXPECT_EQ(found->nameLabel->toolTip(), info.name + "\n" + info.description);
            EXPECT_EQ(found->caption->text(), studio_->provenanceText(info.name));
            EXPECT_EQ(found->resetButton->accessibleName(), "Reset " + info.label);
            EXPECT_EQ(studio_->tokenField(info.name), found->valueField);
        }
    }
    EXPECT_EQ(studio_->tokenRow("color.nowhere"), nullptr);
    EXPECT_EQ(studio_->tokenField("color.nowhere"), nullptr);
    // An inherited colour is its resolved value shown grey, the swatch in the same colour.
    const TokenRow& surface = row("color.surface");
    EXPECT_TRUE(surface.valueField->text().isEmpty());
    EXPECT_EQ(surface.valueField->placeholderText(), resolved("color.surface"));
    EXPECT_EQ(surface.chip->color(), studio_->lastLoad().theme.color("color.surface"));
    EXPECT_EQ(surface.chip->accessibleName(), "Color " + resolved("color.surface"));
    EXPECT_FALSE(surface.resetButton->isEnabled());
    EXPECT_TRUE(surface.opacityBox->isHidden());
}

TEST_F(TokenRows, TypingWritesTheTrimmedTextAndClearingGivesTheInheritedColourBack) {
    const TokenRow& surface = row("color.surface");
    surface.valueField->setFocus();
    ASSERT_TRUE(surface.valueField->hasFocus());
    QTest::keyClicks(surface.valueField, " #12");
    EXPECT_EQ(own("color.surface"), QJsonValue("#12"));  // written at every keystroke, though it doesn't read yet
    EXPECT_EQ(studio_->statusLine()->objectName(), "ErrorText");
    QTest::keyClicks(surface.valueField, "3456 ");
    EXPECT_EQ(own("color.surface"), QJsonValue("#123456"));
    EXPECT_EQ(surface.valueField->text(), " #123456 ");  // the field the user is in keeps what was typed
    EXPECT_EQ(surface.chip->color(), QColor("#123456"));
    EXPECT_TRUE(surface.resetButton->isEnabled());

    surface.valueField->selectAll();
    QTest::keyClick(surface.valueField, Qt::Key_Delete);
    EXPECT_FALSE(studio_->document().tokens.contains("color.surface"));
    EXPECT_EQ(surface.valueField->placeholderText(), resolved("color.surface"));
    EXPECT_NE(resolved("color.surface"), "#123456");
    EXPECT_FALSE(surface.resetButton->isEnabled());
}

TEST_F(TokenRows, ARefreshLeavesTheFieldOrBoxTheUserIsInAlone) {
    const TokenRow& surface = row("color.surface");
    const TokenRow& body = row("font.size.body");
    for (QWidget* focused : {static_cast<QWidget*>(surface.valueField), static_cast<QWidget*>(body.numberBox)}) {
        focused->setFocus();
        ASSERT_TRUE(focused->hasFocus());
        const QString fieldBefore = surface.valueField->text();
        const double boxBefore = body.numberBox->value();
        studio_->setToken("color.surface", "#223344");
        studio_->setToken("font.size.body", 17);
        EXPECT_EQ(surface.valueField == focused, surface.valueField->text() == fieldBefore);
        EXPECT_EQ(body.numberBox == focused, body.numberBox->value() == boxBefore);
        // Once the focus has gone, the next refresh brings it in line.
        elsewhere()->setFocus();
        studio_->refresh(false);
        EXPECT_EQ(surface.valueField->text(), "#223344");
        EXPECT_EQ(body.numberBox->value(), 17);
        studio_->setToken("color.surface", QJsonValue());
        studio_->setToken("font.size.body", QJsonValue());
    }
}

TEST_F(TokenRows, TheStrengthBoxShowsAndWritesAReferencesStrength) {
    const TokenRow& hover = row("color.hover");
    studio_->setToken("color.hover", "#FF0000");
    EXPECT_TRUE(hover.opacityBox->isHidden());
    studio_->setToken("color.hover", "{color.accent}");
    EXPECT_FALSE(hover.opacityBox->isHidden());
    EXPECT_EQ(hover.opacityBox->value(), 100);
    hover.opacityBox->setValue(40);
    EXPECT_EQ(own("color.hover"), QJsonValue("{color.accent} @ 40%"));
    EXPECT_EQ(hover.valueField->text(), "{color.accent} @ 40%");
    hover.opacityBox->setValue(100);
    EXPECT_EQ(own("color.hover"), QJsonValue("{color.accent}"));
    studio_->setToken("color.hover", QJsonValue());
    EXPECT_TRUE(hover.opacityBox->isHidden());
    EXPECT_EQ(hover.opacityBox->value(), 100);
}

TEST_F(TokenRows, TheLinkMenuOffersTheOtherColoursAndKeepsTheStrength) {
    const struct {
        const char* before;
        const char* after;
    } cases[] = {
        {"{color.surface} @ 40%", "{color.accent} @ 40%"},
        {"#FF0000", "{color.accent}"},
        {nullptr, "{color.accent}"},
    };
    const TokenRow& hover = row("color.hover");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.after);
        studio_->setToken("color.hover", c.before ? QJsonValue(c.before) : QJsonValue());
        QStringList titles;
        QStringList surfaces;
        bool sawNumbers = false;
        whenMenuOpens(studio_.get(), [&](QMenu* menu) {
            QAction* accent = nullptr;
            for (QAction* action : menu->actions()) {
                titles << action->text();
                for (QAction* entry : action->menu()->actions()) {
                    if (action->text() == "Surfaces")
                        surfaces << entry->text();
                    if (entry->text() == "Accent")
                        accent = entry;
                    sawNumbers = sawNumbers || entry->text() == "Body size" || entry->text() == "Font";
                }
            }
            if (accent)
                accent->trigger();
            menu->close();
        });
        hover.linkButton->click();
        EXPECT_EQ(own("color.hover"), QJsonValue(c.after));
        // The number and font groups have no colour: no submenu; the row's own token is left out.
        EXPECT_EQ(titles, (QStringList{"Surfaces", "Dropdowns", "Text", "Accent and status", "Preview", "Chrome"}));
        EXPECT_FALSE(surfaces.contains("Hover"));
        EXPECT_TRUE(surfaces.contains("Pressed"));
        EXPECT_FALSE(sawNumbers);
    }
}

TEST_F(TokenRows, NumberBoxesStepWithinTheirRangeAndStoreWholeNumbersWithoutDecimals) {
    const TokenRow& stroke = row("icon.stroke");
    EXPECT_EQ(stroke.numberBox->minimum(), 1);
    EXPECT_EQ(stroke.numberBox->maximum(), 3);
    EXPECT_EQ(stroke.numberBox->singleStep(), 0.25);
    EXPECT_EQ(stroke.numberBox->decimals(), 2);
    stroke.numberBox->setValue(1.25);
    EXPECT_EQ(own("icon.stroke"), QJsonValue(1.25));

    const TokenRow& body = row("font.size.body");
    EXPECT_EQ(body.numberBox->decimals(), 0);
    body.numberBox->setValue(16);
    EXPECT_TRUE(studio_->document().toJson().contains("\"font.size.body\": 16"));
    EXPECT_FALSE(studio_->document().toJson().contains("\"font.size.body\": 16."));

    EXPECT_EQ(tokenNumberValue(2.5, 0), QJsonValue(3));
    EXPECT_EQ(tokenNumberValue(-2.5, 0), QJsonValue(-3));
    EXPECT_EQ(tokenNumberValue(2.49, 0), QJsonValue(2));
    EXPECT_EQ(tokenNumberValue(2.5, 2), QJsonValue(2.5));

    // The font row shows the draft's family and writes the one chosen.
    const TokenRow& font = row("font.family");
    EXPECT_EQ(font.fontPicker->family(), studio_->lastLoad().theme.string("font.family"));
    emit font.fontPicker->familyChosen("DejaVu Sans");
    EXPECT_EQ(own("font.family"), QJsonValue("DejaVu Sans"));
    EXPECT_EQ(font.fontPicker->family(), "DejaVu Sans");
}

TEST_F(TokenRows, TheColourDialogWritesWhatItPassesThroughButNotWhereItStarts) {
    QColorDialog* dialog = studio_->colorDialogFor("color.surface");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Panels color");
    EXPECT_EQ(dialog->currentColor(), studio_->lastLoad().theme.color("color.surface"));
    EXPECT_FALSE(studio_->document().tokens.contains("color.surface"));
    dialog->setCurrentColor(QColor(0x10, 0x20, 0x30, 128));
    EXPECT_EQ(own("color.surface"), QJsonValue("rgba(16, 32, 48, 0.502)"));
    // The same dialog moves to another token without writing it.
    EXPECT_EQ(studio_->colorDialogFor("color.divider"), dialog);
    EXPECT_EQ(dialog->windowTitle(), "Divider color");
    EXPECT_FALSE(studio_->document().tokens.contains("color.divider"));
    dialog->setCurrentColor(QColor("#ABCDEF"));
    EXPECT_EQ(own("color.divider"), QJsonValue("#ABCDEF"));
    EXPECT_EQ(own("color.surface"), QJsonValue("rgba(16, 32, 48, 0.502)"));
}

TEST_F(TokenRows, ResetRemovesTheOwnValueAndTheCaptionFallsBack) {
    const TokenRow& divider = row("color.divider");
    const QString inherited = divider.caption->text();
    studio_->setToken("color.divider", "#445566");
    EXPECT_TRUE(divider.resetButton->isEnabled());
    EXPECT_NE(divider.caption->text(), inherited);
    divider.resetButton->click();
    EXPECT_FALSE(studio_->document().tokens.contains("color.divider"));
    EXPECT_FALSE(divider.resetButton->isEnabled());
    EXPECT_EQ(divider.caption->text(), inherited);
}

TEST_F(TokenRows, RevealingARowScrollsMarksItAndFocusesOnlyAColourField) {
    studio_->resize(1200, 700);
    QScrollBar* bar = studio_->tokenScroll()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(0);
    const TokenRow& stroke = row("icon.stroke");
    elsewhere()->setFocus();
    studio_->revealToken("icon.stroke");
    EXPECT_GT(bar->value(), 0);
    EXPECT_TRUE(stroke.nameLabel->styleSheet().startsWith("background: rgba("));
    EXPECT_TRUE(elsewhere()->hasFocus());  // a number row takes no focus
    EXPECT_TRUE(eventually([&] { return stroke.nameLabel->styleSheet().isEmpty(); }));

    studio_->setToken("color.tooltip", "#334455");
    studio_->revealToken("color.tooltip");
    QLineEdit* field = studio_->tokenField("color.tooltip");
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(field->selectedText(), "#334455");
    studio_->revealToken("color.nowhere");
    EXPECT_TRUE(field->hasFocus());
}

}  // namespace
}  // namespace tandra
