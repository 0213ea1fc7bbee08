#include "chat/selftest/self_check_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QThread>
#include <QUrl>

namespace tandra::chat::selfcheck {

void pumpFor(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(4);
    }
}

QString allowedAddress(const ChatCoreEntries& core, const QString& path) {
    const QString address = QUrl::fromLocalFile(path).toString();
    if (core.imageAllowFile != nullptr) {
        core.imageAllowFile(address.toUtf8().constData());
    }
    return address;
}

QString writeFlatPicture(const ChatCoreEntries& core, const QString& path, QSize size, const QColor& colour) {
    QImage picture(size, QImage::Format_ARGB32);
    picture.fill(colour);
    picture.save(path, "PNG");
    return allowedAddress(core, path);
}

}  // namespace tandra::chat::selfcheck
