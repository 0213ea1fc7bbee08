#pragma once
// Answers the modal dialogs that the code under test opens with exec(): the way a test answers a
// dialog. An answer belongs to the test that asked for it: one that a test left unused stops at the
// next test's first look and answers nothing there.
//
// A modal dialog that stays up (its answer refused, or nobody answering it) fails the running test
// with the dialog's title and is closed, so that the test goes on to its end instead of waiting for
// CTest's limit. The test programs' main starts that watch; whenModal starts it too.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "testing/qt_eventually.h"

namespace tandra::testing_support {

// How long a modal dialog may be the active one before the test fails: far longer than a working
// dialog stays up on a loaded machine, so only a hang reaches it.
inline int dialogStayLimitMs = hangLimitMs;

namespace when_modal_detail {

inline const ::testing::TestInfo* runningTest() {
    return ::testing::UnitTest::GetInstance()->current_test_info();
}

// "\"Title\"" and, for a message box, its text: what names the dialog in a failure.
inline std::string dialogName(const QWidget* widget) {
    QString name = widget->windowTitle();
    if (name.isEmpty()) {
        name = widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                              : widget->objectName();
    }
    std::string text = "\"" + name.toStdString() + "\"";
    if (const auto* box = qobject_cast<const QMessageBox*>(widget)) {
        text += " (\"" + box->text().toStdString() + "\")";
    }
    return text;
}

// Closes a dialog that would not go: hidden, its exec() returns.
inline void closeStuck(QWidget* widget) {
    if (auto* dialog = qobject_cast<QDialog*>(widget)) {
        dialog->reject();
    }
    if (widget->isVisible()) {
        widget->hide();
    }
}

struct Watch {
    QPointer<QWidget> shown;
    const ::testing::TestInfo* test = nullptr;
    QElapsedTimer since;
};

}  // namespace when_modal_detail

// Starts the watch over the active modal dialog, once per program; needs the QApplication.
inline void watchModalDialogs() {
    static bool started = false;
    if (started || QCoreApplication::instance() == nullptr) {
        return;
    }
    started = true;
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(100);
    auto watch = std::make_shared<when_modal_detail::Watch>();
    QObject::connect(timer, &QTimer::timeout, [watch] {
        QWidget* modal = QApplication::activeModalWidget();
        const ::testing::TestInfo* test = when_modal_detail::runningTest();
        if (modal != watch->shown || test != watch->test) {
            watch->shown = modal;
            watch->test = test;
            watch->since.start();
            return;
        }
        if (modal == nullptr || test == nullptr || watch->since.elapsed() <= dialogStayLimitMs) {
            return;
        }
        ADD_FAILURE() << "The dialog " << when_modal_detail::dialogName(modal) << " stayed up for "
                      << watch->since.elapsed() / 1000 << " s: its answer was refused, or nobody "
                      << "answered it (whenModal); it is closed";
        watch->shown = nullptr;
        // Closed after the watch returns: what the close opens (a question, say) is watched too.
        QTimer::singleShot(0, modal, [stuck = QPointer<QWidget>(modal)] {
            if (stuck) {
                when_modal_detail::closeStuck(stuck);
            }
        });
    });
    timer->start();
}

namespace when_modal_detail {

struct Answers {
    std::function<void(QDialog*)> act;
    std::function<bool()> done;  // none: one answer
    const ::testing::TestInfo* test = nullptr;
    QPointer<QDialog> answered;  // up since its answer
};

inline void answerModals(std::shared_ptr<Answers> answers) {
    watchModalDialogs();
    answers->test = runningTest();
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, answers] {
        const auto stop = [poll] {
            poll->stop();
            poll->deleteLater();
        };
        if (runningTest() != answers->test) {
            stop();
            return;
        }
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // A dialog answered already is left to its answer (and to the watch) until it finishes.
        if (dialog == nullptr || dialog == answers->answered) {
            return;
        }
        if (answers->done && answers->done()) {
            stop();
            return;
        }
        answers->answered = dialog;
        QObject::connect(dialog, &QDialog::finished, poll, [answers, dialog] {
            if (answers->answered == dialog) {
                answers->answered = nullptr;
            }
        });
        if (!answers->done) {
            stop();
        }
        // Answered while the dialog's first events are handled, as the tests expect (a file
        // dialog takes a selected file then). A dialog the answer itself opens in a loop of its own
        // is not seen by this look: a whenModal given inside the answer takes it.
        answers->act(dialog);
    });
    poll->start();
}

}  // namespace when_modal_detail

// Answers each modal dialog that shows with `act` until `done()` holds (asked before each answer,
// so it may name what the test waits for); then, or once the test that asked has ended, it answers
// no more.
inline void whenModal(std::function<void(QDialog*)> act, std::function<bool()> done) {
    auto answers = std::make_shared<when_modal_detail::Answers>();
    answers->act = std::move(act);
    answers->done = std::move(done);
    when_modal_detail::answerModals(std::move(answers));
}

// Answers the next modal dialog with `act`.
inline void whenModal(std::function<void(QDialog*)> act) {
    auto answers = std::make_shared<when_modal_detail::Answers>();
    answers->act = std::move(act);
    when_modal_detail::answerModals(std::move(answers));
}

}  // namespace tandra::testing_support
