#include "theme/engine/theme_file_writer.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QTimer>

namespace tandra {
namespace {

Q_LOGGING_CATEGORY(themeLog, "tandra.theme")

class EventLoopTimer : public WriterTimer {
public:
    EventLoopTimer() {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (fired)
                fired();
        });
    }
    void start(int milliseconds) override { timer_.start(milliseconds); }
    void stop() override { timer_.stop(); }

private:
    QTimer timer_;
};

}  // namespace

ThemeFileWriter::ThemeFileWriter(QObject* parent, std::unique_ptr<WriterTimer> timer)
    : QObject(parent), timer_(timer ? std::move(timer) : std::make_unique<EventLoopTimer>()) {
    timer_->fired = [this] { flush(); };
}

ThemeFileWriter::~ThemeFileWriter() {
    timer_->stop();
    timer_->fired = nullptr;
}

void ThemeFileWriter::schedule(const QByteArray& bytes) {
    pending_ = bytes.isNull() ? QByteArray("") : bytes;
    timer_->start(kPauseMs);
}

void ThemeFileWriter::discard() {
    timer_->stop();
    pending_ = QByteArray();
}

bool ThemeFileWriter::flush() {
    timer_->stop();
    if (pending_.isNull())
        return true;
    const QByteArray bytes = pending_;
    pending_ = QByteArray();
    {
        QFile current(path);
        if (current.open(QIODevice::ReadOnly) && current.readAll() == bytes) {
            lastWritten_ = bytes;
            return true;
        }
    }
    QSaveFile file(path);
    const bool saved = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() &&
                       file.commit();
    const QString nativePath = QDir::toNativeSeparators(path);
    if (saved) {
        lastWritten_ = bytes;
        qCInfo(themeLog).noquote() << "theme: saved" << nativePath
                                   << QStringLiteral("(%1 bytes)").arg(bytes.size());
        emit written(path);
        return true;
    }
    const QString reason = file.errorString();
    qCWarning(themeLog).noquote() << "theme: couldn't save" << nativePath << "-" << reason;
    pending_ = bytes;
    emit failed(tr("Couldn't save %1: %2").arg(nativePath, reason));
    return false;
}

}  // namespace tandra
