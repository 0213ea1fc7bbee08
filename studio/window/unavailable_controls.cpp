#include "window/unavailable_controls.h"

#include <QCoreApplication>

#include "window/header_bar.h"

namespace tandra {
namespace {

QString text(const char* source) {
    return QCoreApplication::translate("tandra::HeaderBar", source);
}

}  // namespace

void markUnavailableControls(HeaderBar& bar) {
    const struct {
        void (HeaderBar::*signal)();
        const char* why;
    } requests[] = {
        {&HeaderBar::settingsRequested,
         QT_TRANSLATE_NOOP("tandra::HeaderBar", "Appearance settings are not available yet")},
    };
    for (const auto& request : requests) {
        bar.markRequestUnavailable(request.signal, text(request.why));
    }
}

}  // namespace tandra
