#pragma once
// "--sign-in" (a flag) and "--sign-in-test <name:password[:code]>" (picture runs): the account's
// sign-in dialog over the main window, as the window's own account signs in. With two or more
// fields the name and password are filled in and submitted 200 ms in, with three the code 1500 ms
// in; a dialog that signs in hands its account name to the main window. The dialog (or, once it
// closed, the main window) is pictured at 1500 ms, or 3000 ms with a code; 0 when written, else 3.
// The fields are test credentials given on the command line; nothing keeps them.

#include "selftest/registry.h"

namespace tandra::selftest {

std::vector<HookRow> signInHooks();

}  // namespace tandra::selftest
