#include "settings/dialog_fit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace tandra {
namespace {

class ContentsFit : public QObject {
  public:
    ContentsFit(QWidget* dialog, int floorWidth) : QObject(dialog), dialog_(dialog), floor_(floorWidth) {
        dialog->setMinimumWidth(floorWidth);
        dialog->installEventFilter(this);
        fit();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == dialog_) {
            switch (event->type()) {
                case QEvent::LayoutRequest:
                case QEvent::FontChange:
                case QEvent::StyleChange:
                case QEvent::Show:
                case QEvent::Resize:
                    fit();
                    break;
                default:
                    break;
            }
        }
        return false;
    }

  private:
    void fit() {
        QLayout* layout = dialog_->layout();
        if (layout == nullptr || fitting_) {
            return;
        }
        fitting_ = true;
        layout->activate();
        const int width = std::max(floor_, layout->totalMinimumSize().width());
        if (dialog_->minimumWidth() != width) {
            dialog_->setMinimumWidth(width);
        }
        const int shown = std::max(dialog_->width(), width);
        int height = std::max(layout->hasHeightForWidth() ? layout->totalHeightForWidth(shown)
                                                           : layout->totalSizeHint().height(),
                              layout->totalMinimumSize().height());
        // Never taller than the screen it is on: a scroll area inside takes the rest.
        const QScreen* screen = dialog_->screen() != nullptr ? dialog_->screen()
                                                             : QGuiApplication::primaryScreen();
        if (screen != nullptr) {
            height = std::min(height, screen->availableGeometry().height());
        }
        if (dialog_->minimumHeight() != height) {
            dialog_->setMinimumHeight(height);
        }
        if (dialog_->height() < height || dialog_->width() < width) {
            dialog_->resize(std::max(dialog_->width(), width), std::max(dialog_->height(), height));
        }
        fitting_ = false;
    }

    QWidget* dialog_;
    int floor_;
    bool fitting_ = false;
};

}  // namespace

void keepFittingContents(QWidget* dialog, int floorWidth) {
    if (dialog != nullptr) {
        new ContentsFit(dialog, floorWidth);
    }
}

}  // namespace tandra
