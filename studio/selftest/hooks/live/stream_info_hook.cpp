#include "selftest/hooks/live/stream_info_hook.h"

#include <QApplication>
#include <QDebug>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

#include "live/info/category_picker.h"
#include "live/info/chip_input.h"
#include "live/info/stream_manager_dialog.h"
#include "selftest/harness/steps.h"
#include "selftest/harness/switches.h"
#include "window/main_window.h"

namespace tandra::selftest {
namespace {

constexpr int kManagerOpenMs = 300;
constexpr int kManagerStepMs = 2200;
constexpr int kSearchTypeMs = 300;
constexpr int kChipRowMs = 2450;
constexpr int kManagerPictureMs = 2500;

QList<StreamManagerDialog*> managers(bool visibleOnly) {
    QList<StreamManagerDialog*> found;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* manager = qobject_cast<StreamManagerDialog*>(window);
        if (manager != nullptr && (!visibleOnly || manager->isVisible())) {
            found.append(manager);
        }
    }
    return found;
}

void openCategorySearch(const QString& text) {
    for (StreamManagerDialog* manager : managers(false)) {
        for (CategoryPicker* picker : manager->findChildren<CategoryPicker*>()) {
            picker->click();
        }
    }
    QTimer::singleShot(kSearchTypeMs, qApp, [text] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            if (auto* field = popup->findChild<QLineEdit*>()) {
                field->setText(text);
            }
        }
    });
}

void pressPrimaryButtons() {
    for (StreamManagerDialog* manager : managers(false)) {
        for (QPushButton* button : manager->findChildren<QPushButton*>(QStringLiteral("Primary"))) {
            qInfo().noquote() << "stream-info: update enabled" << (button->isEnabled() ? "true" : "false");
            button->click();
        }
    }
}

void enterStreamTags(const QStringList& tags, int width) {
    for (StreamManagerDialog* manager : managers(true)) {
        auto* chips = manager->findChild<ChipInput*>();
        if (chips == nullptr) {
            continue;
        }
        chips->setChips(tags);
        if (width > 0) {
            manager->resize(width, manager->height());
        }
    }
}

void reportChipRow() {
    for (StreamManagerDialog* manager : managers(true)) {
        auto* chips = manager->findChild<ChipInput*>();
        const QList<QToolButton*> named =
            chips == nullptr ? QList<QToolButton*>() : chips->findChildren<QToolButton*>(QStringLiteral("Chip"));
        QWidget* row = named.isEmpty() ? nullptr : named.last()->parentWidget();
        if (row == nullptr) {
            continue;
        }
        int total = 0;
        int inside = 0;
        for (QToolButton* chip : row->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly)) {
            ++total;
            inside += row->rect().contains(chip->geometry()) ? 1 : 0;
        }
        const QRect inWindow(row->mapTo(manager, QPoint(0, 0)), row->size());
        qInfo().noquote() << QStringLiteral("stream-info: window %1x%2, chip row %3x%4, %5 of %6 chips inside, "
                                            "row inside window: %7")
                                 .arg(manager->width())
                                 .arg(manager->height())
                                 .arg(row->width())
                                 .arg(row->height())
                                 .arg(inside)
                                 .arg(total)
                                 .arg(manager->rect().contains(inWindow) ? QStringLiteral("yes") : QStringLiteral("no"));
    }
}

void saveStreamManagerAndExit(const QString& path) {
    const QList<StreamManagerDialog*> shown = managers(true);
    endRun(shown.isEmpty() ? 3 : pictureOf(shown.last(), path));
}

void armStreamInfo(HookFrame& frame, const QString&) {
    if (frame.main == nullptr) {
        QTimer::singleShot(0, qApp, [] { endRun(3); });
        return;
    }
    MainWindow* main = frame.main;
    main->show();
    QTimer::singleShot(kManagerOpenMs, main, [main] {
        auto* manager = new StreamManagerDialog(main);
        manager->setAttribute(Qt::WA_DeleteOnClose);
        manager->show();
    });
    const QStringList& arguments = frame.arguments;
    const int wait = std::max(0, switchNumber(arguments, QStringLiteral("--wait")));
    const QString path = frame.picturePath;
    const QString search = switchValue(arguments, QStringLiteral("--stream-info-search"));
    if (!search.isEmpty()) {
        QTimer::singleShot(kManagerStepMs, qApp, [search] { openCategorySearch(search); });
        QTimer::singleShot(wait + kManagerPictureMs, qApp, [path] {
            endRun(pictureOf(QApplication::activePopupWidget(), path));
        });
        return;
    }
    if (hasSwitch(arguments, QStringLiteral("--stream-info-apply"))) {
        QTimer::singleShot(wait / 2 + kManagerStepMs, qApp, [] { pressPrimaryButtons(); });
    }
    if (hasSwitch(arguments, QStringLiteral("--stream-info-tags"))) {
        const QStringList tags = streamInfoTags(switchValue(arguments, QStringLiteral("--stream-info-tags")));
        const int width = switchNumber(arguments, QStringLiteral("--stream-info-width"));
        QTimer::singleShot(wait / 2 + kManagerStepMs, qApp, [tags, width] { enterStreamTags(tags, width); });
        QTimer::singleShot(wait + kChipRowMs, qApp, [] { reportChipRow(); });
    }
    QTimer::singleShot(wait + kManagerPictureMs, qApp, [path] { saveStreamManagerAndExit(path); });
}

}  // namespace

QStringList streamInfoTags(const QString& value) {
    return value.split(QLatin1Char(','), Qt::SkipEmptyParts);
}

HookRow streamInfoHook() {
    HookRow row;
    row.name = QStringLiteral("--stream-info");
    row.run = RunKind::Picture;
    row.exitCodes = {0, 3};
    row.arm = armStreamInfo;
    return row;
}

}  // namespace tandra::selftest
