#pragma once
// "--sign-in" and "--sign-in-test <name>:<password>[:<code>]" (with "--snapshot"): the Orbisk
// sign-in dialog opened over the main window, the account first opened under TANDRA_API. With two
// parts, 200 ms in, the name and password go into the fields a user types them in and the default
// button is pressed; with a third, 1500 ms in, the code the same way. Accepted, the window takes
// the signed-in account. At 1500 ms (3000 with a code), once no answer is still awaited, the
// dialog is pictured while it shows, else the main window: 0 written, 3 not.

#include <QStringList>

#include "selftest/registry.h"

namespace tandra::selftest {

// The value's parts: split at ":" with the empty ones kept.
QStringList signInParts(const QString& value);

std::vector<HookRow> signInHooks();

}  // namespace tandra::selftest
