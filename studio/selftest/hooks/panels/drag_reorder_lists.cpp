// The drag-reorder checks of single lists: a detector's watched sources, a source's filter
// cards, a playlist's files and an automation rule's steps.

#include "selftest/hooks/panels/drag_reorder_hook.h"

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QListWidget>
#include <QPointer>
#include <QScrollArea>
#include <QSlider>

#include "automation/detect/detector_editor.h"
#include "automation/editor/automation_editor.h"
#include "core/core_client.h"
#include "inspector/filters/filters_section.h"
#include "selftest/harness/pointer_input.h"
#include "selftest/harness/report.h"
#include "selftest/hooks/panels/drag_reorder_routines.h"
#include "sources/typed_values.h"
#include "theme/drag_handle.h"
#include "theme/reorder_list.h"
#include "widgets/file_list_editor.h"

namespace tandra::selftest {

using namespace reorder;

namespace {

const QString kReorderComma = QStringLiteral(", ");

QString listed(const QStringList& names) {
    return names.join(kReorderComma);
}

}  // namespace

int detectorWatchCheck(CoreClient& core) {
    QJsonArray watch;
    for (const char* player : {"Player A", "Player B", "Player C"}) {
        const QJsonArray commands = createSourceCommands(core, QStringLiteral("tandra.color"),
                                                         QString::fromLatin1(player), QJsonObject{});
        if (!core.transact(QStringLiteral("Setup"), commands)) {
            return 9;
        }
        watch.append(QJsonObject{{"source", commands.first().toObject().value("id").toString()}});
    }
    const QString id = CoreClient::newId();
    const QJsonObject record{{"id", id},
                             {"name", "Finish"},
                             {"enabled", true},
                             {"watch", watch},
                             {"region", QJsonArray{0.1, 0.1, 0.3, 0.2}},
                             {"reference", QJsonObject{{"kind", "words"}, {"text", "FINISH"}}}};
    if (!core.transact(QStringLiteral("Setup"),
                       QJsonArray{QJsonObject{{"cmd", "create_detector"}, {"detector", record}}})) {
        reportLine(QStringLiteral("drag-reorder: the detector wasn't made"));
        return 9;
    }
    Failures failures;
    const QStringList first{"Player A", "Player B", "Player C"};
    const QStringList stored = watchNames(core, detectorRecord(core, id));
    report(failures, stored == first, QStringLiteral("watches three (%1)").arg(listed(stored)));

    auto* editor = new DetectorEditor(core, {}, detectorRecord(core, id));
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->resize(720, 760);
    editor->show();
    waitMs(300);
    activateWindowAndWait(editor);

    ReorderList* list = editor->findChild<ReorderList*>(QStringLiteral("DetectWatch"));
    report(failures, list != nullptr, QStringLiteral("what it watches is a reorderable list"));
    if (list == nullptr) {
        return verdict(failures);
    }
    const auto shown = [&] { return watchNames(core, editor->detector()); };
    list->setCurrentRow(2);
    list->setFocus();
    waitMs(20);
    sendKey(editor, Qt::Key_Up, Qt::AltModifier);
    report(failures, shown() == QStringList{"Player A", "Player C", "Player B"},
           QStringLiteral("Alt+Up moves it ahead (%1)").arg(listed(shown())));
    if (dragAndDropAvailable()) {
        dragAndDrop(editor, listRowPoint(list, editor, 0, 0), listRowPoint(list, editor, 2, 2));
        report(failures, shown() == QStringList{"Player C", "Player B", "Player A"},
               QStringLiteral("dragged by its grip to the end (%1)").arg(listed(shown())));
    } else {
        noDragAndDropLine();
    }
    const QStringList shownOrder = shown();
    core.transact(QObject::tr("Edit detector"),
                  QJsonArray{QJsonObject{{"cmd", "update_detector"}, {"detector", editor->detector()}}});
    const QStringList saved = watchNames(core, detectorRecord(core, id));
    report(failures, saved == shownOrder, QStringLiteral("saved in the new order (%1)").arg(listed(saved)));
    report(failures, core.undoLabel() == QObject::tr("Edit detector"),
           QStringLiteral("as one step (%1)").arg(core.undoLabel()));
    core.undo();
    const QStringList undone = watchNames(core, detectorRecord(core, id));
    report(failures, undone == first, QStringLiteral("undo puts the order back (%1)").arg(listed(undone)));
    editor->close();
    return verdict(failures);
}

int filtersReorderCheck(CoreClient& core) {
    const QStringList mics = addMics(core, 1);
    if (mics.size() != 1) {
        return 9;
    }
    const QString mic = mics.first();
    QJsonArray commands;
    const QList<std::pair<const char*, const char*>> table{{"tandra.filter.gain", "Gain"},
                                                           {"tandra.filter.noise_gate", "Gate"},
                                                           {"tandra.filter.noise_suppress", "Suppress"}};
    for (const auto& [type, name] : table) {
        commands.append(QJsonObject{{"cmd", "add_filter"},
                                    {"source", mic},
                                    {"id", CoreClient::newId()},
                                    {"type_id", type},
                                    {"name", name},
                                    {"props", QJsonObject{{"values", QJsonObject{}}}},
                                    {"enabled", true}});
    }
    if (!core.transact(QStringLiteral("Setup"), commands)) {
        return 9;
    }
    auto* window = new QScrollArea;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWidgetResizable(true);
    auto* section = new FiltersSection(&core, mic);
    window->setWidget(section);
    QObject::connect(&core, &CoreClient::changed, section, &FiltersSection::refresh);
    window->resize(380, 900);
    window->setWindowTitle(QStringLiteral("Filters"));
    window->show();
    waitMs(400);

    Failures failures;
    report(failures, activateWindowAndWait(window), QStringLiteral("the filters are in the active window"));
    const auto names = [&] { return filterNames(core, mic); };
    report(failures, names() == QStringList{"Gain", "Gate", "Suppress"},
           QStringLiteral("three filters (%1)").arg(listed(names())));
    const bool grips = gripFor(window, "Gain") != nullptr && gripFor(window, "Gate") != nullptr &&
                       gripFor(window, "Suppress") != nullptr;
    report(failures, grips, QStringLiteral("every card has a grip"));
    if (gripFor(window, "Gain") == nullptr || gripFor(window, "Suppress") == nullptr) {
        return verdict(failures);
    }
    const QPointer<QWidget> gainCard = reorderRowOf(gripFor(window, "Gain"));
    const int target = rowCenterY(window, window, "Gain") - rowHeight(window, "Gain") / 4;
    dragRowTo(window, gripFor(window, "Suppress"), gripFor(window, "Suppress"), target, false);
    report(failures, names() == QStringList{"Suppress", "Gain", "Gate"},
           QStringLiteral("dragged first in the chain (%1)").arg(listed(names())));
    const QString reorderLabel = QObject::tr("Reorder filters");
    report(failures, core.undoLabel() == reorderLabel, QStringLiteral("as one step (%1)").arg(core.undoLabel()));
    report(failures, gainCard != nullptr && reorderRowOf(gripFor(window, "Gain")) == gainCard.data(),
           QStringLiteral("the cards are kept, only put in their new order"));

    QSlider* slider = nullptr;
    if (QWidget* gateCard = reorderRowOf(gripFor(window, "Gate")); gateCard != nullptr) {
        for (QSlider* candidate : gateCard->findChildren<QSlider*>()) {
            if (candidate->isVisible()) {
                slider = candidate;
                break;
            }
        }
    }
    report(failures, slider != nullptr, QStringLiteral("the Gate card has a slider"));
    if (slider != nullptr) {
        // On the handle: a press beside it pages, again and again while the button is held.
        const QPoint from = slider->mapTo(window, sliderHandlePoint(slider));
        const QPoint to(from.x() - slider->width() / 3, rowCenterY(window, window, "Suppress"));
        dragHeld(window, from, to);
    }
    report(failures, names() == QStringList{"Suppress", "Gain", "Gate"},
           QStringLiteral("a slider drag up over the other cards leaves the chain (%1)").arg(listed(names())));
    report(failures, core.undoLabel() != reorderLabel, QStringLiteral("its step is the setting's (%1)").arg(core.undoLabel()));
    if (core.undoLabel() != reorderLabel) {
        core.undo();
    }
    waitMs(30);
    if (DragHandle* gain = gripFor(window, "Gain"); gain != nullptr) {
        gain->setFocus(Qt::TabFocusReason);
    }
    waitMs(30);
    sendKey(window, Qt::Key_Down, Qt::AltModifier);
    report(failures, names() == QStringList{"Suppress", "Gate", "Gain"},
           QStringLiteral("Alt+Down moves Gain one place later (%1)").arg(listed(names())));
    QWidget* focus = QApplication::focusWidget();
    report(failures, focus != nullptr && focus == gripFor(window, "Gain"),
           QStringLiteral("and the focus stays on its grip (%1)")
               .arg(focus != nullptr ? focus->accessibleName() : QStringLiteral("nothing")));
    core.undo();
    core.undo();
    waitMs(30);
    report(failures, names() == QStringList{"Gain", "Gate", "Suppress"},
           QStringLiteral("two undos put the chain back (%1)").arg(listed(names())));
    window->close();
    return verdict(failures);
}

int playlistReorderCheck(CoreClient& core) {
    const QDir home = QDir::home();
    const QJsonArray paths{home.filePath("one.mp4"), home.filePath("two.mp4"), home.filePath("three.mp4")};
    const QJsonArray commands = createSourceCommands(core, QStringLiteral("tandra.media"), QStringLiteral("Playlist"),
                                                     QJsonObject{{"files", typedOpaque(paths)}});
    if (!core.transact(QStringLiteral("Setup"), commands)) {
        return 9;
    }
    const QString playlist = commands.first().toObject().value("id").toString();
    auto* editor = new FileListEditor(&core, playlist, true);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(&core, &CoreClient::changed, editor, &FileListEditor::refresh);
    editor->resize(360, 300);
    editor->setWindowTitle(QStringLiteral("Playlist"));
    editor->show();
    waitMs(300);
    activateWindowAndWait(editor);

    Failures failures;
    ReorderList* list = editor->findChild<ReorderList*>(QStringLiteral("FileList"));
    report(failures, list != nullptr, QStringLiteral("the playlist is a reorderable list"));
    if (list == nullptr) {
        return verdict(failures);
    }
    const auto names = [&] { return playlistNames(core, playlist); };
    report(failures, names() == QStringList{"one", "two", "three"}, QStringLiteral("three files (%1)").arg(listed(names())));
    list->setCurrentRow(0);
    list->setFocus(Qt::OtherFocusReason);
    waitMs(20);
    sendKey(editor, Qt::Key_Down, Qt::AltModifier);
    report(failures, names() == QStringList{"two", "one", "three"},
           QStringLiteral("Alt+Down plays it second (%1)").arg(listed(names())));
    const QString reorderLabel = QObject::tr("Reorder");
    report(failures, core.undoLabel() == reorderLabel, QStringLiteral("as one step (%1)").arg(core.undoLabel()));
    if (dragAndDropAvailable()) {
        dragAndDrop(editor, listRowPoint(list, editor, 2, 0), listRowPoint(list, editor, 0, 1));
        report(failures, names() == QStringList{"three", "two", "one"},
               QStringLiteral("dragged by its grip to the top (%1)").arg(listed(names())));
        report(failures, core.undoLabel() == reorderLabel, QStringLiteral("as one step (%1)").arg(core.undoLabel()));
        core.undo();
        waitMs(30);
    } else {
        noDragAndDropLine();
    }
    core.undo();
    waitMs(30);
    report(failures, names() == QStringList{"one", "two", "three"},
           QStringLiteral("undo puts the playlist back (%1)").arg(listed(names())));
    editor->close();
    return verdict(failures);
}

int stepsReorderCheck(CoreClient& core) {
    const QString scene = core.readers().collection().value("scene_order").toArray().first().toString();
    const QString id = CoreClient::newId();
    QJsonArray steps;
    for (int ms : {1000, 2000, 3000}) {
        steps.append(QJsonObject{{"kind", "wait"}, {"ms", ms}});
    }
    const QJsonObject rule{{"id", id},
                           {"name", "Steps"},
                           {"enabled", true},
                           {"trigger", QJsonObject{{"kind", "scene_on_air"}, {"scene", scene}}},
                           {"steps", steps},
                           {"concurrency", "restart"}};
    if (!core.transact(QStringLiteral("Setup"), QJsonArray{QJsonObject{{"cmd", "create_rule"}, {"rule", rule}}})) {
        return 9;
    }
    auto* editor = new AutomationEditor(core, ruleRecord(core, id));
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->resize(820, 700);
    editor->show();
    waitMs(400);

    Failures failures;
    report(failures, activateWindowAndWait(editor), QStringLiteral("the editor is the active window"));
    const QList<DragHandle*> grips = stepGrips(editor);
    report(failures, grips.size() == 3, QStringLiteral("three steps, each with a grip (%1)").arg(grips.size()));
    if (grips.size() != 3) {
        return verdict(failures);
    }
    const auto shown = [&] { return stepDelays(editor->rule()); };
    const auto stored = [&] { return stepDelays(ruleRecord(core, id)); };
    // A first grip without its row leaves the target at the window's top.
    const QWidget* first = reorderRowOf(grips.first());
    const int target = first != nullptr ? centerIn(first, editor).y() - first->height() / 4 : 0;
    dragRowTo(editor, grips.at(2), grips.at(2), target, false);
    report(failures, shown() == QList<int>{3000, 1000, 2000},
           QStringLiteral("dragged to the top (%1)").arg(joinInts(shown())));
    const QList<DragHandle*> after = stepGrips(editor);
    QPointer<DragHandle> moved = after.isEmpty() ? nullptr : after.first();
    if (moved != nullptr) {
        moved->setFocus(Qt::TabFocusReason);
    }
    waitMs(30);
    sendKey(editor, Qt::Key_Down, Qt::AltModifier);
    report(failures, shown() == QList<int>{1000, 3000, 2000},
           QStringLiteral("Alt+Down moves it one place (%1)").arg(joinInts(shown())));
    report(failures, moved != nullptr && QApplication::focusWidget() == moved.data(),
           QStringLiteral("and the focus stays on its grip"));
    core.transact(QObject::tr("Edit automation"),
                  QJsonArray{QJsonObject{{"cmd", "update_rule"}, {"rule", editor->rule()}}});
    report(failures, stored() == QList<int>{1000, 3000, 2000},
           QStringLiteral("saved in the new order (%1)").arg(joinInts(stored())));
    report(failures, core.undoLabel() == QObject::tr("Edit automation"),
           QStringLiteral("as one step (%1)").arg(core.undoLabel()));
    core.undo();
    report(failures, stored() == QList<int>{1000, 2000, 3000},
           QStringLiteral("undo puts the steps back (%1)").arg(joinInts(stored())));
    editor->close();
    return verdict(failures);
}

}  // namespace tandra::selftest
