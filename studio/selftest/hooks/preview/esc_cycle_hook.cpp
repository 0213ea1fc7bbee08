#include "selftest/hooks/preview/esc_cycle_hook.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QColor>
#include <QDebug>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLocale>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QSettings>
#include <QTimer>
#include <QWindow>

#include <cmath>
#include <memory>

#include "core/core_client.h"
#include "inspector/inspector_panel.h"
#include "panels/layers_panel.h"
#include "preview/geometry/scene_geometry.h"
#include "preview/widget/preview_widget.h"
#include "selftest/harness/fixture_commands.h"
#include "selftest/harness/geometry_probes.h"
#include "selftest/harness/report.h"
#include "selftest/harness/steps.h"
#include "theme/reorder_list.h"
#include "window/main_window.h"

namespace tandra::selftest {

namespace {

constexpr int kEscCycleAtMs = 2500;
constexpr int kEscFailedCode = 8;
constexpr int kEscSettleRounds = 5;
constexpr int kEditedCanvasGeometry = 0;
const QString kNothing = QStringLiteral("(nothing)");

struct EscCycleRun {
    QPointer<QWidget> window;
    MainWindow* main = nullptr;
    CoreClient* client = nullptr;
    double canvasHeight = 1080;
    QString a, b, l, c, h;
    QString folder;
    QStringList failures;
};

void settle() {
    for (int i = 0; i < kEscSettleRounds; ++i) {
        QCoreApplication::processEvents();
    }
}

void sendPreviewMouse(QWidget* widget, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held,
                      Qt::KeyboardModifiers modifiers) {
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, held, modifiers);
    QCoreApplication::sendEvent(widget, &event);
}

void previewDrag(QWidget* widget, QPointF start, QPointF offset, int steps, Qt::KeyboardModifiers modifiers) {
    sendPreviewMouse(widget, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton, modifiers);
    for (int i = 1; i <= steps; ++i) {
        sendPreviewMouse(widget, QEvent::MouseMove, start + offset * i / steps, Qt::NoButton, Qt::LeftButton,
                         modifiers);
    }
    sendPreviewMouse(widget, QEvent::MouseButtonRelease, start + offset, Qt::LeftButton, Qt::NoButton, modifiers);
    settle();
}

void sendEscape(QWidget* window) {
    QWindow* platform = window->windowHandle();
    QObject* target = platform != nullptr ? static_cast<QObject*>(platform) : window;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &release);
    settle();
}

// The layer anywhere under the edited scene, nested scenes included.
QJsonObject escLayerRecord(const CoreClient& client, const QString& id) {
    QJsonObject item;
    const SceneGeometry geometry(client.readers(), kEditedCanvasGeometry);
    geometry.pathTo(client.readers().editScene(), id, nullptr, nullptr, &item);
    return item;
}

QString layerName(const CoreClient& client, const QString& id) {
    if (id.isEmpty()) {
        return kNothing;
    }
    const QJsonObject content = escLayerRecord(client, id).value("content").toObject();
    const bool scene = content.value("kind").toString() == QLatin1String("scene");
    return client.readers().displayName(content.value(scene ? QLatin1String("scene") : QLatin1String("source")).toString());
}

QPointF itemCanvasPos(const EscCycleRun& run, const QString& id) {
    const QJsonArray pos =
        escLayerRecord(*run.client, id).value("placement").toObject().value("transform").toObject().value("pos").toArray();
    return {pos.at(0).toDouble() * run.canvasHeight, pos.at(1).toDouble() * run.canvasHeight};
}

