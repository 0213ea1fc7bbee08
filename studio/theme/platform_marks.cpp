#include "theme/platform_marks.h"

// The resource is compiled into this library; a static library's resource is registered by hand.
static void registerPlatformMarks() {
    Q_INIT_RESOURCE(marks);
}

namespace tandra {
namespace {

void ensureRegistered() {
    static const bool registered = (registerPlatformMarks(), true);
    (void)registered;
}

}  // namespace

QString platformMarkPath(const QString& key) {
    ensureRegistered();
    return QStringLiteral(":/platforms/%1.png").arg(key);
}

QString orbiskMarkPath() {
    ensureRegistered();
    return QStringLiteral(":/platforms/orbisk.svg");
}

QString emoteServiceMarkPath(const QString& service) {
    ensureRegistered();
    return service == QLatin1String("7tv") ? QStringLiteral(":/emote-services/7tv.svg")
                                           : QStringLiteral(":/emote-services/%1.png").arg(service);
}

}  // namespace tandra
