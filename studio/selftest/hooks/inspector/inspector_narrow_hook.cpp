#include "selftest/hooks/inspector/inspector_narrow_hook.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QScrollArea>
#include <QSplitter>
#include <QThread>
#include <QTimer>

#include <functional>
#include <optional>

#include "core/core_client.h"
#include "inspector/inspector_panel.h"
#include "selftest/harness/narrow_layout.h"
#include "selftest/harness/steps.h"
#include "selftest/harness/switches.h"
#include "sources/new_source_values.h"
#include "sources/typed_values.h"
#include "window/dock_layer.h"
#include "window/main_window.h"

namespace tandra::selftest {
namespace {

const QList<int> kNarrowWidths{600, 400, 320};
// The Inspector may stay this much wider than asked (its dock's frame and handle).
constexpr int kWidthSlack = 24;
// Only a hang waits this long for a page to settle.
constexpr int kSettleBoundMs = 30000;

// The widget's minimum width as the page rules count it.
int narrowMinimumWidth(const QWidget& widget) {
    if (widget.minimumWidth() >= 1) {
        return widget.minimumWidth();
    }
    return widget.sizePolicy().horizontalPolicy() == QSizePolicy::Ignored ? 0 : widget.minimumSizeHint().width();
}

bool shownInPage(const QWidget& widget, const QWidget& page) {
    return widget.isVisibleTo(&page) && !widget.isWindow();
}

QList<const QWidget*> shownChildren(const QWidget& widget, const QWidget& page) {
    QList<const QWidget*> children;
    for (const QWidget* child : widget.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (shownInPage(*child, page)) {
            children << child;
        }
    }
    return children;
}

int rightEdgeInView(const QWidget& widget, const QWidget& view) {
    return widget.mapTo(&view, QPoint(widget.width(), 0)).x();
}

// What a page looks like after a turn of the event loop; two equal turns in a row mean it settled.
struct PageShape {
    int panel = 0;
    int view = 0;
    QSize page;
    int needs = 0;
    bool operator==(const PageShape&) const = default;
};

PageShape shapeOf(const QWidget& panel, const QScrollArea& area) {
    PageShape shape;
    shape.panel = panel.width();
    shape.view = area.viewport()->width();
    if (const QWidget* page = area.widget()) {
        shape.page = page->size();
        shape.needs = page->minimumSizeHint().width();
    }
    return shape;
}

struct NarrowSweep {
    QWidget* main = nullptr;
    MainWindow* window = nullptr;
    CoreClient* client = nullptr;
    InspectorPanel* panel = nullptr;
    QScrollArea* area = nullptr;
    QString folder;
    QStringList kinds;
    QStringList failures;
    int pages = 0;
};

// The pane of the panel in a horizontal splitter, its dock in a main window otherwise.
void setInspectorWidth(const NarrowSweep& sweep, int width) {
    QWidget* pane = sweep.panel;
    while (pane->parentWidget() != nullptr) {
        auto* splitter = qobject_cast<QSplitter*>(pane->parentWidget());
        if (splitter != nullptr && splitter->orientation() == Qt::Horizontal) {
            QList<int> sizes = splitter->sizes();
            const int index = splitter->indexOf(pane);
            const int neighbour = index >= 1 ? index - 1 : index + 1;
            if (neighbour < sizes.size()) {
                sizes[neighbour] += sizes.at(index) - width;
            }
            sizes[index] = width;
            splitter->setSizes(sizes);
            return;
        }
        if (auto* dock = qobject_cast<QDockWidget*>(pane)) {
            if (auto* window = qobject_cast<QMainWindow*>(dock->parentWidget())) {
                window->resizeDocks({dock}, {width}, Qt::Horizontal);
            }
            return;
        }
        pane = pane->parentWidget();
    }
}

// The clip wall's folder with long names, a short one and a subfolder shown rarely.
QJsonObject clipWallValues(const QString& folder) {
    const QString clips = QDir(folder).filePath(QStringLiteral("clip-wall-clips"));
    QDir().mkpath(QDir(clips).filePath(QStringLiteral("specials")));
    for (const char* name : {"a_really_long_gameplay_clip_name_from_the_capture_card_2026-11-30_21-04-33.mp4",
                             "short.mp4",
                             "specials/caricature_of_the_two_of_us_on_a_moving_background_take_three.mp4"}) {
        QFile clip(QDir(clips).filePath(QString::fromLatin1(name)));
        if (clip.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            clip.write("stand-in");
        }
    }
    return {{"folder", typedPath(clips)},
            {"reshuffle_s", typedFloat(10)},
            {"folder_often", typedOpaque(QJsonObject{{"specials", "rarely"}})},
            {"clip_often", typedOpaque(QJsonObject{{"short.mp4", "very_rarely"}})}};
}

bool pictured(const QString& kind) {
    return kind == QLatin1String("tandra.image") || kind == QLatin1String("tandra.browser") ||
           kind == QLatin1String("tandra.clip_wall");
}

void checkPage(NarrowSweep& sweep, const QString& kind, int width, int typeSize) {
    setInspectorWidth(sweep, width);
    const QString label = QStringLiteral("%1 at %2 px, %3 px type").arg(kind).arg(width).arg(typeSize);
    if (!settlePage(*sweep.panel, *sweep.area)) {
        sweep.failures << QStringLiteral("%1: the page never settled").arg(label);
    }
    if (sweep.panel->width() > width + kWidthSlack) {
        sweep.failures << QStringLiteral("%1: the Inspector stayed %2 px wide").arg(label).arg(sweep.panel->width());
    }
    const QStringList problems = checkPageFitsView(*sweep.area);
    for (const QString& problem : problems) {
        sweep.failures << QStringLiteral("%1: %2").arg(label, problem);
    }
    qInfo().noquote() << QStringLiteral("inspector-narrow: %1 %2 (Inspector %3 px, view %4 px)")
                             .arg(label, problems.isEmpty() ? QStringLiteral("fits") : QStringLiteral("DOESN'T FIT"))
                             .arg(sweep.panel->width())
                             .arg(sweep.area->viewport()->width());
    if (pictured(kind)) {
        const QString name = QStringLiteral("inspector-%1-%2px-type%3")
                                 .arg(QString(kind).remove(QStringLiteral("tandra.")))
                                 .arg(width)
                                 .arg(typeSize);
        saveWidgetShot(sweep.panel, sweep.folder, name);
        saveWidgetShot(sweep.area->widget(), sweep.folder, name + QStringLiteral("-page"));
    }
}

int runSweep(NarrowSweep& sweep) {
    QDir().mkpath(sweep.folder);
    sweep.area = sweep.main->findChild<QScrollArea*>(QStringLiteral("InspectorScroll"));
    sweep.panel = sweep.main->findChild<InspectorPanel*>();
    if (sweep.panel == nullptr || sweep.area == nullptr) {
        qInfo().noquote() << "inspector-narrow: FAIL no Inspector";
        return 1;
    }
    if (sweep.window != nullptr && sweep.window->docks() != nullptr) {
        if (QDockWidget* dock = sweep.window->docks()->panel(QStringLiteral("tandra.inspector"))) {
            dock->show();
            dock->raise();
        }
    }
    TypeSizeOverride type(QStringLiteral("inspector-narrow-check"), QStringLiteral("Inspector narrow check"),
                          sweep.failures);
    for (const QString& kind : sweep.kinds) {
        if (!inspectorNarrowKinds().contains(kind)) {
            sweep.failures << QStringLiteral("%1 is not a kind this check adds").arg(kind);
        }
    }
    const QJsonObject clipWall = clipWallValues(sweep.folder);
    QStringList added;
    for (int position = 0; position < inspectorNarrowKinds().size(); ++position) {
        const QString& kind = inspectorNarrowKinds().at(position);
        if (!sweep.kinds.contains(kind)) {
            continue;
        }
        const QString name = QStringLiteral("Narrow check %1").arg(position + 1);
        const QJsonArray commands = newSourceValues(*sweep.client, kind, name,
                                                    kind == QLatin1String("tandra.clip_wall") ? clipWall : QJsonObject(),
                                                    false, {});
        const bool done = !commands.isEmpty() && sweep.client->transact(QStringLiteral("Add"), commands);
        if (!done) {
            sweep.failures << QStringLiteral("%1 couldn't be added").arg(kind);
        }
        added << (done ? name : QString());
    }
    const int body = type.base().body;
    for (const int size : {body, body + 3}) {
        type.apply(size);
        int slot = 0;
        for (const QString& kind : inspectorNarrowKinds()) {
            if (!sweep.kinds.contains(kind)) {
                continue;
            }
            const QString name = added.value(slot++);
            if (name.isEmpty()) {
                continue;
            }
            if (sweep.window == nullptr || !sweep.window->selectLayerNamed(name)) {
                sweep.failures << QStringLiteral("%1 couldn't be selected").arg(kind);
                continue;
            }
            // Shown once the page is the layer's, with its name in the header.
            InspectorPanel* panel = sweep.panel;
            if (!settlePage(*panel, *sweep.area, [panel, name] {
                    const QLineEdit* field = panel->nameField();
                    return field != nullptr && field->text() == name;
                })) {
                sweep.failures << QStringLiteral("%1 was selected but the Inspector never showed it").arg(kind);
                continue;
            }
            sweep.pages += 3;
            for (const int width : kNarrowWidths) {
                checkPage(sweep, kind, width, size);
            }
        }
    }
    type.apply(body);
    return reportFailures(QStringLiteral("inspector-narrow: FAIL"), sweep.failures,
                          QStringLiteral("inspector-narrow: ok (%1 pages)").arg(sweep.pages), 1);
}

}  // namespace

// Turns the event loop until `ready` holds and a whole turn leaves the page as it was; false when
// only the hang bound ended the wait.
bool settlePage(const QWidget& panel, const QScrollArea& area, const std::function<bool()>& ready) {
    QElapsedTimer clock;
    clock.start();
    std::optional<PageShape> last;
    while (clock.elapsed() < kSettleBoundMs) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (ready && !ready()) {
            last.reset();
            QThread::msleep(1);
            continue;
        }
        const PageShape now = shapeOf(panel, area);
        if (last && *last == now) {
            return true;
        }
        last = now;
    }
    return false;
}

