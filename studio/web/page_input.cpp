#include "web/page_input.h"

#include <QKeyEvent>

#include <algorithm>

namespace tandra::webinteract {
namespace {

struct KeyCode {
    int key;
    int code;
    int keypadCode;  // 0: the same as code
};

// The symbol rows follow a US keyboard: a shifted symbol has the code of the key that carries it.
constexpr KeyCode kKeyCodes[] = {
    {Qt::Key_Space, 32, 0},
    {Qt::Key_Exclam, 49, 0},
    {Qt::Key_At, 50, 0},
    {Qt::Key_NumberSign, 51, 0},
    {Qt::Key_Dollar, 52, 0},
    {Qt::Key_Percent, 53, 0},
    {Qt::Key_AsciiCircum, 54, 0},
    {Qt::Key_Ampersand, 55, 0},
    {Qt::Key_Asterisk, 56, 106},
    {Qt::Key_ParenLeft, 57, 0},
    {Qt::Key_ParenRight, 48, 0},
    {Qt::Key_QuoteDbl, 222, 0},
    {Qt::Key_Apostrophe, 222, 0},
    {Qt::Key_Plus, 187, 107},
    {Qt::Key_Equal, 187, 0},
    {Qt::Key_Comma, 188, 0},
    {Qt::Key_Less, 188, 0},
    {Qt::Key_Minus, 189, 109},
    {Qt::Key_Underscore, 189, 0},
    {Qt::Key_Period, 190, 110},
    {Qt::Key_Greater, 190, 0},
    {Qt::Key_Slash, 191, 111},
    {Qt::Key_Question, 191, 0},
    {Qt::Key_Colon, 186, 0},
    {Qt::Key_Semicolon, 186, 0},
    {Qt::Key_BracketLeft, 219, 0},
    {Qt::Key_BraceLeft, 219, 0},
    {Qt::Key_Backslash, 220, 0},
    {Qt::Key_Bar, 220, 0},
    {Qt::Key_BracketRight, 221, 0},
    {Qt::Key_BraceRight, 221, 0},
    {Qt::Key_QuoteLeft, 192, 0},
    {Qt::Key_AsciiTilde, 192, 0},
    {Qt::Key_Escape, 27, 0},
    {Qt::Key_Tab, 9, 0},
    {Qt::Key_Backtab, 9, 0},
    {Qt::Key_Backspace, 8, 0},
    {Qt::Key_Return, 13, 0},
    {Qt::Key_Enter, 13, 0},
    {Qt::Key_Insert, 45, 0},
    {Qt::Key_Delete, 46, 0},
    {Qt::Key_Pause, 19, 0},
    {Qt::Key_Print, 44, 0},
    {Qt::Key_Clear, 12, 0},
    {Qt::Key_Home, 36, 0},
    {Qt::Key_End, 35, 0},
    {Qt::Key_Left, 37, 0},
    {Qt::Key_Up, 38, 0},
    {Qt::Key_Right, 39, 0},
    {Qt::Key_Down, 40, 0},
    {Qt::Key_PageUp, 33, 0},
    {Qt::Key_PageDown, 34, 0},
    {Qt::Key_Shift, 16, 0},
    {Qt::Key_Control, 17, 0},
    {Qt::Key_Meta, 91, 0},
    {Qt::Key_Super_L, 91, 0},
    {Qt::Key_Super_R, 92, 0},
    {Qt::Key_Alt, 18, 0},
    {Qt::Key_AltGr, 18, 0},
    {Qt::Key_CapsLock, 20, 0},
    {Qt::Key_NumLock, 144, 0},
    {Qt::Key_ScrollLock, 145, 0},
    {Qt::Key_Menu, 93, 0},
    {Qt::Key_Help, 47, 0},
    {Qt::Key_VolumeDown, 174, 0},
    {Qt::Key_VolumeMute, 173, 0},
    {Qt::Key_VolumeUp, 175, 0},
    {Qt::Key_MediaPlay, 179, 0},
    {Qt::Key_MediaTogglePlayPause, 179, 0},
    {Qt::Key_MediaStop, 178, 0},
    {Qt::Key_MediaPrevious, 177, 0},
    {Qt::Key_MediaNext, 176, 0},
};

// Control characters other than backspace, tab and carriage return type nothing.
bool typesSomething(char16_t unit) {
    return (unit >= 32 && unit != 127) || unit == 8 || unit == 9 || unit == 13;
}

}  // namespace

KeyPlatform keyPlatform() {
    return KeyPlatform::Linux;
}

bool isMacKeys() {
    return keyPlatform() == KeyPlatform::Mac;
}

uint pageModifiers(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons, bool mac) {
    uint bits = 0;
    if (modifiers & Qt::ShiftModifier) bits |= kShiftBit;
    if (modifiers & Qt::AltModifier) bits |= kAltBit;
    // Qt swaps Control and Meta on macOS: its "Meta" is the physical Control key there.
    if (modifiers & Qt::ControlModifier) bits |= mac ? kCommandBit : kControlBit;
    if (modifiers & Qt::MetaModifier) bits |= mac ? kControlBit : kCommandBit;
    if (modifiers & Qt::KeypadModifier) bits |= kKeypadBit;
    if (buttons & Qt::LeftButton) bits |= kLeftButtonBit;
    if (buttons & Qt::MiddleButton) bits |= kMiddleButtonBit;
    if (buttons & Qt::RightButton) bits |= kRightButtonBit;
    return bits;
}

int windowsKeyCode(int qtKey, Qt::KeyboardModifiers modifiers) {
    const bool keypad = modifiers & Qt::KeypadModifier;
    if (keypad && qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
        return 96 + (qtKey - Qt::Key_0);
    }
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)) {
        return qtKey;
    }
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) {
        return 112 + (qtKey - Qt::Key_F1);
    }
    for (const KeyCode& entry : kKeyCodes) {
        if (entry.key == qtKey) {
            return keypad && entry.keypadCode != 0 ? entry.keypadCode : entry.code;
        }
    }
    return 0;
}

