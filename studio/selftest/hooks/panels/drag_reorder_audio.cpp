// The drag-reorder checks of the sound lists: the mixer's channels in each of its layouts and the
// viewer mix's sources in and out of their folder.

#include "selftest/hooks/panels/drag_reorder_hook.h"

#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QSettings>
#include <QSlider>

#include "core/core_client.h"
#include "live/mix/quillet_mix_dialog.h"
#include "mixer/channel_meter.h"
#include "mixer/mixer_panel.h"
#include "selftest/hooks/panels/drag_reorder_routines.h"
#include "theme/drag_handle.h"

namespace tandra::selftest {

using namespace reorder;

namespace {

const QString kComma = QStringLiteral(", ");

// The last label under the row that `matches`.
QLabel* lastLabel(const QWidget* row, const std::function<bool(const QLabel*)>& matches) {
    QLabel* found = nullptr;
    if (row != nullptr) {
        for (QLabel* label : row->findChildren<QLabel*>()) {
            if (matches(label)) {
                found = label;
            }
        }
    }
    return found;
}

QString focusName() {
    const QWidget* focus = QApplication::focusWidget();
    return focus != nullptr ? focus->accessibleName() : QStringLiteral("nothing");
}

double gainOf(const CoreClient& core, const QString& id) {
    return core.readers().source(id).value("audio").toObject().value("gain_db").toDouble();
}

}  // namespace

QStringList micNames(const QList<int>& numbers) {
    QStringList names;
    for (int number : numbers) {
        names.append(QStringLiteral("Mic %1").arg(number));
    }
    return names;
}

int mixerReorderCheck(CoreClient& core, const QString& layout) {
    QSettings().setValue(QStringLiteral("mixer/view"), layout);
    const QStringList mics = addMics(core, 5);
    if (mics.size() != 5) {
        return 9;
    }
    const bool horizontal = layout == QLatin1String("vertical");
    const bool compact = layout == QLatin1String("compact");
    auto* mixer = new MixerPanel(core);
    mixer->setAttribute(Qt::WA_DeleteOnClose);
    mixer->resize(horizontal ? QSize(900, 520) : QSize(760, 620));
    mixer->setWindowTitle(QStringLiteral("Mixer"));
    mixer->show();
    waitMs(600);

    Failures failures;
    const auto order = [&] { return routeSourceNames(core); };
    report(failures, activateWindowAndWait(mixer), QStringLiteral("the mixer is the active window"));
    const QStringList firstOrder = order();
    report(failures, firstOrder == micNames({1, 2, 3, 4, 5}),
           QStringLiteral("five channels in name order (%1)").arg(firstOrder.join(kComma)));
    report(failures, reorderRowOf(gripFor(mixer, "Mic 1")) != nullptr, QStringLiteral("every channel has a grip"));
    if (gripFor(mixer, "Mic 4") == nullptr || gripFor(mixer, "Mic 2") == nullptr) {
        return verdict(failures);
    }
    const QWidget* row2 = reorderRowOf(gripFor(mixer, "Mic 2"));
    const int before2 = orientedCoord(horizontal, centerIn(row2, mixer)) - orientedSize(horizontal, row2) / 4;
    dragRowTo(mixer, gripFor(mixer, "Mic 4"), gripFor(mixer, "Mic 4"), before2, horizontal);
    report(failures, order() == micNames({1, 4, 2, 3, 5}),
           QStringLiteral("dragged by its grip, Mic 4 lands before Mic 2 (%1)").arg(order().join(kComma)));
    report(failures, core.undoLabel() == QObject::tr("Reorder mixer"),
           QStringLiteral("as one step, \"Reorder mixer\" (%1)").arg(core.undoLabel()));
    report(failures, audioSortOrders(core, mics) == QList<int>{1, 3, 4, 2, 5},
           QStringLiteral("every channel numbered in the new order"));

    QLabel* name = lastLabel(reorderRowOf(gripFor(mixer, "Mic 1")),
                             [](const QLabel* label) { return label->toolTip().startsWith(QStringLiteral("Mic 1\n")); });
    report(failures, name != nullptr, QStringLiteral("Mic 1 has its name on its row"));
    if (const QWidget* row3 = reorderRowOf(gripFor(mixer, "Mic 3")); name != nullptr && row3 != nullptr) {
        const int after3 = orientedCoord(horizontal, centerIn(row3, mixer)) + orientedSize(horizontal, row3) / 4;
        dragRowTo(mixer, gripFor(mixer, "Mic 1"), name, after3, horizontal);
    }
    report(failures, order() == micNames({4, 2, 3, 1, 5}),
           QStringLiteral("dragged by its name, Mic 1 lands after Mic 3 (%1)").arg(order().join(kComma)));

    const QStringList beforeFader = order();
    const QJsonValue gainBefore = core.readers().source(mics.at(1)).value("audio").toObject().value("gain_db");
    const double gainBeforeDb = gainOf(core, mics.at(1));
    const QString faderName = QObject::tr("Volume of %1").arg(QStringLiteral("Mic 2"));
    QWidget* fader = compact ? static_cast<QWidget*>(findByAccessibleName<ChannelMeter>(mixer, faderName))
                             : static_cast<QWidget*>(findByAccessibleName<QSlider>(mixer, faderName));
    report(failures, fader != nullptr, QStringLiteral("Mic 2's fader is on screen"));
    if (const QWidget* row5 = reorderRowOf(gripFor(mixer, "Mic 5")); fader != nullptr && row5 != nullptr) {
        if (horizontal) {
            const QPoint from = fader->mapTo(mixer, QPoint(fader->width() / 2, 6));
            dragHeld(mixer, from, QPoint(centerIn(row5, mixer).x(), from.y() + fader->height() / 2));
        } else {
            const QPoint from = fader->mapTo(mixer, QPoint(fader->width() - (compact ? 16 : 6), fader->height() / 2));
            dragHeld(mixer, from, QPoint(from.x() - fader->width() / 2, centerIn(row5, mixer).y()));
        }
    }
    report(failures, order() == beforeFader,
           QStringLiteral("a fader drag over the other channels leaves the order (%1)").arg(order().join(kComma)));
    const QJsonValue gainAfter = core.readers().source(mics.at(1)).value("audio").toObject().value("gain_db");
    report(failures, gainAfter != gainBefore,
           QStringLiteral("and moves the volume (%1 dB → %2 dB)")
               .arg(QString::asprintf("%g", gainBeforeDb), QString::asprintf("%g", gainOf(core, mics.at(1)))));
    report(failures, core.undoLabel() == QObject::tr("Volume"), QStringLiteral("its step is the volume (%1)").arg(core.undoLabel()));

    if (DragHandle* grip3 = gripFor(mixer, "Mic 3"); grip3 != nullptr) {
        grip3->setFocus(Qt::TabFocusReason);
    }
    waitMs(30);
    sendKey(mixer, horizontal ? Qt::Key_Left : Qt::Key_Up, Qt::AltModifier);
    report(failures, order() == micNames({4, 3, 2, 1, 5}),
           QStringLiteral("Alt+%1 moves Mic 3 one place (%2)")
               .arg(horizontal ? QStringLiteral("Left") : QStringLiteral("Up"), order().join(kComma)));
    waitMs(60);
    report(failures, QApplication::focusWidget() != nullptr &&
                         focusName() == QObject::tr("Reorder %1").arg(QStringLiteral("Mic 3")),
           QStringLiteral("and the focus is back on its grip (%1)").arg(focusName()));
    core.undo();
    waitMs(30);
    report(failures, order() == micNames({4, 2, 3, 1, 5}),
           QStringLiteral("undo takes back the keyboard move (%1)").arg(order().join(kComma)));
    core.undo();
    core.undo();
    waitMs(30);
    report(failures, order() == micNames({1, 4, 2, 3, 5}), QStringLiteral("then the name drag (%1)").arg(order().join(kComma)));
    core.undo();
    waitMs(30);
    const QStringList last = order();
    report(failures, last == firstOrder && audioSortOrders(core, mics) == QList<int>{0, 0, 0, 0, 0},
           QStringLiteral("then the grip drag, every number as it was (%1)").arg(last.join(kComma)));
    mixer->close();
    return verdict(failures);
}

int viewerMixCheck(CoreClient& core) {
    const QStringList mics = addMics(core, 4);
    if (mics.size() != 4) {
        return 9;
    }
    const QString group = CoreClient::newId();
    QJsonArray commands{QJsonObject{{"cmd", "create_audio_group"}, {"id", group}, {"name", "Voice"}, {"kind", "folder"}}};
    for (int i = 0; i < 2; ++i) {
        commands.append(QJsonObject{{"cmd", "set_audio"},
                                    {"source", mics.at(i)},
                                    {"field", QJsonObject{{"field", "group"}, {"value", group}}}});
    }
    if (!core.transact(QStringLiteral("Setup"), commands)) {
        return 9;
    }
    auto* dialog = new QuilletMixDialog(core, [] { return false; });
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->resize(1000, 760);
    dialog->show();
    waitMs(600);

    Failures failures;
    const auto grouping = [&](const QList<int>& inside, const QList<int>& outside) {
        return groupMemberNames(core, group) == micNames(inside) && groupMemberNames(core, QString()) == micNames(outside);
    };
    const auto rowsLine = [&](const QString& text) {
        const QString shown = gripOrder(dialog).join(kComma);
        report(failures, waitForGripOrder(dialog, core, group), text.arg(shown));
    };
    const auto summary = [&] { return voiceSummary(core, group); };
    report(failures, activateWindowAndWait(dialog), QStringLiteral("the window is active"));
    rowsLine(QStringLiteral("the rows show the model's order (%1)"));
    report(failures, grouping({1, 2}, {3, 4}), QStringLiteral("starts with %1").arg(summary()));
    report(failures, gripFor(dialog, "Mic 1") != nullptr && gripFor(dialog, "Mic 4") != nullptr,
           QStringLiteral("every source has a grip"));
    if (gripFor(dialog, "Mic 3") == nullptr || gripFor(dialog, "Mic 2") == nullptr) {
        return verdict(failures);
    }
    dragRowTo(dialog, gripFor(dialog, "Mic 3"), gripFor(dialog, "Mic 3"),
              rowCenterY(dialog, dialog, "Mic 2") - rowHeight(dialog, "Mic 2") / 4, false);
    report(failures, grouping({1, 3, 2}, {4}),
           QStringLiteral("dragged into the folder, between two of its sources (%1)").arg(summary()));
    report(failures, core.undoLabel() == QObject::tr("Into the group"), QStringLiteral("as one step (%1)").arg(core.undoLabel()));
    rowsLine(QStringLiteral("and the rows show it (%1)"));

    QLabel* name = lastLabel(reorderRowOf(gripFor(dialog, "Mic 1")),
                             [](const QLabel* label) { return label->text() == QLatin1String("Mic 1"); });
    report(failures, name != nullptr, QStringLiteral("Mic 1 has its name on its row"));
    dragRowTo(dialog, gripFor(dialog, "Mic 1"), name,
              rowCenterY(dialog, dialog, "Mic 4") + rowHeight(dialog, "Mic 4") / 4, false);
    report(failures, grouping({3, 2}, {4, 1}), QStringLiteral("dragged by its name out of the folder (%1)").arg(summary()));
    report(failures, core.undoLabel() == QObject::tr("Out of the folder"),
           QStringLiteral("as one step (%1)").arg(core.undoLabel()));
    rowsLine(QStringLiteral("and the rows show it (%1)"));

    dragRowTo(dialog, gripFor(dialog, "Mic 2"), gripFor(dialog, "Mic 2"),
              rowCenterY(dialog, dialog, "Mic 3") - rowHeight(dialog, "Mic 3") / 4, false);
    report(failures, grouping({2, 3}, {4, 1}), QStringLiteral("reordered within the folder (%1)").arg(summary()));
    report(failures, core.undoLabel() == QObject::tr("Reorder"), QStringLiteral("as one step (%1)").arg(core.undoLabel()));
    rowsLine(QStringLiteral("and the rows show it (%1)"));

    if (DragHandle* grip1 = gripFor(dialog, "Mic 1"); grip1 != nullptr) {
        grip1->setFocus(Qt::TabFocusReason);
    }
    waitMs(30);
    sendKey(dialog, Qt::Key_Down, Qt::AltModifier);
    waitMs(60);
    report(failures, grouping({1, 2, 3}, {4}), QStringLiteral("Alt+Down moves it into the folder below (%1)").arg(summary()));
    rowsLine(QStringLiteral("and the rows show it (%1)"));
    const QString wanted = QObject::tr("Reorder %1").arg(QStringLiteral("Mic 1"));
    for (int waits = 0; waits < 50 && (QApplication::focusWidget() == nullptr || focusName() != wanted); ++waits) {
        waitMs(20);
    }
    report(failures, focusName() == wanted && QApplication::focusWidget() != nullptr,
           QStringLiteral("and the focus is back on its grip (%1)").arg(focusName()));
    for (int i = 0; i < 4; ++i) {
        core.undo();
    }
    waitMs(60);
    rowsLine(QStringLiteral("the rows follow the undos (%1)"));
    report(failures, grouping({1, 2}, {3, 4}) && audioSortOrders(core, mics) == QList<int>{0, 0, 0, 0},
           QStringLiteral("four undos put back every folder and number (%1)").arg(summary()));
    dialog->close();
    return verdict(failures);
}

}  // namespace tandra::selftest
