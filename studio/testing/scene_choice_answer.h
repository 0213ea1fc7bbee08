#pragma once
// Answers the add-to-scenes question ("This scene", "All scenes", "Choose scenes…", or "Cancel")
// whenever it is asked while the answer lives: for tests of the panels' add paths, where every add in a
// collection of two scenes asks it. The answer made last wins while it lives.

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QList>
#include <QPushButton>
#include <QTimer>

namespace tandra::testing_support {

class SceneChoiceAnswer {
  public:
    explicit SceneChoiceAnswer(QString mode) : mode_(std::move(mode)) {
        answers().append(this);
        poll_.setInterval(10);
        QObject::connect(&poll_, &QTimer::timeout, [this] { answer(); });
        poll_.start();
    }
    ~SceneChoiceAnswer() { answers().removeAll(this); }
    SceneChoiceAnswer(const SceneChoiceAnswer&) = delete;
    SceneChoiceAnswer& operator=(const SceneChoiceAnswer&) = delete;

    // How many times it answered.
    int asked() const { return asked_; }

  private:
    static QList<SceneChoiceAnswer*>& answers() {
        static QList<SceneChoiceAnswer*> all;
        return all;
    }

    void answer() {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (answers().last() != this || !dialog ||
            dialog->objectName() != QLatin1String("AddToScenesDialog") || !dialog->isVisible()) {
            return;
        }
        for (QAbstractButton* mode : dialog->findChildren<QAbstractButton*>()) {
            if (mode->text() == mode_) {
                mode->click();
            }
        }
        // "Cancel" as the answer closes it.
        if (!dialog->isVisible()) {
            ++asked_;
            return;
        }
        if (auto* primary = dialog->findChild<QPushButton*>(QStringLiteral("Primary"))) {
            ++asked_;
            primary->click();
        }
    }

    QString mode_;
    QTimer poll_;
    int asked_ = 0;
};

}  // namespace tandra::testing_support
