#include "selftest/hooks/mixer/mixer_rows_check.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFontMetricsF>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/core_client.h"
#include "mixer/mixer_panel.h"
#include "selftest/harness/layout_size.h"
#include "selftest/harness/routines.h"
#include "selftest/harness/steps.h"
#include "selftest/harness/switches.h"
#include "selftest/hooks/mixer/check_sources.h"

namespace tandra::selftest {
namespace {

struct RowSource {
    const char* name;
    const char* type;
    const char* device;
    double gainDb;
};

constexpr RowSource kRowSources[] = {
    {"Desktop Audio (2)", "tandra.audio_output", "default", -2.3},
    {"Microphone", "tandra.audio_input", "default", 0},
    {"Mic/Aux (2)", "tandra.audio_input", "tandra-check-missing-device", -22.2},
    {"Spotify", "tandra.audio_output", "default", -62},
    {"Intro clip", "tandra.media", "", -1.6},
    {"Discord", "tandra.audio_output", "default", -6.9},
};

constexpr int kRowWidths[] = {760, 520, 350, 260};
constexpr int kRowsHeight = 760;

struct RowsRun {
    QPointer<QWidget> window;
    QPointer<MixerPanel> panel;
    QString view;
    QString folder;
    QStringList failures;
};

// The label's box in the row's coordinates.
QRect boxIn(const QWidget* widget, const QWidget* row) {
    return QRect(widget->mapTo(row, QPoint(0, 0)), widget->size());
}

QList<QWidget*> shownRows(QWidget* content) {
    QList<QWidget*> rows;
    for (QWidget* widget : content->findChildren<QWidget*>(QStringLiteral("MixerRow"))) {
        if (widget->isVisibleTo(content)) {
            rows << widget;
        }
    }
    std::stable_sort(rows.begin(), rows.end(), [](const QWidget* a, const QWidget* b) { return a->y() < b->y(); });
    return rows;
}

struct WidthCounts {
    int tallest = 0;
    int dbShown = 0;
    int notesUnder = 0;
};

void checkRow(QWidget* row, const QString& tag, const QString& rowName, int viewWidth, bool scrollsAcross,
              WidthCounts& counts, QStringList& failures) {
    counts.tallest = std::max(counts.tallest, row->height());
    if (!scrollsAcross && row->width() > viewWidth) {
        failures << QStringLiteral("%1: %2 is %3 wide in a %4 px view that doesn't scroll sideways")
                        .arg(tag, rowName)
                        .arg(row->width())
                        .arg(viewWidth);
    }
    if (row->width() < row->minimumWidth()) {
        failures << QStringLiteral("%1: %2 is %3 px, its smallest is %4").arg(tag, rowName).arg(row->width()).arg(row->minimumWidth());
    }
    const QRect own = row->rect();
    const auto* firstValue = row->findChild<QLabel*>(QStringLiteral("MixerValue"));
    for (QLabel* label : row->findChildren<QLabel*>()) {
        if (!label->isVisibleTo(row) || label->text().isEmpty()) {
            continue;
        }
        const QString name = label->objectName();
        const QRect box = boxIn(label, row);
        const bool caption = name == QLatin1String("Caption") && label->text().endsWith(QLatin1String(" dB"));
        if (name == QLatin1String("MixerValue") || caption) {
            if (name == QLatin1String("Caption")) {
                ++counts.dbShown;
            }
            const int textWidth = int(std::ceil(QFontMetricsF(label->font()).horizontalAdvance(label->text())));
            if (label->contentsRect().width() < textWidth) {
                failures << QStringLiteral("%1: %2's volume \"%3\" is cut to %4 px of %5")
                                .arg(tag, rowName, label->text())
                                .arg(label->contentsRect().width())
                                .arg(textWidth);
            }
            if (!own.contains(box)) {
                failures << QStringLiteral("%1: %2's volume \"%3\" runs past the row").arg(tag, rowName, label->text());
            }
        } else if (name == QLatin1String("MixerStatus")) {
            const int lines = int(std::lround(double(label->height()) / QFontMetricsF(label->font()).lineSpacing()));
            // A note without a readout beside it has nothing to sit under: it is measured as beside.
            const bool under = firstValue != nullptr && box.y() > boxIn(firstValue, row).y() + 4;
            if (under) {
                ++counts.notesUnder;
            } else if (lines > 2) {
                failures << QStringLiteral("%1: %2's note is %3 lines beside the name").arg(tag, rowName).arg(lines);
            }
            if (!own.contains(box)) {
                failures << QStringLiteral("%1: %2's note runs past the row").arg(tag, rowName);
            }
        }
    }
    for (QWidget* widget : row->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(row) || qobject_cast<QLineEdit*>(widget) != nullptr) {
            continue;
        }
        const int least = smallestLayoutSize(*widget).width();
        if (widget->width() < least) {
            failures << QStringLiteral("%1: in %2, %3 \"%4\" is %5 px, its smallest is %6")
                            .arg(tag, rowName, QString::fromLatin1(widget->metaObject()->className()), widget->objectName())
                            .arg(widget->width())
                            .arg(least);
        }
    }
}

void runRowsCheck(RowsRun& run) {
    QScrollArea* area = run.panel ? run.panel->findChild<QScrollArea*>() : nullptr;
    if (area == nullptr || area->widget() == nullptr) {
        qInfo().noquote() << "mixer-rows: FAIL no scroll area in the mixer";
        endRun(5);
        return;
    }
    QStringList& failures = run.failures;
    for (const int width : kRowWidths) {
        if (!run.window || !run.panel || !area->widget()) {
            failures << QStringLiteral("the mixer closed during the check");
            break;
        }
        run.window->resize(width, kRowsHeight);
        run.panel->setGeometry(run.window->rect());
        waitInLoop(500);
        flushEvents();
        QWidget* content = area->widget();
        const QString tag = QStringLiteral("%1 px").arg(width);
        const QList<QWidget*> rows = shownRows(content);
        if (rows.size() < 6) {
            failures << QStringLiteral("%1: %2 rows, expected 6").arg(tag).arg(rows.size());
        }
        const QScrollBar* across = area->horizontalScrollBar();
        const bool scrollsAcross = across->isVisibleTo(area) && across->maximum() > 0;
        const int viewWidth = area->viewport()->width();
        WidthCounts counts;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            checkRow(rows.at(i), tag, QStringLiteral("row %1").arg(i + 1), viewWidth, scrollsAcross, counts, failures);
        }
        qInfo().noquote() << QStringLiteral("mixer-rows: %1 %2 | view %3 | rows %4 wide, smallest %5, tallest %6 | dB shown %7 of 6 | "
                                            "notes under the name %8 | scrolls across %9")
                                 .arg(run.view, tag)
                                 .arg(viewWidth)
                                 .arg(rows.isEmpty() ? 0 : rows.first()->width())
                                 .arg(rows.isEmpty() ? 0 : rows.first()->minimumWidth())
                                 .arg(counts.tallest)
                                 .arg(counts.dbShown)
                                 .arg(counts.notesUnder)
                                 .arg(scrollsAcross ? across->maximum() : 0);
        if (width == 760 && counts.dbShown < 6) {
            failures << QStringLiteral("%1: only %2 of 6 volumes show their dB with room for them").arg(tag).arg(counts.dbShown);
        }
        const QDir folder(run.folder);
        savePicture(run.window, folder.filePath(QStringLiteral("%1-%2.png").arg(run.view).arg(width)));
        for (qsizetype i = 0; i < rows.size(); ++i) {
            savePicture(rows.at(i), folder.filePath(QStringLiteral("%1-%2-row%3.png").arg(run.view).arg(width).arg(i + 1)));
        }
    }
    qInfo().noquote() << (failures.isEmpty() ? QStringLiteral("mixer-rows: ok")
                                             : QStringLiteral("mixer-rows: FAIL ") + failures.join(QStringLiteral("; ")));
    if (run.window) {
        run.window->close();
    }
    endRun(failures.isEmpty() ? 0 : 1);
}

