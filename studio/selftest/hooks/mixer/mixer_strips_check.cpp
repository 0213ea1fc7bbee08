#include "selftest/hooks/mixer/mixer_strips_check.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTimer>

#include <memory>

#include "mixer/channel_meter.h"
#include "mixer/mixer_panel.h"
#include "selftest/harness/layout_size.h"
#include "selftest/harness/routines.h"
#include "selftest/harness/steps.h"
#include "selftest/hooks/mixer/check_sources.h"

namespace tandra::selftest {
namespace {

struct StripSource {
    const char* name;
    const char* type;
    const char* device;
};

constexpr StripSource kStripSources[] = {
    {"Desktop Audio", "tandra.audio_output", "default"},
    {"Microphone", "tandra.audio_input", "default"},
    {"Mic/Aux (2)", "tandra.audio_input", "tandra-check-missing-device"},
    {"Spotify", "tandra.audio_output", "default"},
    {"Intro clip", "tandra.media", ""},
    {"Discord", "tandra.audio_output", "default"},
};

constexpr QSize kPanelSizes[] = {{760, 720}, {760, 560}, {760, 440}, {760, 360},
                                 {760, 280}, {760, 200}, {360, 440}, {360, 200}};

struct StripsRun {
    QPointer<QWidget> window;
    QPointer<MixerPanel> panel;
    QString folder;
    QStringList failures;
};

bool scrollsFully(const QScrollBar* bar, const QScrollArea* area) {
    return bar != nullptr && bar->isVisibleTo(area) && bar->maximum() > 0;
}

int shownNotes(const QFrame* strip) {
    int notes = 0;
    for (const QLabel* label : strip->findChildren<QLabel*>(QStringLiteral("MixerStatus"))) {
        if (label->isVisibleTo(strip) && !label->text().isEmpty()) {
            ++notes;
        }
    }
    return notes;
}

QString childLabel(const QWidget* child) {
    if (!child->accessibleName().isEmpty()) {
        return child->accessibleName();
    }
    return QString::fromLatin1(child->metaObject()->className()) + QLatin1Char(' ') + child->objectName();
}

void runStripsCheck(StripsRun& run) {
    QScrollArea* area = run.panel ? run.panel->findChild<QScrollArea*>() : nullptr;
    if (area == nullptr || area->widget() == nullptr) {
        qInfo().noquote() << "mixer-strips: FAIL no scroll area in the mixer";
        endRun(5);
        return;
    }
    QStringList& failures = run.failures;
    int previousMeter = -1;
    for (const QSize size : kPanelSizes) {
        if (!run.window || !run.panel || !area->widget()) {
            failures << QStringLiteral("the mixer closed during the check");
            break;
        }
        run.window->resize(size);
        run.panel->setGeometry(run.window->rect());
        waitInLoop(400);
        flushEvents();
        QWidget* content = area->widget();
        const QString tag = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        const QList<QFrame*> strips = collectMixerStrips(content);
        int notes = 0;
        for (const QFrame* strip : strips) {
            notes += shownNotes(strip);
        }
        QScrollBar* down = area->verticalScrollBar();
        QScrollBar* across = area->horizontalScrollBar();
        const bool scrollsDown = scrollsFully(down, area);
        const bool scrollsAcross = scrollsFully(across, area);
        const int viewHeight = area->viewport()->height();
        const int viewWidth = area->viewport()->width();
        const int smallest = stripsSmallestHeight(content);
        int meter = -1;
        int meterSmallest = -1;

        if (strips.size() < 6) {
            failures << QStringLiteral("%1: %2 strips, expected 6").arg(tag).arg(strips.size());
        }
        const int areaBottom = area->mapTo(run.panel, QPoint(0, 0)).y() + area->height() - 1;
        if (areaBottom >= run.panel->height()) {
            failures << QStringLiteral("%1: the scroll area runs %2 px past the panel's bottom")
                            .arg(tag)
                            .arg(areaBottom - run.panel->height() + 1);
        }
        for (qsizetype i = 0; i < strips.size(); ++i) {
            const QFrame* strip = strips.at(i);
            const QString stripName = QStringLiteral("strip %1").arg(i + 1);
            if (strip->width() != strips.first()->width()) {
                failures << QStringLiteral("%1: strips of different widths (%2, %3)")
                                .arg(tag)
                                .arg(strip->width())
                                .arg(strips.first()->width());
            }
            for (QObject* object : strip->children()) {
                auto* child = qobject_cast<QWidget*>(object);
                if (child == nullptr || child->isWindow() || !child->isVisibleTo(strip)) {
                    continue;
                }
                const QRect box = child->geometry();
                if (!strip->rect().contains(box)) {
                    failures << QStringLiteral("%1: in %2, %3 (%4,%5 %6x%7) runs past the strip (%8x%9)")
                                    .arg(tag, stripName, childLabel(child))
                                    .arg(box.x())
                                    .arg(box.y())
                                    .arg(box.width())
                                    .arg(box.height())
                                    .arg(strip->width())
                                    .arg(strip->height());
                }
                const int least = smallestLayoutSize(*child).height();
                if (child->height() < least) {
                    failures << QStringLiteral("%1: %2 is squeezed to %3 px, its smallest is %4")
                                    .arg(tag, childLabel(child))
                                    .arg(child->height())
                                    .arg(least);
                }
            }
            if (meter == -1) {
                if (const auto* channelMeter = strip->findChild<ChannelMeter*>()) {
                    meter = channelMeter->height();
                    meterSmallest = channelMeter->minimumSizeHint().height();
                }
            }
            const int bottom = strip->mapTo(content, QPoint(0, strip->height())).y();
            if (!scrollsDown && bottom > viewHeight) {
                failures << QStringLiteral("%1: a strip's bottom is at %2, the view is %3 tall and doesn't scroll")
                                .arg(tag)
                                .arg(bottom)
                                .arg(viewHeight);
            }
        }
        if (scrollsDown && down->maximum() < content->height() - viewHeight) {
            failures << QStringLiteral("%1: scrolls %2 px, the strips need %3")
                            .arg(tag)
                            .arg(down->maximum())
                            .arg(content->height() - viewHeight);
        }
        if (scrollsDown && viewHeight >= smallest + 14) {
            failures << QStringLiteral("%1: the view (%2) has room for the strips' smallest (%3) but scrolls up and down by %4")
                            .arg(tag)
                            .arg(viewHeight)
                            .arg(smallest)
                            .arg(down->maximum());
        }
        if (!scrollsDown && viewHeight < smallest + 10) {
            failures << QStringLiteral("%1: the view (%2) is shorter than the strips' smallest (%3) and doesn't scroll")
                            .arg(tag)
                            .arg(viewHeight)
                            .arg(smallest);
        }
        if (meter >= 0 && meter < meterSmallest) {
            failures << QStringLiteral("%1: the meter is %2 px, under its smallest %3").arg(tag).arg(meter).arg(meterSmallest);
        }
        if (size.width() == 760 && previousMeter >= 0 && meter >= previousMeter && !strips.isEmpty() &&
            strips.first()->height() > smallest) {
            failures << QStringLiteral("%1: the meter stayed %2 px (was %3) though the panel got shorter")
                            .arg(tag)
                            .arg(meter)
                            .arg(previousMeter);
        }
        const int reach = strips.isEmpty() ? 0 : strips.last()->mapTo(content, QPoint(strips.last()->width(), 0)).x();
        if (!scrollsAcross && reach > viewWidth) {
            failures << QStringLiteral("%1: the strips reach %2 px, the view is %3 wide and doesn't scroll sideways")
                            .arg(tag)
                            .arg(reach)
                            .arg(viewWidth);
        }
        if (size.width() == 360 && !scrollsAcross) {
            failures << QStringLiteral("%1: six strips in 360 px and no scrolling sideways").arg(tag);
        }
        if (size.width() == 760) {
            previousMeter = meter;
        }
        qInfo().noquote() << QStringLiteral("mixer-strips: %1 | view %2x%3 | strips %4x%5, smallest %6 | meter %7 (smallest %8) | "
                                            "scrolls down %9, across %10 | notes %11")
                                 .arg(tag)
                                 .arg(viewWidth)
                                 .arg(viewHeight)
                                 .arg(strips.isEmpty() ? 0 : strips.first()->width())
                                 .arg(strips.isEmpty() ? 0 : strips.first()->height())
                                 .arg(smallest)
                                 .arg(meter)
                                 .arg(meterSmallest)
                                 .arg(scrollsDown ? down->maximum() : 0)
                                 .arg(scrollsAcross ? across->maximum() : 0)
                                 .arg(notes);
        savePicture(run.window, QDir(run.folder).filePath(QStringLiteral("strips-%1.png").arg(tag)));
    }
    bool noted = false;
    if (area->widget() != nullptr) {
        for (const QFrame* strip : collectMixerStrips(area->widget())) {
            noted = noted || shownNotes(strip) > 0;
        }
    }
    if (!noted) {
        failures << QStringLiteral("no strip showed a note (the missing device's)");
    }
    qInfo().noquote() << (failures.isEmpty() ? QStringLiteral("mixer-strips: ok")
                                             : QStringLiteral("mixer-strips: FAIL ") + failures.join(QStringLiteral("; ")));
    if (run.window) {
        run.window->close();
    }
    endRun(failures.isEmpty() ? 0 : 1);
}

}  // namespace

HookRow mixerStripsCheckHook() {
    HookRow row;
    row.name = QStringLiteral("--mixer-strips-check");
    row.value = ValueKind::Path;
    row.run = RunKind::Normal;
    row.editsCollection = true;
    row.needsValue = true;
    row.exitCodes = {0, 1, 2, 5, 9};
    row.arm = [](HookFrame& frame, const QString& folder) {
        QDir().mkpath(folder);
        QSettings().setValue(QStringLiteral("mixer/view"), QStringLiteral("vertical"));
        for (const StripSource& source : kStripSources) {
            if (addCheckSource(*frame.client, source.type, QString::fromUtf8(source.name), QString::fromLatin1(source.device))
                    .isEmpty()) {
                QTimer::singleShot(0, frame.app, [] { endRun(9); });
                return;
            }
        }
        auto run = std::make_shared<StripsRun>();
        run->folder = folder;
        auto* window = new QWidget;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setWindowTitle(QStringLiteral("Mixer"));
        run->panel = new MixerPanel(*frame.client, window);
        window->resize(760, 720);
        run->panel->setGeometry(window->rect());
        window->show();
        run->window = window;
        QTimer::singleShot(1500, frame.app, [run] { runStripsCheck(*run); });
    };
    return row;
}

}  // namespace tandra::selftest
