#pragma once
// The input messages a browser source's page takes from the Interact window: one JSON object a
// keyboard, pointer, wheel, focus or text event, tagged by "t", built here from Qt's events. The
// functions keep no state.

#include <QJsonObject>
#include <QList>
#include <QPoint>
#include <QString>
#include <Qt>

class QKeyEvent;

namespace tandra::webinteract {

// Whose native key values a key message carries: this build's are X11's (the key's scan code).
enum class KeyPlatform : int { Windows = 0, Linux = 1, Mac = 2 };
KeyPlatform keyPlatform();
bool isMacKeys();

// The browser engine's event-flag bits.
inline constexpr uint kShiftBit = 2;
inline constexpr uint kControlBit = 4;
inline constexpr uint kAltBit = 8;
inline constexpr uint kLeftButtonBit = 16;
inline constexpr uint kMiddleButtonBit = 32;
inline constexpr uint kRightButtonBit = 64;
inline constexpr uint kCommandBit = 128;
inline constexpr uint kKeypadBit = 512;
inline constexpr uint kRepeatBit = 8192;

uint pageModifiers(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons, bool mac);
// The Windows virtual-key code of a Qt key (the page's engine names keys by them), 0 when none.
int windowsKeyCode(int qtKey, Qt::KeyboardModifiers modifiers);
// Windows: the key message's parameter layout (repeat 1, scan code, release bits); Linux: the
// scan code (the X11 key code); macOS: the virtual key.
uint nativeKeyValue(KeyPlatform platform, uint nativeScanCode, uint nativeVirtualKey, bool release);

// "keydown" then one "char" per typed code unit for a press, "keyup" for a release.
QList<QJsonObject> keyMessages(const QKeyEvent& event, KeyPlatform platform);
QJsonObject keyMessage(const QString& kind, int code, uint native, int character, int base,
                       uint mods);
QJsonObject buttonMessage(QPoint pixel, Qt::MouseButton button, bool down, int clicks, uint mods);
QJsonObject pointerMessage(QPoint pixel, uint mods, bool leave);
QJsonObject wheelMessage(QPoint pixel, QPoint angleDelta, uint mods);
QJsonObject focusMessage(bool on);
QJsonObject textMessage(const QString& text);

}  // namespace tandra::webinteract