QString escNumber(double value) {
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

class EscCycle {
  public:
    EscCycle(EscCycleRun& run, PreviewWidget* preview) : run_(run), preview_(preview) {}

    QString picked() const { return run_.main != nullptr ? run_.main->selectedItem() : preview_->selectedItem(); }
    QString pickedName() const { return layerName(*run_.client, picked()); }
    QString click(QPointF at) {
        previewDrag(preview_, at, QPointF(), 0, Qt::NoModifier);
        return picked();
    }
    void fail(const QString& failure) { run_.failures << failure; }
    bool isBackdrop(const QString& id) const { return layerName(*run_.client, id) == QLatin1String("Backdrop"); }

    // Clicks on one spot, each pick against the layer expected (empty: the Backdrop by name).
    QStringList cycle(QPointF at, const QStringList& expected, const QString& failure) {
        QStringList names;
        for (qsizetype i = 0; i < expected.size(); ++i) {
            const QString id = click(at);
            names << layerName(*run_.client, id);
            const bool held = expected.at(i).isEmpty() ? isBackdrop(id) : id == expected.at(i);
            if (!held) {
                fail(failure.arg(i + 1).arg(names.last()));
            }
        }
        return names;
    }

    void run() {
        const EscCycleRun& r = run_;
        const QRectF canvas = preview_->canvasRect();
        const double scale = canvas.height() / r.canvasHeight;
        const QPointF spot(canvas.left() + 450 * scale, canvas.top() + 660 * scale);
        const QString undoAtStart = r.client->undoLabel();
        preview_->setFocus(Qt::MouseFocusReason);

        // Walking down the stack and round again.
        const QStringList picks = cycle(spot, {r.c, r.b, r.a, QString(), r.c}, QStringLiteral("click %1 on the stack picked %2"));
        qInfo().noquote() << "esc-cycle: clicks on one spot picked" << picks.join(QStringLiteral(" → "));
        if (picks.contains(layerName(*r.client, r.l)) || picks.contains(layerName(*r.client, r.h))) {
            fail(QStringLiteral("a click picked the locked or the hidden layer"));
        }
        // Another spot starts from the top, and so does the way back.
        if (click(spot + QPointF(30, 0)) != r.c) {
            fail(QStringLiteral("a click on a new spot cycled (picked ") + pickedName() + QLatin1Char(')'));
        }
        if (click(spot) != r.c) {
            fail(QStringLiteral("the click back on the spot isn't C"));
        }
        // A drag on the spot moves the top layer.
        const QPointF p0 = itemCanvasPos(r, r.c);
        previewDrag(preview_, spot, QPointF(30, 0), 6, Qt::ControlModifier);
        const double dx = itemCanvasPos(r, r.c).x() - p0.x();
        qInfo().noquote() << "esc-cycle: drag on the spot moved" << pickedName() << dx << "px";
        if (picked() != r.c) {
            fail(QStringLiteral("a drag on the spot picked ") + pickedName());
        }
        if (std::abs(dx - 30 / scale) > 1.5) {
            fail(QStringLiteral("the drag moved C %1 px, not %2").arg(escNumber(dx), escNumber(30 / scale)));
        }
        r.client->undo();
        settle();
        if (click(spot) != r.c) {
            fail(QStringLiteral("the first click after a drag cycled to ") + pickedName());
        }
        if (click(spot) != r.b) {
            fail(QStringLiteral("the second click after a drag didn't go on to B (picked ") + pickedName() + QLatin1Char(')'));
        }
        clickThroughLocked(spot);
        escapes(spot);
        if (r.client->undoLabel() != undoAtStart) {
            fail(QStringLiteral("undo now says ") + r.client->undoLabel() + QStringLiteral(", was ") + undoAtStart);
        }
        if (r.window) {
            savePicture(r.window, QDir(r.folder).filePath(QStringLiteral("after.png")));
        }
    }

  private:
    void clickThroughLocked(QPointF spot) {
        const EscCycleRun& r = run_;
        if (!PreviewWidget::clickThroughLocked()) {
            fail(QStringLiteral("Click through locked layers isn't on by default"));
        }
        if (r.main == nullptr || !r.main->selectLayerNamed(QStringLiteral("L")) || picked() != r.l) {
            fail(QStringLiteral("the Layers list can't pick the locked L"));
        }
        PreviewWidget::setClickThroughLocked(false);
        if (QSettings().value(QStringLiteral("preview/clickThroughLocked"), true).toBool()) {
            fail(QStringLiteral("turning Click through locked layers off wasn't saved"));
        }
        const QPointF below = spot + QPointF(0, 20);
        const QStringList picks = cycle(below, {r.c, r.l, r.b, r.a, QString(), r.c},
                                        QStringLiteral("with click-through off, click %1 picked %2"));
        qInfo().noquote() << "esc-cycle: click-through off, clicks picked" << picks.join(QStringLiteral(" → "));
        if (click(below) != r.l) {
            fail(QStringLiteral("with click-through off, the click after C didn't pick L"));
        }
        const QPointF q0 = itemCanvasPos(r, r.l);
        previewDrag(preview_, below + QPointF(5, 5), QPointF(30, 0), 6, Qt::ControlModifier);
        const QPointF q1 = itemCanvasPos(r, r.l);
        if (std::hypot(q1.x() - q0.x(), q1.y() - q0.y()) > 0.01) {
            fail(QStringLiteral("a drag moved the locked L"));
        }
        PreviewWidget::setClickThroughLocked(true);
        if (r.main != nullptr) {
            r.main->selectLayerNamed(QStringLiteral("L"));
        }
        const QString f = click(spot + QPointF(-20, 0));
        const QString g = click(spot + QPointF(-20, 0));
        qInfo().noquote() << "esc-cycle: click-through on again, from L:" << layerName(*r.client, f) << "then"
                          << layerName(*r.client, g);
        if (f != r.c || g != r.b) {
            fail(QStringLiteral("with click-through back on, clicks from L picked ") + layerName(*r.client, f) +
                 QStringLiteral(", ") + layerName(*r.client, g));
        }
    }

    void escapes(QPointF spot) {
        const EscCycleRun& r = run_;
        QWidget* window = r.window;
        // An open menu.
        preview_->setFocus(Qt::MouseFocusReason);
        {
            auto menu = std::make_unique<QMenu>(window);
            menu->addAction(QStringLiteral("Something"));
            menu->popup(preview_->mapToGlobal(spot).toPoint());
            settle();
            const bool shown = menu->isVisible();
            sendEscape(window);
            qInfo().noquote() << "esc-cycle: menu shown" << trueOrFalse(shown) << "after Esc"
                              << trueOrFalse(menu->isVisible()) << "layer" << pickedName();
            if (!shown) {
                fail(QStringLiteral("the menu didn't open"));
            }
            if (menu->isVisible()) {
                fail(QStringLiteral("Esc didn't close the menu"));
            }
            if (picked() != r.b) {
                fail(QStringLiteral("Esc on an open menu let go of the layer"));
            }
        }
        // A field being typed in.
        QWidget* field = inspectorField(window);
        if (field == nullptr) {
            fail(QStringLiteral("no Inspector field to type in"));
        } else {
            field->setFocus(Qt::OtherFocusReason);
            settle();
            sendEscape(window);
            qInfo().noquote() << "esc-cycle: Esc in" << field->metaObject()->className() << "layer" << pickedName();
            if (picked() != r.b) {
                fail(QStringLiteral("Esc in an Inspector field let go of the layer"));
            }
        }
        // Out of a nested scene on the preview.
        if (r.main == nullptr || !r.main->selectLayerNamed(QStringLiteral("Inner"))) {
            fail(QStringLiteral("no Inner layer"));
        }
        preview_->setFocus(Qt::OtherFocusReason);
        settle();
        const bool nested = preview_->activePath().size() == 1;
        sendEscape(window);
        const QString s1 = picked();
        sendEscape(window);
        const QString s2 = picked();
        const QRectF box = layerOutlineOnPreview(*preview_, *r.client, preview_->selectedItem()).boundingRect();
        qInfo().noquote() << "esc-cycle: preview Esc on Inner (nested" << trueOrFalse(nested)
                          << "):" << layerName(*r.client, s1) << "then" << layerName(*r.client, s2) << "box" << box;
        if (!nested) {
            fail(QStringLiteral("Inner wasn't picked inside Card"));
        }
        if (layerName(*r.client, s1) != QLatin1String("Card") || !preview_->activePath().isEmpty()) {
            fail(QStringLiteral("the first Esc didn't back out to Card (") + layerName(*r.client, s1) + QLatin1Char(')'));
        }
        if (!s2.isEmpty() || !r.client->layerSelection().isEmpty() || !preview_->selectedItem().isEmpty()) {
            fail(QStringLiteral("the second Esc didn't let go (") + layerName(*r.client, s2) + QLatin1Char(')'));
        }
        // Crop mode first, then the layer.
        if (r.main != nullptr) {
            r.main->selectLayerNamed(QStringLiteral("Card"));
        }
        const QString k = picked();
        preview_->setFocus(Qt::OtherFocusReason);
        settle();
        preview_->setCropMode(true);
        const bool before = preview_->cropMode();
        sendEscape(window);
        const bool firstLeaves = !preview_->cropMode() && picked() == k && !k.isEmpty();
        sendEscape(window);
        qInfo().noquote() << "esc-cycle: crop mode" << trueOrFalse(before) << "first Esc leaves it"
                          << trueOrFalse(firstLeaves) << "second lets go" << trueOrFalse(picked().isEmpty());
        if (!before || !firstLeaves) {
            fail(QStringLiteral("Esc in crop mode didn't just leave crop mode"));
        }
        if (!picked().isEmpty()) {
            fail(QStringLiteral("Esc after crop mode didn't let go"));
        }
        layersListEscapes(window);
    }

    void layersListEscapes(QWidget* window) {
        const EscCycleRun& r = run_;
        auto* panel = window->findChild<LayersPanel*>();
        auto* list = panel != nullptr ? panel->findChild<ReorderList*>() : nullptr;
        if (list == nullptr) {
            fail(QStringLiteral("no Layers list"));
            return;
        }
        if (r.main != nullptr) {
            r.main->selectLayerNamed(QStringLiteral("Inner"));
        }
        settle();
        list->setFocus(Qt::OtherFocusReason);
        settle();
        sendEscape(window);
        const QString s1 = picked();
        sendEscape(window);
        const QString s2 = picked();
        const qsizetype rows = list->selectedItems().size();
        qInfo().noquote() << "esc-cycle: Layers list Esc on Inner:" << layerName(*r.client, s1) << "then"
                          << layerName(*r.client, s2) << "rows picked" << rows;
        if (layerName(*r.client, s1) != QLatin1String("Card")) {
            fail(QStringLiteral("Esc in the Layers list didn't back out to Card (") + layerName(*r.client, s1) +
                 QLatin1Char(')'));
        }
        if (!s2.isEmpty() || rows > 0) {
            fail(QStringLiteral("the second Esc in the Layers list didn't let go (") + layerName(*r.client, s2) +
                 QLatin1Char(')'));
        }
    }

    // The Inspector's first enabled spin box shown in the window, else its first such line edit.
    static QWidget* inspectorField(QWidget* window) {
        auto* inspector = window->findChild<InspectorPanel*>();
        if (inspector == nullptr) {
            return nullptr;
        }
        for (QAbstractSpinBox* box : inspector->findChildren<QAbstractSpinBox*>()) {
            if (box->isVisibleTo(window) && box->isEnabled()) {
                return box;
            }
        }
        for (QLineEdit* edit : inspector->findChildren<QLineEdit*>()) {
            if (edit->isVisibleTo(window) && edit->isEnabled()) {
                return edit;
            }
        }
        return nullptr;
    }

    EscCycleRun& run_;
    PreviewWidget* preview_;
};

void runEscCycle(EscCycleRun& run) {
    auto* preview = run.window ? run.window->findChild<PreviewWidget*>() : nullptr;
    if (preview == nullptr) {
        run.failures << QStringLiteral("no preview");
    } else {
        EscCycle(run, preview).run();
    }
    reportLine(escCycleVerdict(run.failures));
    endRun(run.failures.isEmpty() ? 0 : kEscFailedCode);
}

}  // namespace

