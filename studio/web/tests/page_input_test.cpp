#include "web/page_input.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QKeyEvent>

namespace tandra::webinteract {
namespace {

QString compact(const QJsonObject& message) {
    return QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact));
}

QStringList compact(const QList<QJsonObject>& messages) {
    QStringList texts;
    for (const QJsonObject& message : messages) {
        texts << compact(message);
    }
    return texts;
}

QString key(const char* kind, int code, uint native, int ch, int unmodified, uint mods) {
    return compact(keyMessage(QString::fromLatin1(kind), code, native, ch, unmodified, mods));
}

// On this system a key names itself by its X11 key code ("native") and the engine's key code
// from the Qt key ("code"); the key's own virtual key (an X11 keysym) is never taken as a code.
TEST(PageInput, KeysBecomeTheirDownCharAndUpMessages) {
    struct Case {
        const char* what;
        QEvent::Type type;
        int qtKey;
        Qt::KeyboardModifiers modifiers;
        quint32 scanCode;
        quint32 keysym;
        QString text;
        bool repeat;
        QStringList messages;
    };
    const Case cases[] = {
        {"Shift+A", QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier, 38, 0x41, "A", false,
         {key("keydown", 65, 38, 65, 97, 2), key("char", 65, 38, 65, 97, 2)}},
        {"its release", QEvent::KeyRelease, Qt::Key_A, Qt::ShiftModifier, 38, 0x41, "A", false,
         {key("keyup", 65, 38, 65, 97, 2)}},
        {"Ctrl+A types nothing", QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, 38, 0x61,
         QString(QChar(1)), false, {key("keydown", 65, 38, 1, 97, 4)}},
        {"Backspace", QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, 22, 0xff08,
         QString(QChar(8)), false, {key("keydown", 8, 22, 8, 8, 0), key("char", 8, 22, 8, 8, 0)}},
        {"Tab", QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, 23, 0xff09, "\t", false,
         {key("keydown", 9, 23, 9, 9, 0), key("char", 9, 23, 9, 9, 0)}},
        {"Enter", QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, 36, 0xff0d, "\r", false,
         {key("keydown", 13, 36, 13, 13, 0), key("char", 13, 36, 13, 13, 0)}},
        {"Delete types nothing", QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, 119, 0xffff,
         QString(QChar(127)), false, {key("keydown", 46, 119, 127, 127, 0)}},
        {"a held key repeating", QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, 56, 0x62, "b", true,
         {key("keydown", 66, 56, 98, 98, 8192), key("char", 66, 56, 98, 98, 8192)}},
        {"keypad 5 with Num Lock", QEvent::KeyPress, Qt::Key_5, Qt::KeypadModifier, 84, 0xffb5,
         "5", false, {key("keydown", 101, 84, 53, 53, 512), key("char", 101, 84, 53, 53, 512)}},
        {"a key without a code", QEvent::KeyPress, Qt::Key_Launch0, Qt::NoModifier, 180, 0x1008ff2b,
         QString(), false, {key("keydown", 0, 180, 0, 0, 0)}},
        {"a character beyond the first plane", QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, 0,
         0, QStringLiteral("\U0001F600"), false,
         {key("keydown", 0, 0, 0xD83D, 0xD83D, 0), key("char", 0, 0, 0xD83D, 0xD83D, 0),
          key("char", 0, 0, 0xDE00, 0xDE00, 0)}},
    };
    for (const Case& c : cases) {
        const QKeyEvent event(c.type, c.qtKey, c.modifiers, c.scanCode, c.keysym, 0, c.text,
                              c.repeat);
        EXPECT_EQ(compact(keyMessages(event, keyPlatform())), c.messages) << c.what;
    }
}

// The Windows form of the native value, selectable though this build never chooses it; the
// virtual key of a Windows key event gives the code when it is in 1 … 255.
TEST(PageInput, NativeKeyValuesFollowEachPlatformsForm) {
    constexpr uint repeatOne = 1;
    EXPECT_EQ(nativeKeyValue(KeyPlatform::Windows, 30, 65, false), repeatOne | (30u << 16));
    EXPECT_EQ(nativeKeyValue(KeyPlatform::Windows, 30, 65, true),
              repeatOne | (30u << 16) | (1u << 30) | (1u << 31));
    EXPECT_EQ(nativeKeyValue(KeyPlatform::Windows, 0x1E0 | 0x1C, 13, false),
              repeatOne | (0x1FCu << 16))
        << "the extended-key bit rides in bit 24";
    EXPECT_EQ(nativeKeyValue(KeyPlatform::Linux, 38, 0x41, true), 38u);
    EXPECT_EQ(nativeKeyValue(KeyPlatform::Mac, 0, 12, false), 12u);
    const QKeyEvent keypad(QEvent::KeyPress, Qt::Key_5, Qt::KeypadModifier, 76, 101, 0, "5");
    EXPECT_EQ(keyMessages(keypad, KeyPlatform::Windows).first().value("code").toInt(), 101);
    const QKeyEvent wide(QEvent::KeyPress, Qt::Key_Slash, Qt::NoModifier, 53, 300, 0, "/");
    EXPECT_EQ(keyMessages(wide, KeyPlatform::Windows).first().value("code").toInt(), 191)
        << "a virtual key above 255 takes the table's";
    EXPECT_EQ(keyMessages(wide, KeyPlatform::Linux).first().value("code").toInt(), 191);
}

