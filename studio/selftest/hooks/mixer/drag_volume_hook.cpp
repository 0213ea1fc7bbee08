#include "selftest/hooks/mixer/drag_volume_hook.h"

#include <QAbstractButton>
#include <QActionGroup>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QMenu>
#include <QPointer>
#include <QSettings>
#include <QSlider>
#include <QStyle>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "core/core_client.h"
#include "diagnostics/window_trace.h"
#include "inspector/filters/filters_section.h"
#include "mixer/channel_meter.h"
#include "mixer/mixer_panel.h"
#include "panels/rebuild_counts.h"
#include "selftest/harness/pointer_input.h"
#include "selftest/harness/steps.h"
#include "selftest/harness/switches.h"
#include "selftest/harness/worker_threads.h"
#include "selftest/hooks/mixer/drag_volume_folder.h"
#include "selftest/hooks/mixer/drag_volume_gallery.h"
#include "selftest/probes/event_probes.h"
#include "sources/new_source_values.h"
#include "sources/source_names.h"
#include "window/main_window.h"

namespace tandra::selftest {
namespace {

constexpr int kFirstStepMs = 1200;
constexpr int kTickMs = 16;
constexpr int kReportMs = 600;
constexpr int kGalleryAfterMs = 600;
constexpr int kFaderPictureMs = 2500;
constexpr int kExitAfterPictureMs = 2700;
constexpr int kDefaultMoves = 40;
constexpr qint64 kSlowWallUs = 8000;
constexpr qint64 kSlowWorkUs = 2000;

qint64 threadCpuUs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<qint64>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

QString ms(qint64 us, int decimals) {
    return QString::number(static_cast<double>(us) / 1000.0, 'f', decimals);
}

QString rebuiltList() {
    QStringList entries;
    for (auto it = rebuildCounts().cbegin(); it != rebuildCounts().cend(); ++it) {
        entries.append(QStringLiteral("%1 %2").arg(it.key()).arg(it.value()));
    }
    entries.sort();
    return entries.isEmpty() ? QStringLiteral("nothing") : entries.join(QStringLiteral(", "));
}

struct DragRun {
    QPointer<QWidget> main;
    CoreClient* client = nullptr;
    QString view;
    QString select;
    QString picturePath;
    int moves = kDefaultMoves;
    bool gallery = false;
    QString phase;
    int tilesAtStart = 0;
    // The drag.
    QPointer<QWidget> target;
    bool horizontal = true;
    Qt::MouseButton button = Qt::LeftButton;
    QPointer<QTimer> timer;
    EventGaps* gaps = nullptr;
    int counter = 1;
    QList<qint64> wallUs;
    QList<qint64> workUs;
    bool fast = false;
};

QPoint pathPoint(const DragRun& run, int move) {
    const QWidget* target = run.target;
    const double d = dragVolumeFraction(move);
    return run.horizontal ? QPoint(static_cast<int>(target->width() * d), target->height() / 2)
                          : QPoint(target->width() / 2, static_cast<int>(target->height() * (1 - d)));
}

void sendTo(QWidget* target, QEvent::Type type, QPoint local, Qt::MouseButtons held, Qt::MouseButton button) {
    QWindow* window = target->window()->windowHandle();
    if (window == nullptr) {
        return;
    }
    const QPointF inWindow(target->mapTo(target->window(), local));
    QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::SynchronousDelivery>(
        window, inWindow, window->mapToGlobal(inWindow), held, button, type, Qt::NoModifier);
}

template <class T>
T* firstVisible(const QWidget* root, const std::function<bool(const T*)>& fits = {}) {
    if (root == nullptr) {
        return nullptr;
    }
    for (T* widget : root->findChildren<T*>()) {
        if (widget->isVisible() && (!fits || fits(widget))) {
            return widget;
        }
    }
    return nullptr;
}

void waitLoop(int msToWait) {
    QEventLoop loop;
    QTimer::singleShot(msToWait, &loop, &QEventLoop::quit);
    loop.exec();
}

void finish(const std::shared_ptr<DragRun>& run, int code) {
    if (!run->picturePath.isEmpty()) {
        QTimer::singleShot(kExitAfterPictureMs, qApp, [code] { endRun(code); });
    } else {
        endRun(code);
    }
}

void report(const std::shared_ptr<DragRun>& run) {
    if (!run->picturePath.isEmpty() && run->main) {
        QTimer::singleShot(kFaderPictureMs, run->main.data(), [main = run->main, path = run->picturePath] {
            if (main) {
                main->grab().save(path);
            }
        });
    }
    QStringList gains;
    for (const QJsonValue& value : run->client->readers().collection().value("sources").toArray()) {
        const QJsonObject source = value.toObject();
        if (source.value("audio").isObject()) {
            gains.append(QString::number(source.value("audio").toObject().value("gain_db").toDouble(), 'f', 1));
        }
        for (const QJsonValue& filter : source.value("filters").toArray()) {
            const QJsonObject record = filter.toObject();
            if (record.value("type_id").toString() == QLatin1String("tandra.filter.blur")) {
                const double radius = record.value("props").toObject().value("values").toObject()
                                          .value("radius").toObject().value("v").toDouble();
                gains.append(QStringLiteral("blur ") + QString::number(radius, 'f', 2));
            }
        }
    }
    const int stray = WindowTrace::instance().strayCount;
    qInfo().noquote() << "drag-volume: gains now" << gains.join(',') << "| unexpected windows shown" << stray;
    qInfo().noquote() << "drag-volume: rebuilt" << rebuiltList();
    const int held = galleryTilesDrawnHeld();
    qInfo().noquote() << "drag-volume: gallery tiles drawn during the drag" << galleryTilesDrawn() - run->tilesAtStart
                      << "of them with a button held" << held;
    if (held != 0) {
        qWarning().noquote() << "drag-volume: the effects gallery drew during the drag";
        endRun(6);
        return;
    }
    if (!run->fast) {
        qWarning().noquote() << "drag-volume: too slow to follow the hand";
    }
    finish(run, stray != 0 ? 8 : (!run->fast ? 7 : 0));
}

void tick(const std::shared_ptr<DragRun>& run) {
    if (run->target == nullptr) {
        qWarning().noquote() << "drag-volume: the fader was destroyed mid-drag, after" << run->counter
                             << "moves; rebuilt" << rebuiltList();
        if (run->timer) {
            run->timer->stop();
        }
        endRun(9);
        return;
    }
    if (run->counter <= run->moves) {
        const qint64 cpuBefore = threadCpuUs();
        run->gaps->reset();
        QElapsedTimer wall;
        wall.start();
        sendTo(run->target, QEvent::MouseMove, pathPoint(*run, run->counter), run->button, Qt::NoButton);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        const qint64 wallUs = wall.nsecsElapsed() / 1000;
        const qint64 workUs = threadCpuUs() - cpuBefore;
        run->gaps->finishLast();
        run->wallUs.append(wallUs);
        run->workUs.append(workUs);
        if (wallUs > kSlowWallUs || workUs > kSlowWorkUs) {
            qInfo().noquote() << QStringLiteral("drag-volume: move %1 took %2 ms (%3 ms of work); longest step:")
                                     .arg(run->counter)
                                     .arg(ms(wallUs, 1), ms(workUs, 1))
                              << run->gaps->longestLabel;
        }
        ++run->counter;
        return;
    }
    run->timer->stop();
    if (run->target == nullptr) {
        return;
    }
    sendTo(run->target, QEvent::MouseButtonRelease, pathPoint(*run, run->moves), Qt::NoButton, run->button);
    qApp->removeEventFilter(run->gaps);
    const auto mean = [](const QList<qint64>& values) {
        qint64 total = 0;
        for (qint64 v : values) {
            total += v;
        }
        return values.isEmpty() ? 0 : total / values.size();
    };
    const auto worst = [](const QList<qint64>& values) {
        return values.isEmpty() ? 0 : *std::max_element(values.begin(), values.end());
    };
    const qint64 wallMean = mean(run->wallUs), wallWorst = worst(run->wallUs), wall95 = percentile95(run->wallUs);
    const qint64 workMean = mean(run->workUs), workWorst = worst(run->workUs), work95 = percentile95(run->workUs);
    qInfo().noquote() << QStringLiteral("drag-volume: %1 moves, UI thread per move: average %2 ms, 95% under %4 ms, worst %3 ms")
                             .arg(run->moves)
                             .arg(ms(wallMean, 2), ms(wallWorst, 2), ms(wall95, 2));
    qInfo().noquote() << QStringLiteral("drag-volume: UI thread's own work per move: average %1 ms, 95% under %2 ms, worst %3 ms")
                             .arg(ms(workMean, 2), ms(work95, 2), ms(workWorst, 2));
    double load[1] = {0};
    const int cores = QThread::idealThreadCount();
    const bool hasLoad = getloadavg(load, 1) == 1;
    if (hasLoad) {
        qInfo().noquote() << QStringLiteral("drag-volume: machine load %1 on %2 cores").arg(QString::number(load[0], 'f', 1)).arg(cores);
    } else {
        qInfo().noquote() << QStringLiteral("drag-volume: %1 cores (no load average here)").arg(cores);
    }
    const bool ownWorkFast = workMean < 2000 && work95 < 8000 && workWorst < 16000;
    const bool wallFast = wallMean < 5000 && wall95 < 8000 && wallWorst < 16000;
    run->fast = ownWorkFast && ((hasLoad && load[0] >= cores) || wallFast);
    if (auto* slider = qobject_cast<QSlider*>(run->target.data())) {
        qInfo().noquote() << "drag-volume: slider let go at" << slider->value();
    }
    QTimer::singleShot(kReportMs, qApp, [run] { report(run); });
}

// Turns the main window's mixer to the stored view, as its layout menu does.
void showStoredView(QWidget* main) {
    MixerPanel* mixer = main != nullptr ? main->findChild<MixerPanel*>() : nullptr;
    if (mixer == nullptr) {
        return;
    }
    const QStringList views{"compact", "rows", "vertical"};
    for (QToolButton* button : mixer->findChildren<QToolButton*>()) {
        if (button->accessibleName() != QObject::tr("How channels are shown") || button->menu() == nullptr) {
            continue;
        }
        const auto* group = button->menu()->findChild<QActionGroup*>();
        const int index = views.indexOf(MixerPanel::currentView());
        if (group != nullptr && index >= 0 && index < group->actions().size()) {
            group->actions().at(index)->trigger();
        }
        return;
    }
}

void startVolumeDrag(const std::shared_ptr<DragRun>& run);

void firstStep(const std::shared_ptr<DragRun>& run) {
    auto* main = qobject_cast<MainWindow*>(run->main.data());
    if (!run->select.isEmpty() && (main == nullptr || !main->selectLayerNamed(run->select))) {
        endRun(4);
        return;
    }
    if (run->view == QLatin1String("folder")) {
        endRun(clickFolderChevron(run->main));
        return;
    }
    if (run->view == QLatin1String("filter")) {
        auto* section = run->main->findChild<FiltersSection*>();
        QToolButton* add = nullptr;
        if (section != nullptr) {
            for (QToolButton* button : section->findChildren<QToolButton*>()) {
                if (button->menu() != nullptr) {
                    add = button;
                }
            }
        }
        if (add == nullptr) {
            qWarning().noquote() << "drag-volume: no filters section (select a layer)";
            endRun(5);
            return;
        }
        for (const char* name : {"Blur", "Drop shadow", "Color correction"}) {
            for (QAction* action : add->menu()->findChildren<QAction*>()) {
                if (action->text() == QLatin1String(name)) {
                    action->trigger();
                    break;
                }
            }
        }
        waitLoop(500);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    if (run->gallery) {
        QTimer::singleShot(kGalleryAfterMs, run->main.data(), [run] {
            if (!galleryReadyForDrag(run->main, run->phase)) {
                endRun(5);
                return;
            }
            startVolumeDrag(run);
        });
        return;
    }
    startVolumeDrag(run);
}

void startVolumeDrag(const std::shared_ptr<DragRun>& run) {
    const bool filter = run->view == QLatin1String("filter");
    const bool compact = run->view == QLatin1String("compact");
    run->tilesAtStart = galleryTilesDrawn();
    rebuildCounts().clear();
    QWidget* target = nullptr;
    if (filter) {
        target = firstVisible<QSlider>(run->main->findChild<FiltersSection*>(),
                                       [](const QSlider* s) { return !s->size().isEmpty(); });
    } else if (MixerPanel* mixer = run->main->findChild<MixerPanel*>(); mixer != nullptr) {
        target = compact ? static_cast<QWidget*>(firstVisible<ChannelMeter>(
                               mixer, [](const ChannelMeter* m) { return m->cursor().shape() == Qt::PointingHandCursor; }))
                         : static_cast<QWidget*>(firstVisible<QSlider>(mixer));
    }
    if (target == nullptr) {
        qWarning().noquote() << "drag-volume: no" << (compact ? "meter" : "fader") << "to drag";
        endRun(5);
        return;
    }
    run->target = target;
    run->horizontal = target->width() >= target->height();
    WindowTrace::instance().strayCount = 0;
    auto* slider = qobject_cast<QSlider*>(target);
    QPoint grab = slider != nullptr ? sliderHandlePoint(slider) : QPoint();
    if (grab.isNull()) {
        grab = run->horizontal ? QPoint(static_cast<int>(target->width() * 0.15), target->height() / 2)
                               : QPoint(target->width() / 2, static_cast<int>(target->height() * 0.85));
    }
    sendTo(target, QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton);
    if (slider != nullptr && !slider->isSliderDown()) {
        sendTo(target, QEvent::MouseButtonRelease, grab, Qt::NoButton, Qt::LeftButton);
        const auto absolute = static_cast<Qt::MouseButtons>(slider->style()->styleHint(QStyle::SH_Slider_AbsoluteSetButtons));
        run->button = absolute.testFlag(Qt::MiddleButton) ? Qt::MiddleButton : Qt::LeftButton;
        sendTo(target, QEvent::MouseButtonPress, grab, run->button, run->button);
    }
    if (slider != nullptr) {
        qInfo().noquote() << "drag-volume: grabbed the handle" << slider->isSliderDown() << "at" << grab << "of"
                          << slider->size() << "enabled" << slider->isEnabled() << slider->metaObject()->className()
                          << slider->minimum() << slider->maximum() << slider->value() << slider->window();
    }
    run->gaps = new EventGaps(qApp);
    run->gaps->reset();
    qApp->installEventFilter(run->gaps);
    run->timer = new QTimer(run->main.data());
    QObject::connect(run->timer, &QTimer::timeout, run->main.data(), [run] { tick(run); });
    run->timer->start(kTickMs);
}

void setUp(CoreClient& client, int busy, bool locked) {
    for (int i = 0; i < busy; ++i) {
        client.transact(QStringLiteral("Add color"),
                        newSourceValues(client, QStringLiteral("tandra.color"),
                                        uniqueName(client.readers(), QStringLiteral("Layer")), QJsonObject{}, false,
                                        {client.readers().editScene()}));
        if (i % 5 == 0) {
            client.transact(QStringLiteral("Add scene"),
                            QJsonArray{QJsonObject{{"cmd", "create_scene"},
                                                   {"id", CoreClient::newId()},
                                                   {"name", uniqueName(client.readers(), QStringLiteral("Scene"))}}});
        }
    }
    if (locked) {
        const QJsonArray items = client.readers().mainItems(client.readers().editScene());
        for (int i = 0; i < items.size(); i += 3) {
            client.transact(QStringLiteral("Lock"),
                            QJsonArray{QJsonObject{{"cmd", "set_item_locked"},
                                                   {"item", items.at(i).toObject().value("id").toString()},
                                                   {"locked", true}}});
        }
    }
}

int numberOr(const QString& text, int fallback) {
    if (text.isEmpty()) {
        return fallback;
    }
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : 0;
}

}  // namespace

double dragVolumeFraction(int move) {
    double b = (move % 20) / 19.0;
    if ((move / 20) % 2 == 1) {
        b = 1 - b;
    }
    return 0.15 + 0.7 * b;
}

qint64 percentile95(QList<qint64> values) {
    if (values.isEmpty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values.at(std::min<qsizetype>(static_cast<qsizetype>(values.size() * 0.95), values.size() - 1));
}

HookRow dragVolumeHook() {
    HookRow row;
    row.name = QStringLiteral("--drag-volume");
    row.value = ValueKind::Text;
    row.run = RunKind::Normal;
    // Its load adds layers and scenes and locks layers of the open collection.
    row.editsCollection = true;
    row.exitCodes = {0, 4, 5, 6, 7, 8, 9};
    row.arm = [](HookFrame& frame, const QString& view) {
        QSettings().setValue(QStringLiteral("mixer/view"), view);
        showStoredView(frame.window);
        const QStringList& args = frame.arguments;
        setUp(*frame.client, numberOr(switchValue(args, QStringLiteral("--drag-busy")), 0),
              hasSwitch(args, QStringLiteral("--drag-locked")));
        if (view == QLatin1String("folder")) {
            addFolderScene(*frame.client);  // refused: no chevron to click, which the first step tells
        }
        startLoadSpinners(numberOr(switchValue(args, QStringLiteral("--drag-load")), 0));
        QObject::connect(frame.app, &QCoreApplication::aboutToQuit, [] { stopLoadSpinners(); });
        auto run = std::make_shared<DragRun>();
        run->main = frame.window;
        run->client = frame.client;
        run->view = view;
        run->select = switchValue(args, QStringLiteral("--drag-select"));
        run->picturePath = frame.picturePath;
        run->moves = numberOr(switchValue(args, QStringLiteral("--drag-moves")), kDefaultMoves);
        run->gallery = hasSwitch(args, QStringLiteral("--drag-gallery"));
        run->phase = switchValue(args, QStringLiteral("--drag-phase"));
        if (run->phase.isEmpty()) {
            run->phase = QStringLiteral("after");
        }
        QTimer::singleShot(kFirstStepMs, frame.window, [run] { firstStep(run); });
    };
    return row;
}

}  // namespace tandra::selftest
