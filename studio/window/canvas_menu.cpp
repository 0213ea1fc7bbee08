#include "window/canvas_menu.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>

#include <cmath>

#include "core/core_client.h"
#include "core/frame_rate_text.h"
#include "settings/canvas_size_dialog.h"
#include "settings/frame_rate_dialog.h"
#include "window/header_bar.h"

namespace tandra {
namespace {

struct StandardRate {
    CanvasRate rate;
    const char* label;
};

constexpr StandardRate kStandardRates[] = {
    {{24, 1}, "24"}, {{25, 1}, "25"}, {{30000, 1001}, "29.97"}, {{30, 1}, "30"},
    {{48, 1}, "48"}, {{50, 1}, "50"}, {{60000, 1001}, "59.94"}, {{60, 1}, "60"},
};

QString rateText(const CanvasRate& rate) {
    return formatFrameRate(rate.num, rate.den);
}

QJsonObject canvasRecord(const CoreClient& core, bool vertical) {
    return vertical ? core.readers().activeVerticalCanvas() : core.readers().mainCanvas();
}

// The canvas as it is now: one replaced or switched off since the menu was built reads as none.
QJsonObject canvasStill(const CoreClient& core, bool vertical, const QString& id) {
    QJsonObject now = canvasRecord(core, vertical);
    return now.value("id").toString() == id ? now : QJsonObject();
}

QString sizeLabel(bool vertical, QSize size) {
    const QString pattern =
        vertical ? HeaderBar::tr("Vertical canvas %1 × %2") : HeaderBar::tr("Canvas %1 × %2");
    return pattern.arg(size.width()).arg(size.height());
}

QJsonArray rateCommand(const QJsonValue& canvasId, const CanvasRate& rate) {
    return QJsonArray{QJsonObject{{"cmd", "set_canvas_fps"},
                                  {"canvas", canvasId},
                                  {"fps", QJsonObject{{"num", rate.num}, {"den", rate.den}}}}};
}

// Sends the vertical canvas's new rate, unless that canvas was switched off or replaced meanwhile.
void sendVerticalRate(CoreClient& core, const QString& id, const CanvasRate& rate) {
    if (core.readers().activeVerticalCanvas().value("id").toString() != id) {
        return;
    }
    core.transact(HeaderBar::tr("Vertical frame rate %1 fps").arg(rateText(rate)),
                  rateCommand(id, rate));
}

void addOutputsBusyNote(QMenu* menu) {
    menu->addSeparator();
    menu->addAction(HeaderBar::tr("Changes once the stream, recording, replay buffer and virtual "
                                  "camera have stopped"))
        ->setEnabled(false);
}

}  // namespace

QSize canvasSize(const QJsonObject& canvas) {
    const QJsonArray resolution = canvas.value("resolution").toArray();
    return {resolution.at(0).toInt(0), resolution.at(1).toInt(0)};
}

CanvasRate canvasFrameRate(const QJsonObject& canvas) {
    const QJsonObject fps = canvas.value("fps").toObject();
    CanvasRate rate{fps.value("num").toInt(60), fps.value("den").toInt(1)};
    if (rate.den < 2) {
        rate.den = 1;
    }
    return rate;
}

bool applyCanvasResolution(CoreClient& core, QWidget* parent, const QJsonObject& canvas, QSize size,
                           const QString& label) {
    const QSize old = canvasSize(canvas);
    if (canvas.isEmpty() || size.width() < 1 || size.height() < 1 || size == old) {
        return false;
    }
    QJsonObject command{{"cmd", "set_canvas_resolution"},
                        {"canvas", canvas.value("id")},
                        {"w", size.width()},
                        {"h", size.height()}};
    const double before = old.height() > 0 ? double(old.width()) / old.height() : 0;
    const double after = double(size.width()) / size.height();
    if (old.height() > 0 && std::abs(after - before) > 0.000001) {
        auto tr = [](const char* text) { return QCoreApplication::translate("QObject", text); };
        QMessageBox question(parent);
        question.setObjectName(QStringLiteral("CanvasShapeQuestion"));
        question.setWindowTitle(tr("Change canvas shape"));
        question.setText(tr("The new canvas is a different shape. How should your layers adjust?"));
        QPushButton* edges = question.addButton(tr("Keep edges"), QMessageBox::AcceptRole);
        edges->setToolTip(tr("Layers stay the same distance from the edge they're anchored to"));
        QPushButton* centred = question.addButton(tr("Keep centered"), QMessageBox::AcceptRole);
        QPushButton* stretch = question.addButton(tr("Stretch"), QMessageBox::AcceptRole);
        question.addButton(QMessageBox::Cancel);
        question.exec();
        const QAbstractButton* clicked = question.clickedButton();
        if (clicked == edges) {
            command.insert("aspect_policy", "anchor_to_edges");
        } else if (clicked == centred) {
            command.insert("aspect_policy", "keep_centered");
        } else if (clicked == stretch) {
            command.insert("aspect_policy", "stretch");
        } else {
            return false;
        }
    }
    return core.transact(label, QJsonArray{command});
}

bool HeaderBar::outputsBusy() const {
    return liveButton_->isChecked() || recordButton_->isChecked() || replayButton_->isChecked() ||
           cameraButton_->isChecked();
}

void HeaderBar::addCanvasSizeItems(QMenu* menu, bool vertical) {
    const QJsonObject canvas = canvasRecord(core_, vertical);
    if (canvas.isEmpty()) {
        return;
    }
    static const QSize mainSizes[] = {{1280, 720},  {1920, 1080}, {2560, 1440},
                                      {3840, 2160}, {1080, 1080}, {2560, 1080}};
    static const QSize verticalSizes[] = {{720, 1280}, {1080, 1920}, {1440, 2560}};
    const QSize current = canvasSize(canvas);
    const QString id = canvas.value("id").toString();
    bool standard = false;
    for (const QSize& size : vertical
                                 ? QList<QSize>(std::begin(verticalSizes), std::end(verticalSizes))
                                 : QList<QSize>(std::begin(mainSizes), std::end(mainSizes))) {
        const QString text = vertical
                                 ? tr("Vertical %1 × %2").arg(size.width()).arg(size.height())
                                 : QStringLiteral("%1 × %2").arg(size.width()).arg(size.height());
        QAction* action = menu->addAction(text);
        action->setCheckable(true);
        action->setChecked(size == current);
        standard = standard || size == current;
        connect(action, &QAction::triggered, this, [this, size, vertical, id] {
            applyCanvasResolution(core_, this, canvasStill(core_, vertical, id), size,
                                  sizeLabel(vertical, size));
        });
    }
    if (!standard) {
        QAction* action =
            menu->addAction(tr("Custom (%1 × %2)").arg(current.width()).arg(current.height()));
        action->setObjectName(QStringLiteral("CanvasCustomCurrent"));
        action->setCheckable(true);
        action->setChecked(true);
    }
    QAction* custom = menu->addAction(tr("Custom…"));
    custom->setObjectName(vertical ? QStringLiteral("VerticalCanvasCustom")
                                   : QStringLiteral("CanvasCustom"));
    connect(custom, &QAction::triggered, this, [this, vertical, id] {
        const QJsonObject canvas = canvasStill(core_, vertical, id);
        if (canvas.isEmpty()) {
            return;
        }
        CanvasSizeDialog dialog(canvasSize(canvas),
                                vertical ? tr("Vertical canvas size") : tr("Canvas size"),
                                window());
        if (dialog.exec() != QDialog::Accepted) {
            return;
        }
        // Read once more: the canvas may have gone while the dialog was open.
        const QSize size = dialog.size();
        applyCanvasResolution(core_, this, canvasStill(core_, vertical, id), size,
                              sizeLabel(vertical, size));
    });
}

void HeaderBar::addFrameRateItems(QMenu* menu) {
    const QJsonObject canvas = core_.readers().mainCanvas();
    const CanvasRate current = canvas.isEmpty() ? CanvasRate{} : canvasFrameRate(canvas);
    const bool busy = outputsBusy();
    bool standard = false;
    for (const StandardRate& entry : kStandardRates) {
        const bool checked = entry.rate.sameAs(current);
        QAction* action = menu->addAction(tr("%1 fps").arg(QLatin1String(entry.label)));
        action->setCheckable(true);
        action->setChecked(checked);
        action->setEnabled(!busy || checked);
        standard = standard || checked;
        if (checked) {
            continue;
        }
        const CanvasRate rate = entry.rate;
        const QString label = QLatin1String(entry.label);
        connect(action, &QAction::triggered, this, [this, rate, label] {
            core_.transact(tr("Frame rate %1 fps").arg(label),
                           rateCommand(core_.readers().mainCanvas().value("id"), rate));
        });
    }
    if (!standard) {
        QAction* action = menu->addAction(tr("Custom (%1 fps)").arg(rateText(current)));
        action->setObjectName(QStringLiteral("FpsCustomCurrent"));
        action->setCheckable(true);
        action->setChecked(true);
    }
    QAction* custom = menu->addAction(tr("Custom…"));
    custom->setObjectName(QStringLiteral("FpsCustom"));
    custom->setEnabled(!busy);
    connect(custom, &QAction::triggered, this, [this, current] {
        FrameRateDialog dialog(current, window());
        if (dialog.exec() != QDialog::Accepted) {
            return;
        }
        const CanvasRate chosen = dialog.rate();
        if (chosen.sameAs(current)) {
            return;
        }
        core_.transact(tr("Frame rate %1 fps").arg(rateText(chosen)),
                       rateCommand(core_.readers().mainCanvas().value("id"), chosen));
    });
    if (busy) {
        addOutputsBusyNote(menu);
    }
}

void HeaderBar::addVerticalFrameRateItems(QMenu* menu) {
    const QJsonObject vertical = core_.readers().activeVerticalCanvas();
    if (vertical.isEmpty()) {
        return;
    }
    const CanvasRate main = canvasFrameRate(core_.readers().mainCanvas());
    const CanvasRate current = canvasFrameRate(vertical);
    const QString id = vertical.value("id").toString();
    const QList<CanvasRate> allowed = verticalFrameRates(main);
    QStringList allowedTexts;
    for (const CanvasRate& rate : allowed) {
        allowedTexts << rateText(rate);
    }
    const QString explanation =
        tr("The vertical canvas draws on the horizontal canvas's clock, so it runs at %1 fps or a "
           "whole fraction of it (%2). Vertical destinations send 30 fps or under unless you give "
           "one its own frame rate.")
            .arg(rateText(main), allowedTexts.join(QStringLiteral(", ")));
    menu->setToolTipsVisible(true);
    menu->setToolTip(explanation);
    menu->menuAction()->setToolTip(explanation);
    const bool busy = outputsBusy();
    bool anyChecked = false;
    for (const CanvasRate& rate : allowed) {
        const bool checked = rate.sameAs(current);
        anyChecked = anyChecked || checked;
        QAction* action = menu->addAction(tr("%1 fps").arg(rateText(rate)));
        action->setObjectName(QStringLiteral("VerticalFps-%1").arg(rateText(rate)));
        action->setCheckable(true);
        action->setChecked(checked);
        action->setToolTip(explanation);
        action->setEnabled(!busy || checked);
        if (checked) {
            continue;
        }
        connect(action, &QAction::triggered, this,
                [this, rate, id] { sendVerticalRate(core_, id, rate); });
    }
    if (!anyChecked) {
        QAction* action = menu->addAction(tr("Custom (%1 fps)").arg(rateText(current)));
        action->setObjectName(QStringLiteral("VerticalFpsCustomCurrent"));
        action->setCheckable(true);
        action->setChecked(true);
    }
    QAction* custom = menu->addAction(tr("Custom…"));
    custom->setObjectName(QStringLiteral("VerticalFpsCustom"));
    custom->setEnabled(!busy);
    custom->setToolTip(explanation);
    connect(custom, &QAction::triggered, this, [this, current, main, id] {
        FrameRateDialog dialog(current, window());
        if (dialog.exec() != QDialog::Accepted) {
            return;
        }
        const CanvasRate chosen = dialog.rate();
        if (chosen.sameAs(current)) {
            return;
        }
        // The vertical canvas is drawn on the main canvas's clock: only its whole fractions.
        if (dividesFrameRate(chosen, main)) {
            sendVerticalRate(core_, id, chosen);
            return;
        }
        QMessageBox refusal(QMessageBox::Information, tr("Vertical frame rate"),
                            tr("%1 fps can't be drawn beside the horizontal canvas's %2 fps: the "
                               "vertical canvas runs on its clock, at its rate or a whole fraction "
                               "of it. Change the horizontal canvas's frame rate first for other "
                               "rates.")
                                .arg(rateText(chosen), rateText(main)),
                            QMessageBox::Ok, this);
        refusal.setObjectName(QStringLiteral("VerticalRateRefused"));
        refusal.exec();
    });
    if (busy) {
        addOutputsBusyNote(menu);
    }
}

void HeaderBar::showCanvasMenu() {
    QMenu menu(this);
    addCanvasSizeItems(&menu, false);
    menu.addSeparator();
    addFrameRateItems(&menu);
    menu.addSeparator();
    QAction* grid = menu.addAction(tr("Snap to grid"));
    grid->setCheckable(true);
    grid->setChecked(QSettings().value("canvas/snapToGrid", false).toBool());
    connect(grid, &QAction::toggled, grid,
            [](bool on) { QSettings().setValue("canvas/snapToGrid", on); });
    menu.exec(canvasButton_->mapToGlobal(QPoint(0, canvasButton_->height() + 4)));
}

}  // namespace tandra
