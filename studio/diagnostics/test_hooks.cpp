#include "diagnostics/test_hooks.h"

#include <QByteArray>
#include <QtGlobal>

namespace tandra {

bool testHooksOn() {
    return qgetenv("TANDRA_TEST_HOOKS") == QByteArrayLiteral("1");
}

}  // namespace tandra
