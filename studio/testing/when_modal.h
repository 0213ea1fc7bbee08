#pragma once
// Acts on the next modal dialog once its own event loop runs: the way a test answers a dialog
// that the code under test opens with exec().

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>

namespace tandra::testing_support {

inline void whenModal(std::function<void(QDialog*)> act) {
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, act = std::move(act)] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            act(dialog);
        }
    });
    poll->start();
}

}  // namespace tandra::testing_support
