#include "window/studio_status_bar.h"

#include <QApplication>
#include <QLabel>
#include <QSettings>

#include "preview/presentation/present_policy.h"
#include "theme/plain_tooltip.h"

namespace tandra {

StudioStatusBar::StudioStatusBar(QWidget* parent) : QStatusBar(parent) {
    setObjectName(QStringLiteral("StudioStatusBar"));
    setSizeGripEnabled(false);
    noteLabel_ = new QLabel(this);
    noteLabel_->setObjectName(QStringLiteral("Muted"));
    // The note quotes the graphics card's and the system's own words: never rich text.
    noteLabel_->setTextFormat(Qt::PlainText);
    noteLabel_->setContentsMargins(8, 0, 8, 0);
    addPermanentWidget(noteLabel_, 0);
    updateNote();
    connect(present::Signals::instance(), &present::Signals::noteChanged, this,
            &StudioStatusBar::updateNote);
}

void StudioStatusBar::updateNote() {
    const QString title = presentPolicy::noteTitle();
    noteLabel_->setText(title);
    noteLabel_->setToolTip(plainToolTip(presentPolicy::noteText()));
    noteLabel_->setVisible(!title.isEmpty());
}

bool StudioStatusBar::statusBarShown() {
    return QSettings().value("window/statusBar", true).toBool();
}

void StudioStatusBar::setStatusBarShown(bool shown) {
    QSettings().setValue("window/statusBar", shown);
    for (QWidget* top : QApplication::topLevelWidgets()) {
        for (StudioStatusBar* bar : top->findChildren<StudioStatusBar*>()) {
            bar->setVisible(shown);
        }
    }
}

}  // namespace tandra