TEST(PageInput, QtKeysGiveTheEnginesKeyCodes) {
    struct Case {
        int qtKey;
        Qt::KeyboardModifiers modifiers;
        int code;
    };
    const Case cases[] = {
        {Qt::Key_A, Qt::NoModifier, 65},        {Qt::Key_Z, Qt::ShiftModifier, 90},
        {Qt::Key_0, Qt::NoModifier, 48},        {Qt::Key_9, Qt::KeypadModifier, 105},
        {Qt::Key_0, Qt::KeypadModifier, 96},    {Qt::Key_F1, Qt::NoModifier, 112},
        {Qt::Key_F24, Qt::NoModifier, 135},     {Qt::Key_Exclam, Qt::ShiftModifier, 49},
        {Qt::Key_ParenRight, Qt::NoModifier, 48}, {Qt::Key_Asterisk, Qt::NoModifier, 56},
        {Qt::Key_Asterisk, Qt::KeypadModifier, 106}, {Qt::Key_Plus, Qt::KeypadModifier, 107},
        {Qt::Key_Minus, Qt::KeypadModifier, 109}, {Qt::Key_Period, Qt::KeypadModifier, 110},
        {Qt::Key_Slash, Qt::KeypadModifier, 111}, {Qt::Key_Equal, Qt::KeypadModifier, 187},
        {Qt::Key_Backtab, Qt::ShiftModifier, 9}, {Qt::Key_Enter, Qt::KeypadModifier, 13},
        {Qt::Key_Super_R, Qt::NoModifier, 92},  {Qt::Key_AltGr, Qt::NoModifier, 18},
        {Qt::Key_AsciiTilde, Qt::NoModifier, 192}, {Qt::Key_MediaNext, Qt::NoModifier, 176},
        {Qt::Key_VolumeMute, Qt::NoModifier, 173}, {Qt::Key_F25, Qt::NoModifier, 0},
        {Qt::Key_unknown, Qt::NoModifier, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(windowsKeyCode(c.qtKey, c.modifiers), c.code) << Qt::hex << c.qtKey;
    }
}

TEST(PageInput, ModifiersAndButtonsGiveTheEnginesFlags) {
    struct Case {
        Qt::KeyboardModifiers modifiers;
        Qt::MouseButtons buttons;
        bool mac;
        uint bits;
    };
    const Case cases[] = {
        {Qt::ShiftModifier | Qt::AltModifier, Qt::NoButton, false, 2 | 8},
        {Qt::ControlModifier, Qt::NoButton, false, 4},
        {Qt::MetaModifier, Qt::NoButton, false, 128},
        {Qt::ControlModifier, Qt::NoButton, true, 128},  // Qt's Control is the Command key there
        {Qt::MetaModifier, Qt::NoButton, true, 4},
        {Qt::KeypadModifier | Qt::GroupSwitchModifier, Qt::NoButton, false, 512},
        {Qt::NoModifier, Qt::LeftButton | Qt::MiddleButton | Qt::RightButton, false, 16 | 32 | 64},
        {Qt::NoModifier, Qt::BackButton, false, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pageModifiers(c.modifiers, c.buttons, c.mac), c.bits) << c.bits;
    }
}

TEST(PageInput, PointerWheelFocusAndTextMessages) {
    const uint leftHeld = pageModifiers(Qt::NoModifier, Qt::LeftButton | Qt::RightButton, false);
    EXPECT_EQ(compact(buttonMessage(QPoint(3, 4), Qt::RightButton, true, 1, leftHeld)),
              R"({"button":"right","clicks":1,"mods":80,"t":"down","x":3,"y":4})");
    EXPECT_EQ(compact(buttonMessage(QPoint(0, 0), Qt::BackButton, false, 7, 0)),
              R"({"button":"left","clicks":3,"mods":0,"t":"up","x":0,"y":0})");
    EXPECT_EQ(buttonMessage(QPoint(), Qt::MiddleButton, true, 0, 0).value("clicks").toInt(), 1);
    EXPECT_EQ(buttonMessage(QPoint(), Qt::MiddleButton, true, 0, 0).value("button").toString(),
              "middle");
    EXPECT_EQ(compact(pointerMessage(QPoint(9, 8), 2, false)),
              R"({"mods":2,"t":"move","x":9,"y":8})");
    EXPECT_EQ(compact(pointerMessage(QPoint(0, 0), 0, true)), R"({"mods":0,"t":"leave","x":0,"y":0})");
    EXPECT_EQ(compact(wheelMessage(QPoint(5, 6), QPoint(0, -360), 4)),
              R"({"dx":0,"dy":-360,"mods":4,"t":"wheel","x":5,"y":6})");
    EXPECT_EQ(compact(focusMessage(false)), R"({"on":false,"t":"focus"})");
    EXPECT_EQ(compact(textMessage(QStringLiteral("こんにちは"))),
              QStringLiteral(R"({"t":"text","text":"こんにちは"})"));
}

}  // namespace
}  // namespace tandra::webinteract
