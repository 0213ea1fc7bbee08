// The add-on chat steps on a small window of the widgets they look for: the search opened and
// filled, and the overlay look chosen only in a box that starts with "Custom".

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include "selftest/hooks/chat/chat_look_hooks.h"
#include "testing/qt_eventually.h"

namespace tandra::selftest {
namespace {

QToolButton* checkableButton(QWidget* parent, const QString& tip) {
    auto* button = new QToolButton(parent);
    button->setCheckable(true);
    button->setToolTip(tip);
    parent->layout()->addWidget(button);
    return button;
}

QLineEdit* field(QWidget* parent, const QString& placeholder) {
    auto* edit = new QLineEdit(parent);
    edit->setPlaceholderText(placeholder);
    parent->layout()->addWidget(edit);
    return edit;
}

TEST(ChatLookSteps, TheSearchOpensWhereItShowsAndTheFieldTakesTheTextEitherWay) {
    QWidget window;
    new QVBoxLayout(&window);
    QToolButton* shown = checkableButton(&window, "Search chat");
    QToolButton* hidden = checkableButton(&window, "Search chat");
    QToolButton* other = checkableButton(&window, "Pop out chat");
    QLineEdit* search = field(&window, "Search messages and names");
    QLineEdit* message = field(&window, "Send a message");
    window.show();
    hidden->hide();
    ASSERT_TRUE(testing_support::eventually([&] { return shown->isVisible(); }));

    searchChat(&window, "needle");
    EXPECT_TRUE(shown->isChecked());
    EXPECT_FALSE(hidden->isChecked());
    EXPECT_FALSE(other->isChecked());
    EXPECT_EQ(search->text(), "needle");
    EXPECT_EQ(message->text(), "");
}

TEST(ChatLookSteps, ALookIsChosenOnlyAfterTheFirstEntryOfABoxThatStartsWithCustom) {
    const struct {
        QStringList entries;
        QString name;
        int current;  // after the step; -1: left as it was (0) and never activated
    } cases[] = {
        {{"Custom", "Dusk", "Neon"}, "Neon", 2},
        {{"Custom", "Dusk", "Neon"}, "Custom", -1},
        {{"Custom", "Dusk", "Neon"}, "neon", -1},
        {{"Plain", "Neon"}, "Neon", -1},
    };
    for (const auto& look : cases) {
        SCOPED_TRACE(look.entries.join(",").toStdString() + " / " + look.name.toStdString());
        QWidget window;
        new QVBoxLayout(&window);
        auto* box = new QComboBox(&window);
        box->addItems(look.entries);
        window.layout()->addWidget(box);
        QSignalSpy activated(box, &QComboBox::activated);
        chooseChatTheme(&window, look.name);
        if (look.current < 0) {
            EXPECT_EQ(box->currentIndex(), 0);
            EXPECT_EQ(activated.count(), 0);
        } else {
            EXPECT_EQ(box->currentIndex(), look.current);
            ASSERT_EQ(activated.count(), 1);
            EXPECT_EQ(activated.first().first().toInt(), look.current);
        }
    }
}

}  // namespace
}  // namespace tandra::selftest