const QStringList& inspectorNarrowKinds() {
    static const QStringList kinds{
        QStringLiteral("tandra.image"),          QStringLiteral("tandra.browser"),
        QStringLiteral("tandra.media"),          QStringLiteral("tandra.text"),
        QStringLiteral("tandra.game_capture"),   QStringLiteral("tandra.window_capture"),
        QStringLiteral("tandra.display_capture"), QStringLiteral("tandra.camera"),
        QStringLiteral("tandra.audio_input"),    QStringLiteral("tandra.audio_output"),
        QStringLiteral("tandra.clip_wall")};
    return kinds;
}

QString describeNarrowWidget(const QWidget& widget) {
    QString text;
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
        text = label->text();
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) {
        text = button->text();
    } else if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(&widget)) {
        text = spin->accessibleName().isEmpty() ? spin->text() : spin->accessibleName();
    } else if (const auto* box = qobject_cast<const QComboBox*>(&widget)) {
        text = box->currentText();
    }
    if (text.isEmpty()) {
        text = widget.accessibleName();
    }
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(widget.metaObject()->className()), text.left(60));
}

QStringList checkPageFitsView(const QScrollArea& area) {
    QStringList problems;
    const QWidget* page = area.widget();
    const QWidget* view = area.viewport();
    if (page == nullptr) {
        return problems;
    }
    const int limit = view->width() + 1;
    const QList<QWidget*> widgets = page->findChildren<QWidget*>();
    if (page->width() > limit) {
        problems << QStringLiteral("the page is %1 px wide in a %2 px view").arg(page->width()).arg(view->width());
        const auto past = [&](const QWidget& widget) {
            return widget.mapTo(page, QPoint(0, 0)).x() + narrowMinimumWidth(widget) > limit;
        };
        for (const QWidget* widget : widgets) {
            if (!shownInPage(*widget, *page) || !past(*widget)) {
                continue;
            }
            bool childPast = false;
            for (const QWidget* child : shownChildren(*widget, *page)) {
                childPast = childPast || past(*child);
            }
            if (!childPast) {
                problems << QStringLiteral("held wide by %1: at least %2 px from %3")
                                .arg(describeNarrowWidget(*widget))
                                .arg(narrowMinimumWidth(*widget))
                                .arg(widget->mapTo(page, QPoint(0, 0)).x());
            }
        }
    }
    for (const QWidget* widget : widgets) {
        if (!shownInPage(*widget, *page) || widget->width() <= 0 || rightEdgeInView(*widget, *view) <= limit) {
            continue;
        }
        bool childPast = false;
        for (const QWidget* child : shownChildren(*widget, *page)) {
            childPast = childPast || rightEdgeInView(*child, *view) > limit;
        }
        if (!childPast) {
            problems << QStringLiteral("%1 reaches %2, past the view's %3")
                            .arg(describeNarrowWidget(*widget))
                            .arg(rightEdgeInView(*widget, *view))
                            .arg(view->width());
        }
    }
    return problems;
}

HookRow inspectorNarrowHook() {
    HookRow row;
    row.name = QStringLiteral("--inspector-narrow");
    row.value = ValueKind::Path;
    row.run = RunKind::Normal;
    row.editsCollection = true;
    row.exitCodes = {0, 1, 2};
    row.arm = [](HookFrame& frame, const QString& folder) {
        auto sweep = std::make_shared<NarrowSweep>();
        sweep->main = frame.window;
        sweep->window = frame.main;
        sweep->client = frame.client;
        sweep->folder = folder;
        const QString kinds = switchValue(frame.arguments, QStringLiteral("--inspector-narrow-kinds"));
        sweep->kinds = kinds.isEmpty() ? inspectorNarrowKinds() : kinds.split(QLatin1Char(','), Qt::SkipEmptyParts);
        QTimer::singleShot(0, frame.app, [sweep] { endRun(runSweep(*sweep)); });
    };
    return row;
}

}  // namespace tandra::selftest
