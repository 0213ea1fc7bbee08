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

constexpr std::array<int, 3> kQuitSignals{SIGTERM, SIGINT, SIGHUP};

// The pipe's end the handler writes to; -1 until the first watch. One pipe serves the process
// and is never closed, so a handler still running on another thread as a watch ends never
// writes to a descriptor closed or given to another file meanwhile.
std::atomic<int> signalPipe{-1};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads it");
int readEnd = -1;
// Whether a watch has the signals now.
bool watchLives = false;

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
        case SIGINT:
            return QStringLiteral("SIGINT");
        case SIGHUP:
            return QStringLiteral("SIGHUP");
        default:
            return QStringLiteral("signal %1").arg(signal);
    }
}

QuitSignals::QuitSignals(std::function<void(int signal)> asked, QObject* parent)
    : QObject(parent), asked_(std::move(asked)) {
    if (watchLives) {
        return;
    }
    if (signalPipe.load() < 0) {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
            return;
        }
        readEnd = ends[0];
        signalPipe.store(ends[1]);
    }
    // What an earlier watch left unread was asked of it, not of this one.
    std::array<unsigned char, 64> stale{};
    while (::read(readEnd, stale.data(), stale.size()) > 0) {
    }
    notifier_ = std::make_unique<QSocketNotifier>(readEnd, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &QuitSignals::readSignals);
    for (size_t i = 0; i < kQuitSignals.size(); ++i) {
        struct sigaction action {};
        action.sa_handler = onQuitSignal;
        sigemptyset(&action.sa_mask);
        // The process's other calls go on where the signal found them.
        action.sa_flags = SA_RESTART;
        ::sigaction(kQuitSignals[i], &action, &previousActions()[i]);
    }
    watchLives = true;
    taken_ = true;
}

QuitSignals::~QuitSignals() {
    notifier_.reset();
    if (taken_) {
        for (size_t i = 0; i < kQuitSignals.size(); ++i) {
            ::sigaction(kQuitSignals[i], &previousActions()[i], nullptr);
        }
        watchLives = false;
    }
}

void QuitSignals::readSignals() {
    std::array<unsigned char, 64> bytes{};
    ssize_t got = 0;
    while ((got = ::read(readEnd, bytes.data(), bytes.size())) > 0 || (got < 0 && errno == EINTR)) {
        for (ssize_t i = 0; i < got; ++i) {
            if (asked_) {
                asked_(bytes[static_cast<size_t>(i)]);
            }
        }
    }
}

}  // namespace tandra::shutdown
