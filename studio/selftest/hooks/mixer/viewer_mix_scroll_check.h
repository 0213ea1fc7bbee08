#pragma once
// "--viewer-mix-scroll-check N": at least a dozen songs in What viewers can mix, its long list
// scrolled half way, and a row's check box ticked: the list must stay where it was
// ("viewer-mix-scroll: ok (before B, after A, max M)", 0; FAIL and 4 otherwise).

#include "selftest/registry.h"

namespace tandra::selftest {

HookRow viewerMixScrollCheckHook();

}  // namespace tandra::selftest
