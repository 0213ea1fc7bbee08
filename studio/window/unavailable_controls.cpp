#include "window/unavailable_controls.h"

#include <QCoreApplication>

#include <array>

#include "window/header_bar.h"

namespace tandra {
namespace {

QString text(const char* source) {
    return QCoreApplication::translate("tandra::HeaderBar", source);
}

}  // namespace

void markUnavailableControls(HeaderBar& bar) {
    struct Request {
        void (HeaderBar::*signal)();
        const char* why;
    };
    // Every settings entry has its owner now; one added before its owner gets its line here.
    constexpr std::array<Request, 0> requests{};
    for (const Request& request : requests) {
        bar.markRequestUnavailable(request.signal, text(request.why));
    }
}

}  // namespace tandra