uint nativeKeyValue(KeyPlatform platform, uint nativeScanCode, uint nativeVirtualKey, bool release) {
    switch (platform) {
        case KeyPlatform::Windows: {
            uint value = 1u | ((nativeScanCode & 0x1FFu) << 16);
            if (release) {
                value |= (1u << 30) | (1u << 31);
            }
            return value;
        }
        case KeyPlatform::Mac:
            return nativeVirtualKey;
        case KeyPlatform::Linux:
            break;
    }
    return nativeScanCode;
}

QJsonObject keyMessage(const QString& kind, int code, uint native, int character, int base,
                       uint mods) {
    return QJsonObject{{"t", kind},
                       {"code", code},
                       {"native", static_cast<qint64>(native)},
                       {"ch", character},
                       {"unmodified", base},
                       {"mods", static_cast<qint64>(mods)}};
}

QList<QJsonObject> keyMessages(const QKeyEvent& event, KeyPlatform platform) {
    uint mods = pageModifiers(event.modifiers(), Qt::NoButton, platform == KeyPlatform::Mac);
    if (event.isAutoRepeat()) {
        mods |= kRepeatBit;
    }
    const uint virtualKey = event.nativeVirtualKey();
    const int code = platform == KeyPlatform::Windows && virtualKey >= 1 && virtualKey <= 255
                         ? static_cast<int>(virtualKey)
                         : windowsKeyCode(event.key(), event.modifiers());
    const bool release = event.type() == QEvent::KeyRelease;
    const uint native = nativeKeyValue(platform, event.nativeScanCode(), virtualKey, release);
    const QString text = event.text();
    QString base = text;
    if (event.key() >= Qt::Key_A && event.key() <= Qt::Key_Z) {
        base = QString(QChar(u'a' + (event.key() - Qt::Key_A)));
    }
    const int character = text.isEmpty() ? 0 : text.at(0).unicode();
    const int unmodified = base.isEmpty() ? character : base.at(0).unicode();
    if (release) {
        return {keyMessage(QStringLiteral("keyup"), code, native, character, unmodified, mods)};
    }
    QList<QJsonObject> messages{
        keyMessage(QStringLiteral("keydown"), code, native, character, unmodified, mods)};
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text.at(i).unicode();
        if (!typesSomething(unit)) {
            continue;
        }
        const int baseUnit = i < base.size() ? base.at(i).unicode() : unit;
        messages.append(keyMessage(QStringLiteral("char"), code, native, unit, baseUnit, mods));
    }
    return messages;
}

QJsonObject buttonMessage(QPoint pixel, Qt::MouseButton button, bool down, int clicks, uint mods) {
    QString name = QStringLiteral("left");
    if (button == Qt::RightButton) {
        name = QStringLiteral("right");
    } else if (button == Qt::MiddleButton) {
        name = QStringLiteral("middle");
    }
    return QJsonObject{{"t", down ? "down" : "up"},
                       {"x", pixel.x()},
                       {"y", pixel.y()},
                       {"button", name},
                       {"clicks", std::clamp(clicks, 1, 3)},
                       {"mods", static_cast<qint64>(mods)}};
}

QJsonObject pointerMessage(QPoint pixel, uint mods, bool leave) {
    return QJsonObject{{"t", leave ? "leave" : "move"},
                       {"x", pixel.x()},
                       {"y", pixel.y()},
                       {"mods", static_cast<qint64>(mods)}};
}

QJsonObject wheelMessage(QPoint pixel, QPoint angleDelta, uint mods) {
    return QJsonObject{{"t", "wheel"},
                       {"x", pixel.x()},
                       {"y", pixel.y()},
                       {"dx", angleDelta.x()},
                       {"dy", angleDelta.y()},
                       {"mods", static_cast<qint64>(mods)}};
}

QJsonObject focusMessage(bool on) {
    return QJsonObject{{"t", "focus"}, {"on", on}};
}

QJsonObject textMessage(const QString& text) {
    return QJsonObject{{"t", "text"}, {"text", text}};
}

}  // namespace tandra::webinteract
