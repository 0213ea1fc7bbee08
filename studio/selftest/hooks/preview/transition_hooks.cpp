#include "selftest/hooks/preview/transition_hooks.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDebug>
#include <QDir>
#include <QLayout>
#include <QMouseEvent>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStringList>
#include <QTimer>
#include <QToolButton>

#include <memory>

#include "preview/transitions/transition_bar.h"
#include "preview/widget/preview_widget.h"
#include "selftest/harness/report.h"
#include "selftest/harness/routines.h"
#include "selftest/harness/steps.h"
#include "selftest/harness/switches.h"

namespace tandra::selftest {

namespace {

constexpr int kBarAfterMs = 900;
constexpr int kBarNoButton = 5;
constexpr int kBarFailed = 6;
constexpr int kPickerOpenAfterMs = 4000;
constexpr int kPickerPicturesAfterMs = 4650;
constexpr int kHoverAfterMs = 1200;
constexpr int kHoverNoList = 5;
constexpr int kHoverFailed = 7;
constexpr int kThumbnailsLimitMs = 8000;
constexpr int kThumbnailsSliceMs = 5;
constexpr int kSettleSpells = 40;
constexpr int kSettleSpellMs = 150;
constexpr int kSettleSliceMs = 20;
constexpr int kHoverWatchMs = 600;
constexpr int kHoverSliceMs = 30;

// The transitions bar's picker list opened, when the window has a bar.
void openTransitionPicker(QWidget* window) {
    if (auto* bar = window->findChild<TransitionBar*>()) {
        bar->transitionBox()->showPopup();
    }
}

int transitionBarCheck(QWidget* window, const QString& folder) {
    auto* bar = window->findChild<TransitionBar*>();
    auto* button = bar != nullptr ? bar->findChild<QToolButton*>(QStringLiteral("HidePreview")) : nullptr;
    if (button == nullptr) {
        qWarning().noquote() << "transition-bar: no bar or no Hide preview button";
        return kBarNoButton;
    }
    PreviewWidget::setPreviewHidden(false);
    bool pictures = savePicture(bar, folder + "/bar.png");
    const int natural = bar->width();
    QStringList measures;
    for (const int width : {620, 460}) {
        bar->resize(width, bar->height());
        const Qt::ToolButtonStyle style = button->toolButtonStyle();
        const int needed = bar->layout() != nullptr ? bar->layout()->minimumSize().width() : 0;
        pictures = savePicture(bar, folder + QStringLiteral("/bar-%1.png").arg(width)) && width >= needed && pictures;
        measures << QStringLiteral("%1px:%2%3")
                        .arg(width)
                        .arg(width < needed ? QStringLiteral("OVERFLOWS") : QStringLiteral("fits"))
                        .arg(style == Qt::ToolButtonIconOnly ? QStringLiteral(",icon-only") : QString());
    }
    bar->resize(natural, bar->height());
    const Qt::ToolButtonStyle naturalStyle = button->toolButtonStyle();
    button->click();
    const bool buttonToSetting = PreviewWidget::previewHidden();
    const bool hiddenPicture = savePicture(bar, folder + "/bar-hidden.png");
    PreviewWidget::setPreviewHidden(false);
    const bool unhideToButton = !button->isChecked();
    PreviewWidget::setPreviewHidden(true);
    const bool settingToButton = button->isChecked();
    PreviewWidget::setPreviewHidden(false);
    const bool passed = buttonToSetting && unhideToButton && settingToButton && !button->isChecked() &&
                        naturalStyle == Qt::ToolButtonTextBesideIcon && pictures && hiddenPicture;
    qInfo().noquote() << "transition-bar:" << (passed ? "ok" : "FAIL") << "natural" << natural << measures.join(' ')
                      << "| button→setting" << (buttonToSetting ? 1 : 0) << "| unhide→button"
                      << (unhideToButton ? 1 : 0) << "| setting→button" << (settingToButton ? 1 : 0);
    return passed ? 0 : kBarFailed;
}

int transitionPickerPictures(QWidget* window, const QStringList& arguments, const QString& path) {
    auto* bar = window->findChild<TransitionBar*>();
    QAbstractItemView* view = bar != nullptr ? bar->transitionBox()->view() : nullptr;
    QWidget* list = view != nullptr ? view->window() : nullptr;
    if (view != nullptr && hasSwitch(arguments, QStringLiteral("--picker-end"))) {
        view->scrollToBottom();
        QCoreApplication::processEvents();
    }
    QString second = path;
    second.replace(QRegularExpression(QStringLiteral("\\.png$")), QStringLiteral("-window.png"));
    const bool written =
        list != nullptr && list->isVisible() && savePicture(list, path) && savePicture(window, second);
    return written ? 0 : 3;
}

bool hasThumbnail(const QAbstractItemModel* model, int row) {
    return model->index(row, 0).data(TransitionBar::ThumbRole).toBool();
}

void hoverAt(QWidget* viewport, QPoint at) {
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(viewport->mapToGlobal(at)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &move);
}

int transitionHoverCheck(QWidget* window, const QString& folder) {
    QDir().mkpath(folder);
    auto* bar = window->findChild<TransitionBar*>();
    if (bar == nullptr) {
        qWarning().noquote() << "transition-hover: FAIL no TransitionBar";
        return kHoverNoList;
    }
    QComboBox* picker = bar->transitionBox();
    picker->showPopup();
    QAbstractItemView* view = picker->view();
    if (view == nullptr) {
        qWarning().noquote() << "transition-hover: FAIL no popup view";
        return kHoverNoList;
    }
    QAbstractItemModel* model = view->model();
    const bool pictures = waitForCondition(
        [model] {
            for (int row = 0; row < model->rowCount(); ++row) {
                if (hasThumbnail(model, row)) {
                    return true;
                }
            }
            return false;
        },
        kThumbnailsLimitMs, kThumbnailsSliceMs);

    auto changes = std::make_shared<int>(0);
    QMetaObject::Connection counting =
        QObject::connect(model, &QAbstractItemModel::dataChanged, qApp, [changes] { ++*changes; });
    bool settled = false;
    for (int spell = 0; spell < kSettleSpells && !settled; ++spell) {
        *changes = 0;
        pauseInSlices(kSettleSpellMs, kSettleSliceMs);
        settled = *changes == 0;
    }
    QObject::disconnect(counting);

    int row = 0;
    for (int candidate = 0; candidate < model->rowCount(); ++candidate) {
        if (hasThumbnail(model, candidate)) {
            row = candidate;
            break;
        }
    }
    const QModelIndex chosen = model->index(row, 0);
    const QRect before = view->visualRect(chosen);
    const QPoint at = before.center();
    hoverAt(view->viewport(), at);
    QCoreApplication::processEvents();
    const QModelIndex hovered = view->indexAt(at);
    QWidget* list = view->window();
    bool shots = savePicture(list, folder + "/before.png");

    auto animating = std::make_shared<int>(0);
    QMetaObject::Connection watching =
        QObject::connect(model, &QAbstractItemModel::dataChanged, qApp, [animating] { ++*animating; });
    bool stayed = true;
    pauseInSlices(kHoverWatchMs, kHoverSliceMs, [&] { stayed = stayed && view->indexAt(at) == hovered; });
    QObject::disconnect(watching);
    shots = savePicture(list, folder + "/after.png") && shots;
    const QRect after = view->visualRect(chosen);
    picker->hidePopup();

    const bool rowStayed = hovered.isValid() && hovered.row() == row;
    const bool stable = after == before;
    qInfo().noquote() << "transition-hover: pictures" << trueOrFalse(pictures) << "| thumbnails settled" << trueOrFalse(settled)
                      << "| hovered row stayed" << trueOrFalse(rowStayed) << "| row didn't move under the mouse"
                      << trueOrFalse(stayed) << "| cell geometry stable" << trueOrFalse(stable)
                      << "| model dataChanged while animating" << *animating << "| shots" << trueOrFalse(shots);
    const bool passed = pictures && settled && rowStayed && stayed && stable && *animating == 0 && shots;
    qInfo().noquote() << (passed ? "transition-hover: ok" : "transition-hover: FAIL");
    return passed ? 0 : kHoverFailed;
}

}  // namespace

std::vector<HookRow> transitionHooks() {
    HookRow bar;
    bar.name = QStringLiteral("--transition-bar");
    bar.value = ValueKind::Path;
    bar.exitCodes = {0, kBarNoButton, kBarFailed};
    bar.arm = [](HookFrame& frame, const QString& folder) {
        QDir().mkpath(folder);
        QWidget* window = frame.window;
        QTimer::singleShot(kBarAfterMs, frame.app, [window, folder] { endRun(transitionBarCheck(window, folder)); });
    };

    HookRow picker;
    picker.name = QStringLiteral("--transition-picker");
    picker.value = ValueKind::Flag;
    picker.run = RunKind::Picture;
    picker.exitCodes = {0, 3};
    picker.arm = [](HookFrame& frame, const QString&) {
        QWidget* window = frame.window;
        const QStringList arguments = frame.arguments;
        const QString path = frame.picturePath;
        window->show();
        QTimer::singleShot(kPickerOpenAfterMs, window, [window] { openTransitionPicker(window); });
        QTimer::singleShot(switchNumber(arguments, QStringLiteral("--picker-wait")) + kPickerPicturesAfterMs, window,
                           [window, arguments, path] { endRun(transitionPickerPictures(window, arguments, path)); });
    };

    HookRow hover;
    hover.name = QStringLiteral("--transition-hover-check");
    hover.value = ValueKind::Path;
    hover.exitCodes = {0, kHoverNoList, kHoverFailed};
    hover.arm = [](HookFrame& frame, const QString& folder) {
        QWidget* window = frame.window;
        QTimer::singleShot(kHoverAfterMs, frame.app, [window, folder] { endRun(transitionHoverCheck(window, folder)); });
    };
    return {bar, picker, hover};
}

}  // namespace tandra::selftest
