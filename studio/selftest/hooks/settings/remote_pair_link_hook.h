#pragma once
// "--remote-pair-link <file>": 1.5 s after the window shows, lets devices on the network reach
// remote control and writes what the remote-control service then says of itself (its settings,
// address and token: the file is the owner's alone) into the file; "remote-pair-link: written"
// is logged also when the file couldn't be written. The studio goes on running.

#include <QByteArray>
#include <QString>

#include "selftest/registry.h"

namespace tandra::selftest {

// Writes `text` into the file at `path` readable and writable by its owner only (made so, never
// readable by others for a moment); whether it was written.
bool writeOwnerOnly(const QString& path, const QByteArray& text);

HookRow remotePairLinkHook();

}  // namespace tandra::selftest
