#include "selftest/hooks/inspector/apply_gradient_hook.h"

#include <QApplication>
#include <QDebug>
#include <QEnterEvent>
#include <QJsonArray>
#include <QJsonObject>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QPointingDevice>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>

#include <memory>

#include "core/core_client.h"
#include "looks/gradient_library_dialog.h"
#include "selftest/harness/collection_readers.h"
#include "selftest/harness/steps.h"
#include "selftest/harness/switches.h"
#include "widgets/color_swatch.h"
#include "window/main_window.h"

namespace tandra::selftest {
namespace {

struct GradientRun {
    QApplication* app = nullptr;
    QPointer<QWidget> window;
    QPointer<MainWindow> main;
    CoreClient* client = nullptr;
    QString gradient;
    QString picture;
    bool removeColour = false;
    int swatchIndex = 0;
};

QString gradientPicturePath(const QString& path, const QString& ending) {
    QString changed = path;
    changed.replace(QRegularExpression(QStringLiteral("\\.png$")), ending);
    return changed;
}

int borderColours(const GradientRun& run) {
    const QString selected = run.main ? run.main->selectedItem() : QString();
    const QJsonObject item = itemById(run.client->readers(), selected);
    if (selected.isEmpty() || item.isEmpty()) {
        return -1;
    }
    return int(item.value("look").toObject().value("border").toObject().value("colors").toArray().size());
}

void sendSwatchMouse(QWidget* widget, QEvent::Type type, QPointF at, Qt::MouseButton changing, Qt::MouseButtons held) {
    QMouseEvent event(type, at, widget->mapToGlobal(at), changing, held, Qt::NoModifier, QPointingDevice::primaryPointingDevice());
    QCoreApplication::sendEvent(widget, &event);
}

void removeColour(const std::shared_ptr<GradientRun>& run) {
    const QList<ColorSwatch*> swatches = run->window->findChildren<ColorSwatch*>();
    if (run->swatchIndex < 0 || run->swatchIndex >= swatches.size()) {
        qInfo().noquote() << "remove-color: no swatch" << run->swatchIndex;
        endRun(6);
        return;
    }
    ColorSwatch* swatch = swatches.at(run->swatchIndex);
    const QPointF corner(swatch->width() - 7, 7);
    QEnterEvent enter(corner, corner, swatch->mapToGlobal(corner), QPointingDevice::primaryPointingDevice());
    QCoreApplication::sendEvent(swatch, &enter);
    sendSwatchMouse(swatch, QEvent::MouseMove, corner, Qt::NoButton, Qt::NoButton);
    if (swatch->parentWidget() != nullptr) {
        savePicture(swatch->parentWidget(), gradientPicturePath(run->picture, QStringLiteral("-hover.png")));
    }
    sendSwatchMouse(swatch, QEvent::MouseButtonRelease, corner, Qt::LeftButton, Qt::NoButton);
    QTimer::singleShot(600, run->app, [run] {
        qInfo().noquote() << "remove-color: border colors" << borderColours(*run);
        endRun(0);
    });
}

void checkApplied(const std::shared_ptr<GradientRun>& run) {
    if (!run->window) {
        endRun(3);
        return;
    }
    qInfo().noquote() << "apply-gradient: border colors" << borderColours(*run);
    if (!savePicture(run->window, gradientPicturePath(run->picture, QStringLiteral("-after.png")))) {
        endRun(3);
        return;
    }
    if (!run->removeColour) {
        endRun(0);
        return;
    }
    removeColour(run);
}

void chooseGradient(const std::shared_ptr<GradientRun>& run) {
    auto* dialog = qobject_cast<GradientLibraryDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) {
        qInfo().noquote() << "apply-gradient: no library";
        endRun(5);
        return;
    }
    savePicture(dialog, run->picture);
    for (QListWidget* list : dialog->findChildren<QListWidget*>()) {
        for (int row = 0; row < list->count(); ++row) {
            if (list->item(row)->data(Qt::UserRole).toString() == run->gradient) {
                list->setCurrentRow(row);
            }
        }
    }
    const QString apply = QCoreApplication::translate("tandra::LookLibraryDialog", "Apply");
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->text() == apply) {
            button->click();
        }
    }
    QTimer::singleShot(1500, run->app, [run] { checkApplied(run); });
}

void openLibrary(const std::shared_ptr<GradientRun>& run) {
    if (!run->window) {
        return;
    }
    QTimer::singleShot(600, run->app, [run] { chooseGradient(run); });
    const QString tip = QCoreApplication::translate("tandra::FillEditor", "Gradient library");
    for (QToolButton* button : run->window->findChildren<QToolButton*>()) {
        if (button->toolTip() == tip) {
            button->click();
            return;
        }
    }
}

}  // namespace

HookRow applyGradientHook() {
    HookRow row;
    row.name = QStringLiteral("--apply-gradient");
    row.value = ValueKind::Text;
    row.run = RunKind::Picture;
    row.exitCodes = {0, 3, 5, 6};
    row.arm = [](HookFrame& frame, const QString& gradient) {
        auto run = std::make_shared<GradientRun>();
        run->app = frame.app;
        run->window = frame.window;
        run->main = frame.main;
        run->client = frame.client;
        run->gradient = gradient;
        run->picture = frame.picturePath;
        run->removeColour = hasSwitch(frame.arguments, QStringLiteral("--remove-color"));
        run->swatchIndex = switchNumber(frame.arguments, QStringLiteral("--remove-color"));
        const QString layer = switchValue(frame.arguments, QStringLiteral("--select"));
        frame.window->show();
        QTimer::singleShot(2500, frame.window, [run, layer] {
            if (!layer.isEmpty() && run->main) {
                run->main->selectLayerNamed(layer);
            }
            QTimer::singleShot(300, run->window, [run] { openLibrary(run); });
        });
    };
    return row;
}

}  // namespace tandra::selftest
