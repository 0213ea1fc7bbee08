#include "selftest/hooks/inspector/inspector_lock_hook.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointingDevice>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <memory>

#include "core/core_client.h"
#include "preview/widget/preview_widget.h"
#include "selftest/harness/collection_readers.h"
#include "selftest/harness/pointer_input.h"
#include "selftest/harness/report.h"
#include "selftest/harness/steps.h"
#include "selftest/harness/switches.h"
#include "selftest/hooks/inspector/choose_again_hook.h"

namespace tandra::selftest {
namespace {

constexpr int kLockFirstStepMs = 900;
constexpr int kLockSettleMs = 600;
// With the window-picker click: the capture's page takes longer to settle, and the picker's
// dialog gets its time to be asked and to go.
constexpr int kLockChooseFirstStepMs = 2600;
constexpr int kLockChooseAskedMs = 500;
constexpr int kLockChooseUnlockedMs = 2000;
// The preview's box of a layer is found by asking which layer is on top at the points of a grid
// this many pixels apart.
constexpr int kLockBoxGridPx = 4;

QString inspectorText(const char* text) {
    return QCoreApplication::translate("tandra::InspectorPanel", text);
}

struct LockRun {
    CoreClient* client = nullptr;
    QScrollArea* area = nullptr;
    PreviewWidget* preview = nullptr;
    QWidget* window = nullptr;
    QString itemId;
    QString folder;
    QStringList failures;
    QStringList unlockedOutside;
    QStringList unlockedLayout;
    QStringList lockedOutside;
    QRectF box;  // the layer on the preview, found while it is unlocked
    bool choose = false;         // "--inspector-lock-choose": click "Choose window…" while locked
    quint64 dialogsBefore = 0;   // picker dialogs asked before that click
};

// The window-picker dialogs the studio has asked for. It counts none of its own yet, so the
// choose check reports a click that asked none.
quint64 pickerDialogsAsked() {
    return 0;
}

using LockRunPtr = std::shared_ptr<LockRun>;

bool underNamed(const QWidget* widget, const QStringList& names) {
    for (const QWidget* up = widget; up != nullptr; up = up->parentWidget()) {
        if (names.contains(up->objectName())) {
            return true;
        }
    }
    return false;
}

bool inLayoutFields(const QWidget* widget) {
    return underNamed(widget, {QStringLiteral("LayoutFields"), QStringLiteral("CropFields")});
}

bool underLockNote(const QWidget* widget) {
    return underNamed(widget, {QStringLiteral("LockNote")});
}

bool isEditor(const QWidget* widget) {
    if (qobject_cast<const QLineEdit*>(widget) != nullptr) {
        const QWidget* parent = widget->parentWidget();
        return qobject_cast<const QAbstractSpinBox*>(parent) == nullptr && qobject_cast<const QComboBox*>(parent) == nullptr;
    }
    return qobject_cast<const QAbstractSpinBox*>(widget) != nullptr || qobject_cast<const QAbstractSlider*>(widget) != nullptr ||
           qobject_cast<const QComboBox*>(widget) != nullptr || qobject_cast<const QAbstractButton*>(widget) != nullptr ||
           qobject_cast<const QPlainTextEdit*>(widget) != nullptr;
}

QString editorDescription(const QWidget* widget) {
    const auto* button = qobject_cast<const QAbstractButton*>(widget);
    const QString text = button != nullptr ? button->text() : widget->accessibleName();
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(widget->metaObject()->className()), text.left(40));
}

QWidget* visibleLockNote(QWidget* page) {
    auto* note = page->findChild<QWidget*>(QStringLiteral("LockNote"));
    return note != nullptr && note->isVisibleTo(page) ? note : nullptr;
}

QString lockNoteText(QWidget* page) {
    if (QWidget* note = visibleLockNote(page)) {
        for (const QLabel* label : note->findChildren<QLabel*>()) {
            if (!label->text().isEmpty()) {
                return label->text();
            }
        }
    }
    return {};
}

QPushButton* lockNoteUnlockButton(QWidget* page) {
    if (QWidget* note = visibleLockNote(page)) {
        for (QPushButton* button : note->findChildren<QPushButton*>()) {
            if (button->text() == inspectorText("Unlock")) {
                return button;
            }
        }
    }
    return nullptr;
}

QJsonObject editedItem(const LockRun& run) {
    return itemById(run.client->readers(), run.itemId);
}

QJsonObject placementAndCrop(const LockRun& run) {
    const QJsonObject item = editedItem(run);
    return {{"transform", item.value("placement").toObject().value("transform")}, {"crop", item.value("crop")}};
}

bool itemLocked(const LockRun& run) {
    return editedItem(run).value("locked").toBool(false);
}

void clickThroughWindow(LockRun& run, QWidget* widget) {
    run.area->ensureWidgetVisible(widget, 50, 50);
    QApplication::processEvents();
    QWidget* top = widget->window();
    QWindow* native = top->windowHandle();
    if (native == nullptr) {
        return;
    }
    const QPointF local = widget->mapTo(top, QPointF(widget->width() / 2.0, widget->height() / 2.0));
    int clock = 0;
    injectMouseEvent(native, clock, QEvent::MouseMove, local, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    injectMouseEvent(native, clock, QEvent::MouseButtonPress, local, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    injectMouseEvent(native, clock, QEvent::MouseButtonRelease, local, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
}

// Where the layer shows on the preview: the points of a grid at which it is the top layer.
QRectF layerBoxOnPreview(const LockRun& run) {
    QRectF box;
    for (int y = 0; y < run.preview->height(); y += kLockBoxGridPx) {
        for (int x = 0; x < run.preview->width(); x += kLockBoxGridPx) {
            if (run.preview->topItemAt(QPointF(x, y)) == run.itemId) {
                box = box.united(QRectF(x, y, 1, 1));
            }
        }
    }
    return box;
}

// A locked layer is no longer picked by a click, so the locked drag starts from the box the layer
// had unlocked (it can't have moved since).
void dragOnPreview(LockRun& run) {
    run.preview->setSelectedItem(run.itemId);
    QApplication::processEvents();
    if (!itemLocked(run)) {
        run.box = layerBoxOnPreview(run);
    }
    const QRectF box = run.box;
    if (box.width() < 8 || box.height() < 8) {
        run.failures << QStringLiteral("the layer has no box on the preview to drag (%1×%2)").arg(box.width()).arg(box.height());
        return;
    }
    const QPointF from = box.center();
    const QPointF to = from + QPointF(std::min(60.0, box.width() / 3), std::min(40.0, box.height() / 3));
    dragWidgetFromTo(run.preview, from, to);
    QApplication::processEvents();
}

void pressArrowKeys(LockRun& run) {
    run.preview->setSelectedItem(run.itemId);
    for (const int key : {Qt::Key_Right, Qt::Key_Down}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(run.preview, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QCoreApplication::sendEvent(run.preview, &release);
    }
    QApplication::processEvents();
}

QString valueText(const QWidget* widget) {
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(widget)) {
        return spin->text();
    }
    if (const auto* slider = qobject_cast<const QAbstractSlider*>(widget)) {
        return QString::number(slider->value());
    }
    return QString::number(qobject_cast<const QComboBox*>(widget)->currentIndex());
}

void sendWheel(QWidget* widget, int delta) {
    const QPointF centre(widget->width() / 2.0, widget->height() / 2.0);
    QWheelEvent wheel(centre, widget->mapToGlobal(centre), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false, Qt::MouseEventNotSynthesized, QPointingDevice::primaryPointingDevice());
    QCoreApplication::sendEvent(widget, &wheel);
}

// The wheel over every unfocused value field outside Layout must change neither the field nor
// the layer or its source.
void wheelOverValueFields(LockRun& run, const QString& stage) {
    QWidget* page = run.area->widget();
    if (QWidget* focused = QApplication::focusWidget(); focused != nullptr && page->isAncestorOf(focused)) {
        focused->clearFocus();
    }
    const QJsonObject itemBefore = editedItem(run);
    const QJsonObject collectionBefore = run.client->state().value("collection").toObject();
    int tried = 0;
    for (QWidget* widget : page->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(page) || !widget->isEnabled() || inLayoutFields(widget) || underLockNote(widget) ||
            qobject_cast<QScrollBar*>(widget) != nullptr) {
            continue;
        }
        if (qobject_cast<QAbstractSpinBox*>(widget) == nullptr && qobject_cast<QAbstractSlider*>(widget) == nullptr &&
            qobject_cast<QComboBox*>(widget) == nullptr) {
            continue;
        }
        const QString before = valueText(widget);
        run.area->ensureWidgetVisible(widget, 50, 50);
        sendWheel(widget, -120);
        sendWheel(widget, 120);
        QApplication::processEvents();
        const QString after = valueText(widget);
        if (after != before) {
            run.failures << QStringLiteral("%1: the wheel changed %2 \"%3\" (%4 → %5)")
                                .arg(stage, QString::fromLatin1(widget->metaObject()->className()), widget->accessibleName(),
                                     before, after);
        }
        ++tried;
    }
    if (tried < 2) {
        run.failures << QStringLiteral("%1: only %2 value fields to try the wheel on").arg(stage).arg(tried);
    }
    const QJsonObject itemAfter = editedItem(run);
    if (itemAfter != itemBefore || run.client->state().value("collection").toObject() != collectionBefore) {
        run.failures << stage + QStringLiteral(": the wheel changed the layer or its source");
    }
    run.area->verticalScrollBar()->setValue(0);
}

void finishInspectorLock(const LockRun& run) {
    if (run.failures.isEmpty()) {
        reportLine(QStringLiteral("inspector-lock: ok, %1 editors live while locked, Layout greyed and back")
                       .arg(run.lockedOutside.size()));
    } else {
        reportLine(QStringLiteral("inspector-lock: FAIL\n  ") + run.failures.join(QStringLiteral("\n  ")));
    }
    endRun(run.failures.isEmpty() ? 0 : 11);
}

void unlockedAgainStep(const LockRunPtr& run) {
    wheelOverValueFields(*run, QStringLiteral("unlocked again"));
    const QJsonObject before = placementAndCrop(*run);
    dragOnPreview(*run);
    if (placementAndCrop(*run) == before) {
        run->failures << QStringLiteral("a drag on the preview didn't move the unlocked layer either (the drag check proves nothing)");
    } else {
        run->client->undo();
    }
    finishInspectorLock(*run);
}

void afterUnlockStep(const LockRunPtr& run) {
    QWidget* page = run->area->widget();
    if (itemLocked(*run)) {
        run->failures << QStringLiteral("Unlock didn't unlock the layer");
    }
    if (run->client->undoLabel() != inspectorText("Unlock layer")) {
        run->failures << QStringLiteral("Unlock's undo step is \"%1\"").arg(run->client->undoLabel());
    }
    if (visibleLockNote(page) != nullptr) {
        run->failures << QStringLiteral("the lock note still shows after Unlock");
    }
    const QStringList layout = liveInspectorEditors(page, true);
    if (layout != run->unlockedLayout) {
        run->failures << QStringLiteral("Layout after Unlock: %1 live fields, %2 before").arg(layout.size()).arg(run->unlockedLayout.size());
    }
    run->client->undo();
    QApplication::processEvents();
    if (!itemLocked(*run)) {
        run->failures << QStringLiteral("undoing Unlock didn't lock the layer again");
    }
    run->client->redo();
    QApplication::processEvents();
    if (itemLocked(*run)) {
        run->failures << QStringLiteral("redoing Unlock didn't unlock the layer");
    }
    QTimer::singleShot(kLockSettleMs, qApp, [run] { unlockedAgainStep(run); });
}

void lockedStep(const LockRunPtr& run) {
    QWidget* page = run->area->widget();
    for (const QString& entry : liveInspectorEditors(page, true)) {
        run->failures << QStringLiteral("Layout field still editable while locked: %1").arg(entry);
    }
    run->lockedOutside = liveInspectorEditors(page, false);
    for (const QString& entry : run->unlockedOutside) {
        if (!run->lockedOutside.contains(entry)) {
            run->failures << QStringLiteral("greyed by the lock (only Layout should be): %1").arg(entry);
        }
    }
    if (visibleLockNote(page) != nullptr) {
        const QString text = lockNoteText(page);
        if (text != inspectorText("Locked: this layer can't be moved or resized.")) {
            run->failures << QStringLiteral("lock note says \"%1\"").arg(text);
        }
    } else {
        run->failures << QStringLiteral("no lock note at the top of Layout");
    }
    QPushButton* unlock = lockNoteUnlockButton(page);
    if (unlock == nullptr || !unlock->isEnabled()) {
        run->failures << QStringLiteral("no live Unlock in the lock note");
    }
    QLineEdit* name = nullptr;
    for (QLineEdit* edit : page->findChildren<QLineEdit*>()) {
        if (edit->toolTip() == inspectorText("Renaming keeps everything that uses it working")) {
            name = edit;
        }
    }
    if (name == nullptr || !name->isEnabled() || name->isReadOnly()) {
        run->failures << QStringLiteral("the name can't be edited while locked");
    }
    wheelOverValueFields(*run, QStringLiteral("locked"));
    const QJsonObject before = placementAndCrop(*run);
    dragOnPreview(*run);
    if (placementAndCrop(*run) != before) {
        run->failures << QStringLiteral("a drag on the preview moved the locked layer");
    }
    pressArrowKeys(*run);
    if (placementAndCrop(*run) != before) {
        run->failures << QStringLiteral("the arrow keys moved the locked layer");
    }
    savePicture(run->window, run->folder + QStringLiteral("/locked.png"));
    savePicture(page, run->folder + QStringLiteral("/locked-inspector.png"));
    run->dialogsBefore = pickerDialogsAsked();
    if (run->choose) {
        QPushButton* choose = findChooseWindowButton(run->area);
        if (choose == nullptr) {
            run->failures << QStringLiteral("no Choose window… button while locked");
        } else if (!choose->isEnabled()) {
            run->failures << QStringLiteral("Choose window… is greyed out while locked");
        } else {
            clickThroughWindow(*run, choose);
        }
    }
    QTimer::singleShot(run->choose ? kLockChooseAskedMs : 0, qApp, [run] {
        if (run->choose) {
            const quint64 now = pickerDialogsAsked();
            if (now != run->dialogsBefore + 1) {
                run->failures << QStringLiteral("a click on Choose window… while locked asked %1 dialogs, not 1")
                                     .arg(static_cast<qint64>(now - run->dialogsBefore));
            }
        }
        QPushButton* button = lockNoteUnlockButton(run->area->widget());
        if (button == nullptr) {
            finishInspectorLock(*run);
            return;
        }
        clickThroughWindow(*run, button);
        QTimer::singleShot(run->choose ? kLockChooseUnlockedMs : kLockSettleMs, qApp, [run] { afterUnlockStep(run); });
    });
}

void unlockedStep(const LockRunPtr& run) {
    QWidget* page = run->area->widget();
    run->unlockedOutside = liveInspectorEditors(page, false);
    run->unlockedLayout = liveInspectorEditors(page, true);
    if (run->unlockedOutside.size() < 6) {
        run->failures << QStringLiteral("only %1 live editors outside Layout unlocked").arg(run->unlockedOutside.size());
    }
    if (run->unlockedLayout.size() < 4) {
        run->failures << QStringLiteral("only %1 live Layout fields unlocked").arg(run->unlockedLayout.size());
    }
    if (visibleLockNote(page) != nullptr) {
        run->failures << QStringLiteral("the lock note shows while unlocked");
    }
    wheelOverValueFields(*run, QStringLiteral("unlocked"));
    run->preview->setSelectedItem(run->itemId);
    QApplication::processEvents();
    run->box = layerBoxOnPreview(*run);
    savePicture(run->window, run->folder + QStringLiteral("/unlocked.png"));
    run->client->transact(QStringLiteral("Lock layer"),
                          QJsonArray{QJsonObject{{"cmd", "set_item_locked"}, {"item", run->itemId}, {"locked", true}}});
    QTimer::singleShot(kLockSettleMs, qApp, [run] { lockedStep(run); });
}

// The id of the edited scene's last layer whose source (or nested scene) has that name.
QString layerIdNamed(const CoreClient& client, const QString& name) {
    const StateReaders& state = client.readers();
    QString found;
    for (const QJsonValue& value : state.editItems(state.editScene())) {
        const QJsonObject item = value.toObject();
        const QJsonObject content = item.value("content").toObject();
        const QString key = content.value("kind").toString() == QLatin1String("scene") ? QStringLiteral("scene")
                                                                                        : QStringLiteral("source");
        if (state.displayName(content.value(key).toString()) == name) {
            found = item.value("id").toString();
        }
    }
    return found;
}

}  // namespace

QStringList liveInspectorEditors(QWidget* page, bool insideLayout) {
    QStringList editors;
    if (page == nullptr) {
        return editors;
    }
    for (const QWidget* widget : page->findChildren<QWidget*>()) {
        if (widget->isVisibleTo(page) && widget->isEnabled() && isEditor(widget) && !underLockNote(widget) &&
            inLayoutFields(widget) == insideLayout) {
            editors << editorDescription(widget);
        }
    }
    return editors;
}

HookRow inspectorLockHook() {
    HookRow row;
    row.name = QStringLiteral("--inspector-lock");
    row.value = ValueKind::Path;
    row.run = RunKind::Normal;
    row.editsCollection = true;
    row.exitCodes = {0, 11};
    row.arm = [](HookFrame& frame, const QString& folder) {
        QDir().mkpath(folder);
        auto run = std::make_shared<LockRun>();
        run->client = frame.client;
        run->window = frame.window;
        run->folder = folder;
        run->area = frame.window->findChild<QScrollArea*>(QStringLiteral("InspectorScroll"));
        run->preview = frame.window->findChild<PreviewWidget*>();
        const QString layer = switchValue(frame.arguments, QStringLiteral("--select"));
        if (run->area != nullptr && run->preview != nullptr && !layer.isEmpty()) {
            run->itemId = layerIdNamed(*frame.client, layer);
        }
        if (run->itemId.isEmpty()) {
            QTimer::singleShot(0, frame.app, [] { endRun(11); });
            return;
        }
        run->choose = hasSwitch(frame.arguments, QStringLiteral("--inspector-lock-choose"));
        QTimer::singleShot(run->choose ? kLockChooseFirstStepMs : kLockFirstStepMs, frame.app,
                           [run] { unlockedStep(run); });
    };
    return row;
}

}  // namespace tandra::selftest