QString escCycleVerdict(const QStringList& failures) {
    return failures.isEmpty() ? QStringLiteral("esc-cycle: ok")
                              : QStringLiteral("esc-cycle: FAIL ") + failures.join(QStringLiteral("; "));
}

HookRow escCycleHook() {
    HookRow row;
    row.name = QStringLiteral("--esc-cycle-check");
    row.value = ValueKind::Path;
    row.run = RunKind::Normal;
    row.editsCollection = true;
    row.needsValue = true;
    row.exitCodes = {0, 2, kEscFailedCode};
    row.arm = [](HookFrame& frame, const QString& folder) {
        QDir().mkpath(folder);
        auto run = std::make_shared<EscCycleRun>();
        run->window = frame.window;
        run->main = frame.main;
        run->client = frame.client;
        run->folder = folder;
        CoreClient& client = *frame.client;
        run->canvasHeight = editedCanvasHeight(client);
        const double h = run->canvasHeight;
        const auto add = [&](const char* name, QColor colour, bool locked, bool visible) {
            return addColorLayer(client, h, QString::fromLatin1(name), colour, 300, 560, 300, 200, locked, visible);
        };
        run->a = add("A", QColor(192, 57, 43), false, true);
        run->b = add("B", QColor(39, 174, 96), false, true);
        run->l = add("L", QColor(142, 68, 173), true, true);
        run->c = add("C", QColor(243, 156, 18), false, true);
        run->h = add("H", QColor(236, 240, 241), false, false);
        QTimer::singleShot(kEscCycleAtMs, frame.window, [run] { runEscCycle(*run); });
    };
    return row;
}

}  // namespace tandra::selftest
