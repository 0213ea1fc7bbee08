#include "selftest/hooks/mixer/viewer_mix_scroll_check.h"

#include <QApplication>
#include <QCheckBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTimer>

#include <algorithm>
#include <cstdio>

#include "core/core_client.h"
#include "live/mix/quillet_mix_dialog.h"
#include "selftest/harness/check_verdicts.h"
#include "selftest/harness/steps.h"
#include "sources/new_source_values.h"
#include "sources/typed_values.h"

namespace tandra::selftest {
namespace {

constexpr int kFewestSongs = 12;

void sayScrollLine(const char* line) {
    std::fputs(line, stdout);
    std::fflush(stdout);
}

// The scroll area of the dialog with the tallest content: its list of sources.
QScrollArea* longestList(QWidget* dialog) {
    QScrollArea* longest = nullptr;
    for (QScrollArea* area : dialog->findChildren<QScrollArea*>()) {
        if (area->widget() != nullptr && (longest == nullptr || area->widget()->height() > longest->widget()->height())) {
            longest = area;
        }
    }
    return longest;
}

// The first check box of a row (one without a text) wholly on screen.
QCheckBox* rowBoxOnScreen(QScrollArea* area) {
    QWidget* viewport = area->viewport();
    for (QCheckBox* box : area->widget()->findChildren<QCheckBox*>()) {
        if (!box->text().isEmpty() || !box->isVisible()) {
            continue;
        }
        if (viewport->rect().contains(QRect(box->mapTo(viewport, QPoint(0, 0)), box->size()))) {
            return box;
        }
    }
    return nullptr;
}

void runScrollCheck(QApplication* app, QPointer<QWidget> dialog) {
    QScrollArea* area = dialog ? longestList(dialog) : nullptr;
    const int maximum = area == nullptr ? -1 : area->verticalScrollBar()->maximum();
    if (area == nullptr || maximum < 200) {
        std::printf("viewer-mix-scroll: FAIL the list doesn't scroll (max %d)\n", maximum);
        std::fflush(stdout);
        endRun(4);
        return;
    }
    QScrollBar* bar = area->verticalScrollBar();
    bar->setValue(maximum / 2);
    QApplication::processEvents();
    const int before = bar->value();
    QCheckBox* box = rowBoxOnScreen(area);
    if (box == nullptr) {
        sayScrollLine("viewer-mix-scroll: FAIL no row checkbox on screen\n");
        endRun(4);
        return;
    }
    box->setFocus(Qt::OtherFocusReason);
    box->click();
    QTimer::singleShot(400, app, [before, list = QPointer<QScrollArea>(area)] {
        if (!list) {
            sayScrollLine("viewer-mix-scroll: FAIL the list doesn't scroll (max -1)\n");
            endRun(4);
            return;
        }
        const QScrollBar* scrolled = list->verticalScrollBar();
        endRun(viewerMixScrollVerdict(before, scrolled->value(), scrolled->maximum()));
    });
}

}  // namespace

HookRow viewerMixScrollCheckHook() {
    HookRow row;
    row.name = QStringLiteral("--viewer-mix-scroll-check");
    row.value = ValueKind::Number;
    row.run = RunKind::Normal;
    row.editsCollection = true;
    row.exitCodes = {0, 4, 5};
    row.arm = [](HookFrame& frame, const QString& value) {
        QSettings().setValue(QStringLiteral("destinations/orbisk/protocol"), QStringLiteral("quillet"));
        const int songs = std::max(kFewestSongs, value.toInt());
        QJsonArray commands;
        for (int i = 1; i <= songs; ++i) {
            const QJsonObject values{{"file", typedPath(QStringLiteral("/nonexistent/song%1.ogg").arg(i))}};
            for (const QJsonValue& command : newSourceValues(*frame.client, QStringLiteral("tandra.media"),
                                                             QStringLiteral("Song %1").arg(i), values, true, {})) {
                commands << command;
            }
        }
        if (!frame.client->transact(QObject::tr("Scroll check sources"), commands)) {
            sayScrollLine("viewer-mix-scroll: FAIL couldn't add the sources\n");
            QTimer::singleShot(0, frame.app, [] { endRun(5); });
            return;
        }
        auto* dialog = new QuilletMixDialog(*frame.client, [] { return false; }, frame.window);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->resize(1200, 700);
        dialog->show();
        QTimer::singleShot(900, frame.app, [app = frame.app, shown = QPointer<QWidget>(dialog)] { runScrollCheck(app, shown); });
    };
    return row;
}

}  // namespace tandra::selftest
