#include "window/silent_sound_watch.h"

#include <QCoreApplication>
#include <QTimer>

#include "window/notices/notice_center.h"

namespace tandra {
namespace {

constexpr int kLookMs = 1000;
constexpr int kToastMs = 15000;

}  // namespace

SilentSoundWatch::SilentSoundWatch(Hooks hooks, QObject* parent)
    : QObject(parent), hooks_(std::move(hooks)) {
    elapsed_.start();
    if (!hooks_.clock) {
        hooks_.clock = [this] { return elapsed_.elapsed(); };
    }
    timer_ = new QTimer(this);
    timer_->setInterval(kLookMs);
    connect(timer_, &QTimer::timeout, this, &SilentSoundWatch::check);
    timer_->start();
}

QString SilentSoundWatch::warningText(const silentsound::Verdict& verdict) {
    if (!verdict.silent) {
        return {};
    }
    return silentsound::message(verdict) + QLatin1Char('\n') + silentsound::hint();
}

void SilentSoundWatch::check() {
    const bool live = hooks_.live && hooks_.live();
    if (!live) {
        if (wasLive_) {
            hold_.reset();
        }
        wasLive_ = false;
        return;
    }
    wasLive_ = true;
    const silentsound::Verdict verdict = hooks_.verdict ? hooks_.verdict() : silentsound::Verdict{};
    if (!hold_.update(verdict.silent, hooks_.clock())) {
        return;
    }
    if (hooks_.toast) {
        hooks_.toast(warningText(verdict), kToastMs);
    }
    notices::Center::instance()->streamSilent(silentsound::message(verdict));
}

}  // namespace tandra
