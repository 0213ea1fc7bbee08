#include "selftest/hooks/mixer/mixer_wheel_check.h"

#include <QApplication>
#include <QComboBox>
#include <QDebug>
#include <QDialog>
#include <QDir>
#include <QPointer>
#include <QPointingDevice>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSlider>
#include <QThread>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include <memory>

#include "core/core_client.h"
#include "mixer/mixer_panel.h"
#include "selftest/harness/steps.h"
#include "selftest/hooks/mixer/check_sources.h"

namespace tandra::selftest {
namespace {

struct WheelRun {
    CoreClient* client = nullptr;
    QPointer<QWidget> window;
    QPointer<MixerPanel> mixer;
    QString folder;
    QStringList failures;
};

void wheelAt(QWidget* widget, int delta) {
    const QPointF centre(widget->width() / 2.0, widget->height() / 2.0);
    QWheelEvent wheel(centre, widget->mapToGlobal(centre), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false, Qt::MouseEventNotSynthesized, QPointingDevice::primaryPointingDevice());
    QCoreApplication::sendEvent(widget, &wheel);
    QApplication::processEvents();
}

void dropFocus() {
    if (QWidget* focused = QApplication::focusWidget()) {
        focused->clearFocus();
    }
}

int wheelOverDropdowns(QWidget* container, QScrollArea* area, QStringList& failures, const QString& label) {
    dropFocus();
    QList<QPointer<QComboBox>> boxes;
    for (QComboBox* box : container->findChildren<QComboBox*>()) {
        boxes << box;
    }
    int tried = 0;
    for (const QPointer<QComboBox>& box : boxes) {
        if (!box || !box->isVisibleTo(container) || !box->isEnabled()) {
            continue;
        }
        if (area != nullptr && area->widget() != nullptr && area->widget()->isAncestorOf(box)) {
            area->ensureWidgetVisible(box, 50, 50);
        }
        QApplication::processEvents();
        const int before = box->currentIndex();
        for (const int delta : {-120, -120, 120}) {
            if (!box) {
                break;
            }
            wheelAt(box, delta);
        }
        ++tried;
        if (!box) {
            failures << label + QStringLiteral(": the wheel over a dropdown changed a setting (the rows were made again)");
            return tried;
        }
        if (box->currentIndex() != before) {
            failures << QStringLiteral("%1: the wheel changed a dropdown (%2 → %3, \"%4\")")
                            .arg(label)
                            .arg(before)
                            .arg(box->currentIndex())
                            .arg(box->currentText());
        }
        if (box->hasFocus()) {
            failures << label + QStringLiteral(": the wheel focused a dropdown");
        }
    }
    return tried;
}

QJsonObject collectionNow(const CoreClient& client) {
    return client.readers().collection();
}

template <typename Widget>
Widget* firstUsableIn(QWidget* content) {
    for (Widget* widget : content->findChildren<Widget*>()) {
        if (widget->isVisibleTo(content) && widget->isEnabled()) {
            return widget;
        }
    }
    return nullptr;
}

void wheelVerdict(WheelRun& run) {
    if (run.failures.isEmpty()) {
        qInfo().noquote() << "mixer-wheel: ok";
        endRun(0);
        return;
    }
    qInfo().noquote() << QStringLiteral("mixer-wheel: FAIL\n  ") + run.failures.join(QStringLiteral("\n  "));
    endRun(11);
}

void secondHalf(const std::shared_ptr<WheelRun>& run) {
    auto* dialog = run->window ? run->window->findChild<QDialog*>(QStringLiteral("QuilletMix")) : nullptr;
    if (dialog == nullptr) {
        run->failures << QStringLiteral("What viewers can mix didn't open");
        wheelVerdict(*run);
        return;
    }
    const QJsonObject before = collectionNow(*run->client);
    auto* area = dialog->findChild<QScrollArea*>();
    const int tried = area != nullptr && area->widget() != nullptr
                          ? wheelOverDropdowns(area->widget(), area, run->failures, QStringLiteral("What viewers can mix list"))
                          : 0;
    if (tried < 6) {
        run->failures << QStringLiteral("What viewers can mix list: only %1 dropdowns to try the wheel on").arg(tried);
    }
    wheelOverDropdowns(dialog, nullptr, run->failures, QStringLiteral("What viewers can mix"));
    if (collectionNow(*run->client) != before) {
        run->failures << QStringLiteral("What viewers can mix: the wheel changed the collection");
    }
    savePicture(dialog, QDir(run->folder).filePath(QStringLiteral("viewer-mix.png")));
    wheelVerdict(*run);
}

void firstHalf(const std::shared_ptr<WheelRun>& run, QApplication* app) {
    QStringList& failures = run->failures;
    QScrollArea* area = run->mixer ? run->mixer->findChild<QScrollArea*>() : nullptr;
    if (area == nullptr || area->widget() == nullptr) {
        qInfo().noquote() << "mixer-wheel: FAIL\n  no mixer scroll area";
        endRun(11);
        return;
    }
    const QJsonObject before = collectionNow(*run->client);
    const int tried = wheelOverDropdowns(area->widget(), area, failures, QStringLiteral("mixer rows"));
    if (tried < 6) {
        failures << QStringLiteral("mixer rows: only %1 dropdowns to try the wheel on").arg(tried);
    }
    int header = 0;
    for (const QComboBox* box : run->mixer->findChildren<QComboBox*>()) {
        header += !area->isAncestorOf(box) && box->isVisibleTo(run->mixer) ? 1 : 0;
    }
    if (header == 0) {
        failures << QStringLiteral("mixer header: no dropdown to try the wheel on");
    }
    wheelOverDropdowns(run->mixer, nullptr, failures, QStringLiteral("mixer"));
    if (collectionNow(*run->client) != before) {
        failures << QStringLiteral("mixer: the wheel changed the collection");
    }
    QScrollBar* bar = area->verticalScrollBar();
    if (bar->maximum() < 1) {
        failures << QStringLiteral("mixer: not tall enough to scroll (a dozen rows)");
    }
    QPointer<QComboBox> dropdown = firstUsableIn<QComboBox>(area->widget());
    if (dropdown && bar->maximum() > 0) {
        bar->setValue(0);
        area->ensureWidgetVisible(dropdown, 50, 50);
        const int from = bar->value();
        wheelAt(dropdown, -120);
        if (bar->value() <= from) {
            failures << QStringLiteral("mixer: the wheel over a dropdown didn't scroll (%1 → %2)").arg(from).arg(bar->value());
        }
    }
    QSlider* fader = firstUsableIn<QSlider>(area->widget());
    if (fader == nullptr) {
        failures << QStringLiteral("mixer: no fader to try the wheel on");
    } else {
        dropFocus();
        area->ensureWidgetVisible(fader, 50, 50);
        const int from = fader->value();
        wheelAt(fader, -120);
        if (fader->value() >= from) {
            failures << QStringLiteral("mixer: the wheel no longer moves a fader (%1 → %2)").arg(from).arg(fader->value());
        }
    }
    if (dropdown) {
        area->ensureWidgetVisible(dropdown, 50, 50);
        QWidget* top = dropdown->window();
        top->activateWindow();
        if (QWindow* handle = top->windowHandle()) {
            handle->requestActivate();
        }
        for (int i = 0; i < 20 && QApplication::activeWindow() != top; ++i) {
            QApplication::processEvents();
            QThread::msleep(10);
        }
        dropdown->setFocus(Qt::MouseFocusReason);
        if (dropdown->hasFocus()) {
            const QJsonObject focused = collectionNow(*run->client);
            wheelAt(dropdown, dropdown->currentIndex() + 1 < dropdown->count() ? -120 : 120);
            QApplication::processEvents();
            if (collectionNow(*run->client) == focused) {
                failures << QStringLiteral("mixer: a focused dropdown didn't take the wheel");
            }
            if (dropdown) {
                dropdown->clearFocus();
            }
        } else {
            QWidget* focus = QApplication::focusWidget();
            failures << QStringLiteral("mixer: couldn't focus a dropdown (active %1, focus on %2)")
                            .arg(QApplication::activeWindow() == top ? QStringLiteral("true") : QStringLiteral("false"))
                            .arg(focus != nullptr ? QString::fromLatin1(focus->metaObject()->className()) : QStringLiteral("-"));
        }
    }
    savePicture(run->window, QDir(run->folder).filePath(QStringLiteral("mixer.png")));
    if (run->mixer) {
        emit run->mixer->openViewerMix();
    }
    QTimer::singleShot(1000, app, [run] { secondHalf(run); });
}

}  // namespace

HookRow mixerWheelHook() {
    HookRow row;
    row.name = QStringLiteral("--mixer-wheel");
    row.value = ValueKind::Path;
    row.run = RunKind::Normal;
    row.editsCollection = true;
    row.exitCodes = {0, 11};
    row.arm = [](HookFrame& frame, const QString& folder) {
        QDir().mkpath(folder);
        QSettings settings;
        settings.setValue(QStringLiteral("mixer/view"), QStringLiteral("rows"));
        settings.setValue(QStringLiteral("mixer/show"), QStringLiteral("all"));
        for (int i = 1; i <= 12; ++i) {
            addCheckSource(*frame.client, "tandra.media", QStringLiteral("Clip %1").arg(i), {});
        }
        auto run = std::make_shared<WheelRun>();
        run->client = frame.client;
        run->window = frame.window;
        run->folder = folder;
        run->mixer = frame.window->findChild<MixerPanel*>();
        if (!run->mixer) {
            QTimer::singleShot(0, frame.app, [] { endRun(11); });
            return;
        }
        run->mixer->refresh();
        frame.window->show();
        frame.window->activateWindow();
        raisePanel(frame, QStringLiteral("tandra.mixer"));
        QTimer::singleShot(1500, frame.app, [run, app = frame.app] { firstHalf(run, app); });
    };
    return row;
}

}  // namespace tandra::selftest
