#include "window/studio_status_bar.h"

#include <QApplication>
#include <QJsonValue>
#include <QLabel>
#include <QMouseEvent>
#include <QSettings>
#include <QTimer>

#include <algorithm>

#include "core/core_client.h"
#include "core/core_jobs.h"
#include "core/core_string.h"
#include "ffi/tandra_core.h"
#include "preview/presentation/present_policy.h"
#include "theme/plain_tooltip.h"
#include "window/status/status_line.h"

namespace tandra {
namespace {

QLabel* readoutLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("Muted"));
    // The readouts quote the graphics card's, the captures' and the system's own words.
    label->setTextFormat(Qt::PlainText);
    label->setContentsMargins(8, 0, 8, 0);
    return label;
}

QString joined(const QString& first, const QString& second) {
    return second.isEmpty() ? first : first + QStringLiteral("\n\n") + second;
}

}  // namespace

StudioStatusBar::StudioStatusBar(CoreClient& core, RendererFunction renderer, QWidget* parent)
    : QStatusBar(parent), core_(core), renderer_(std::move(renderer)) {
    setObjectName(QStringLiteral("StudioStatusBar"));
    setSizeGripEnabled(false);
    usageLabel_ = readoutLabel(this);
    rateLabel_ = readoutLabel(this);
    noteLabel_ = readoutLabel(this);
    addPermanentWidget(noteLabel_, 0);
    updateNote();
    connect(present::Signals::instance(), &present::Signals::noteChanged, this,
            &StudioStatusBar::updateNote);
    addPermanentWidget(usageLabel_);
    usageLabel_->setCursor(Qt::PointingHandCursor);
    usageLabel_->installEventFilter(this);
    addPermanentWidget(rateLabel_);
    pollTimer_ = new QTimer(this);
    pollTimer_->setInterval(1000);
    connect(pollTimer_, &QTimer::timeout, this, &StudioStatusBar::poll);
    clock_.start();
}

StudioStatusBar::~StudioStatusBar() = default;

bool StudioStatusBar::polling() const {
    return pollTimer_->isActive();
}

void StudioStatusBar::updateNote() {
    const QString title = presentPolicy::noteTitle();
    noteLabel_->setText(title);
    noteLabel_->setToolTip(plainToolTip(presentPolicy::noteText()));
    noteLabel_->setVisible(!title.isEmpty());
}

void StudioStatusBar::poll() {
    if (reading_) {
        return;
    }
    TandraRenderer* renderer = renderer_ ? renderer_() : nullptr;
    reading_ = true;
    const QElapsedTimer clock = clock_;
    // The clock statistics wait for the clock thread between two ticks: never on the GUI thread.
    // The job is registered under the core handle, whose owner (the main window, which owns the
    // renderer) waits for it before the renderer goes.
    offThread(
        this, core_.handle(),
        [renderer, clock]() -> QJsonObject {
            QJsonObject answer;
            if (renderer) {
                const QString status =
                    QString::fromUtf8(takeCoreString(core_gpu_status_text(renderer)));
                answer.insert("gpu_status", status);
                answer.insert("stats", parseObject(takeCoreString(core_renderer_stats(renderer))));
                answer.insert("at", clock.elapsed());
                if (!status.isEmpty()) {
                    answer.insert("usage", parseObject(takeCoreString(core_gpu_usage(
                                               renderer, status.toUtf8().constData()))));
                }
            } else {
                answer.insert("usage", parseObject(takeCoreString(core_gpu_usage(nullptr, ""))));
            }
            return answer;
        },
        [this, renderer](const QJsonObject& answer) {
            reading_ = false;
            Reading reading;
            reading.gpuStatus = answer.value("gpu_status").toString();
            reading.stats = answer.value("stats").toObject();
            reading.usage = answer.value("usage").toObject();
            reading.at = answer.value("at").toInteger();
            applyReading(renderer, reading);
        });
}

void StudioStatusBar::applyReading(TandraRenderer* renderer, const Reading& reading) {
    QJsonObject captures;
    if (renderer) {
        if (renderer != lastRenderer_) {
            meter_.reset();
            lastRenderer_ = renderer;
        }
        meter_.sample(reading.stats.value("ticks").toInteger(0),
                      reading.stats.value("output_frames").toInteger(0), reading.at);
        captures = reading.stats.value("captures").toObject();
    } else {
        meter_.reset();
        lastRenderer_ = nullptr;
    }
    const QJsonObject fps = core_.readers().mainCanvas().value("fps").toObject();
    const double canvasRate =
        fps.value("num").toDouble(60) / std::max(fps.value("den").toDouble(1), 1.0);
    const statusline::UsageReadout readout =
        statusline::usageReadout(reading.usage, meter_.rate, canvasRate, reading.gpuStatus);
    const statusline::CaptureLine line = statusline::captureLine(captures);
    const statusline::SlowFilters slow = statusline::slowFilters(
        reading.stats.value("report").toObject(), renderer ? meter_.rate : -1, canvasRate);
    usageLabel_->setText(readout.text);
    rateLabel_->setText(readout.rateText + line.text + slow.text);
    const QString click = tr("Click to choose graphics cards.");
    usageLabel_->setToolTip(
        plainToolTip(readout.toolTip.isEmpty() ? click : joined(readout.toolTip, click)));
    rateLabel_->setToolTip(
        plainToolTip(joined(joined(readout.toolTip, line.toolTip), slow.toolTip)));
    emit polled();
}

bool StudioStatusBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == usageLabel_ && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        emit graphicsCardsRequested();
        return true;
    }
    return QStatusBar::eventFilter(watched, event);
}

void StudioStatusBar::showEvent(QShowEvent* event) {
    QStatusBar::showEvent(event);
    meter_.reset();
    poll();
    pollTimer_->start();
}

void StudioStatusBar::hideEvent(QHideEvent* event) {
    QStatusBar::hideEvent(event);
    pollTimer_->stop();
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