// The argument after the switch's value; empty when there is none.
QString secondValue(const QStringList& arguments, const QString& name) {
    const qsizetype at = arguments.indexOf(name, 1);
    return at < 0 || at + 2 >= arguments.size() ? QString() : arguments.at(at + 2);
}

}  // namespace

HookRow mixerRowsCheckHook() {
    HookRow row;
    row.name = QStringLiteral("--mixer-rows-check");
    row.value = ValueKind::Text;
    row.run = RunKind::Normal;
    // The folder (or name) after its value is read too.
    row.followingValues = 1;
    row.editsCollection = true;
    row.needsValue = true;
    row.exitCodes = {0, 1, 2, 5, 9};
    row.arm = [](HookFrame& frame, const QString& view) {
        const QString folder = secondValue(frame.arguments, QStringLiteral("--mixer-rows-check"));
        if ((view != QLatin1String("rows") && view != QLatin1String("compact")) || folder.isEmpty() ||
            folder.startsWith(QLatin1String("--"))) {
            QTimer::singleShot(0, frame.app, [] { endRun(2); });
            return;
        }
        QDir().mkpath(folder);
        QSettings().setValue(QStringLiteral("mixer/view"), view);
        QStringList ids;
        for (const RowSource& source : kRowSources) {
            const QString id =
                addCheckSource(*frame.client, source.type, QString::fromUtf8(source.name), QString::fromLatin1(source.device));
            if (id.isEmpty()) {
                QTimer::singleShot(0, frame.app, [] { endRun(9); });
                return;
            }
            ids << id;
        }
        for (qsizetype i = 0; i < ids.size(); ++i) {
            frame.client->transact(QObject::tr("Volume"),
                                   QJsonArray{QJsonObject{{"cmd", "set_audio"},
                                                          {"source", ids.at(i)},
                                                          {"field", QJsonObject{{"field", "gain_db"}, {"value", kRowSources[i].gainDb}}}}});
        }
        auto run = std::make_shared<RowsRun>();
        run->view = view;
        run->folder = folder;
        auto* window = new QWidget;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setWindowTitle(QStringLiteral("Mixer"));
        run->panel = new MixerPanel(*frame.client, window);
        window->resize(760, kRowsHeight);
        run->panel->setGeometry(window->rect());
        window->show();
        run->window = window;
        QTimer::singleShot(1500, frame.app, [run] { runRowsCheck(*run); });
    };
    return row;
}

}  // namespace tandra::selftest
