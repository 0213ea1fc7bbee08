#include "diagnostics/quit_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <QString>

#include <array>
#include <atomic>
#include <cerrno>

namespace tandra::shutdown {
namespace {

constexpr std::array<int, 2> kQuitSignals{SIGTERM, SIGHUP};

// The pipe's end the handler writes to; -1 while no object takes the signals.
std::atomic<int> signalPipe{-1};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads it");

// The handlers the signals had before, given back at the end.
std::array<struct sigaction, kQuitSignals.size()>& previousActions() {
    static std::array<struct sigaction, kQuitSignals.size()> actions{};
    return actions;
}

// Only what is safe in a signal handler: one write, errno left as it was. A full pipe drops the
// byte; the ones already in it ask the same.
void onQuitSignal(int signal) {
    const int saved = errno;
    const int fd = signalPipe.load();
    if (fd >= 0) {
        const auto byte = static_cast<unsigned char>(signal);
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = saved;
}

}  // namespace

QString signalName(int signal) {
    switch (signal) {
        case SIGTERM:
            return QStringLiteral("SIGTERM");
        case SIGHUP:
            return QStringLiteral("SIGHUP");
        default:
            return QStringLiteral("signal %1").arg(signal);
    }
}

QuitSignals::QuitSignals(std::function<void(int signal)> asked, QObject* parent)
    : QObject(parent), asked_(std::move(asked)) {
    if (signalPipe.load() >= 0 || ::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
        pipe_[0] = pipe_[1] = -1;
        return;
    }
    notifier_ = std::make_unique<QSocketNotifier>(pipe_[0], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &QuitSignals::readSignals);
    signalPipe.store(pipe_[1]);
    for (size_t i = 0; i < kQuitSignals.size(); ++i) {
        struct sigaction action {};
        action.sa_handler = onQuitSignal;
        sigemptyset(&action.sa_mask);
        // The process's other calls go on where the signal found them.
        action.sa_flags = SA_RESTART;
        ::sigaction(kQuitSignals[i], &action, &previousActions()[i]);
    }
    taken_ = true;
}

QuitSignals::~QuitSignals() {
    if (taken_) {
        for (size_t i = 0; i < kQuitSignals.size(); ++i) {
            ::sigaction(kQuitSignals[i], &previousActions()[i], nullptr);
        }
        signalPipe.store(-1);
    }
    notifier_.reset();
    for (const int fd : pipe_) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

void QuitSignals::readSignals() {
    std::array<unsigned char, 64> bytes{};
    ssize_t got = 0;
    while ((got = ::read(pipe_[0], bytes.data(), bytes.size())) > 0 ||
           (got < 0 && errno == EINTR)) {
        for (ssize_t i = 0; i < got; ++i) {
            if (asked_) {
                asked_(bytes[static_cast<size_t>(i)]);
            }
        }
    }
}

}  // namespace tandra::shutdown
