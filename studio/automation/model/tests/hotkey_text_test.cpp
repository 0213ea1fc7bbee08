// A rule's hotkey text as written from a key sequence, and read back into the same sequence.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QKeySequence>

#include "automation/model/hotkey_text.h"

namespace tandra {
namespace {

QString textOf(const QKeySequence& sequence) {
    return hotkeyText(QKeySequence(sequence[0]).toString(QKeySequence::PortableText));
}

TEST(HotkeyText, KeySequencesGiveTheRuleTexts) {
    struct Case {
        QKeyCombination keys;
        const char* text;
    };
    const Case cases[] = {
        {Qt::SHIFT | Qt::Key_Tab, "Shift+Tab"},
        {Qt::SHIFT | Qt::Key_Backtab, "Shift+Tab"},
        {QKeyCombination(Qt::Key_Backtab), "Shift+Tab"},
        {Qt::CTRL | Qt::Key_Minus, "Ctrl+Minus"},
        {Qt::KeypadModifier | Qt::Key_Enter, "Return"},
        {Qt::CTRL | Qt::Key_Plus, "Ctrl++"},
        {Qt::META | Qt::SHIFT | Qt::ALT | Qt::Key_F5, "Alt+Shift+Meta+F5"},
        {Qt::CTRL | Qt::Key_Insert, "Ctrl+Insert"},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_A, "Ctrl+Shift+A"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(textOf(QKeySequence(c.keys)), c.text) << c.text;
    }
    EXPECT_EQ(textOf(QKeySequence(QKeyCombination(Qt::CTRL | Qt::Key_A), QKeyCombination(Qt::Key_B))), "Ctrl+A");
    EXPECT_EQ(hotkeyText(QKeySequence().toString(QKeySequence::PortableText)), "");
}

TEST(HotkeyText, EveryRenamedKeyReadsBackIntoItsSequence) {
    const QKeyCombination renamed[] = {
        Qt::CTRL | Qt::Key_Minus,  Qt::CTRL | Qt::Key_Equal, Qt::CTRL | Qt::Key_Comma,
        Qt::CTRL | Qt::Key_Period, Qt::CTRL | Qt::Key_Slash, Qt::ALT | Qt::Key_Insert,
        Qt::SHIFT | Qt::Key_Tab,   Qt::CTRL | Qt::Key_Return, Qt::CTRL | Qt::Key_Plus,
        Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::META | Qt::Key_Comma,
    };
    for (const QKeyCombination keys : renamed) {
        const QKeySequence sequence(keys);
        const QString text = textOf(sequence);
        SCOPED_TRACE(text.toStdString());
        const QKeySequence back =
            QKeySequence::fromString(hotkeyPortableText(text), QKeySequence::PortableText);
        EXPECT_EQ(back, sequence);
        EXPECT_EQ(textOf(back), text);
    }
}

}  // namespace
}  // namespace tandra
