#include "selftest/hooks/theme/theme_scrub_hook.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QWindow>

#include <memory>

#include "selftest/harness/pointer_input.h"
#include "selftest/harness/report.h"
#include "selftest/harness/steps.h"
#include "selftest/harness/scrub_drag.h"
#include "selftest/probes/drag_records.h"
#include "theme/studio/theme_studio.h"
#include "theme/theme_manager.h"
#include "window/main_window.h"

namespace tandra::selftest {
namespace {

constexpr int kScrubHookFailed = 3;
const QString kScrubToken = QStringLiteral("font.size.body");

// The drag itself and what the set-up found.
struct ThemeScrub {
    QPointer<ThemeStudio> studio;
    QPointer<QLineEdit> text;
    QString mode;
    std::shared_ptr<ScrubDrag> drag = std::make_shared<ScrubDrag>();
};

void scrubPause(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void scrubFail(const QString& text) {
    reportLine(QStringLiteral("theme-studio-scrub: FAIL ") + text);
    endRun(kScrubHookFailed);
}

void showScrubField(QWidget* field) {
    for (QWidget* up = field->parentWidget(); up != nullptr; up = up->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(up)) {
            area->ensureWidgetVisible(field, 20, 40);
        }
    }
}

double fileBodySize(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return -1;
    }
    const QJsonValue value = QJsonDocument::fromJson(file.readAll()).object().value("tokens").toObject().value(kScrubToken);
    return value.isString() ? value.toString().toDouble() : value.toDouble(-1);
}

void scrubFinalCheck(const QPointer<ThemeStudio>& studio, ScrubDrag& drag, QDoubleSpinBox* field, double expected) {
    selftest::Run& record = drag.run;
    if (field == nullptr || !studio) {
        record.problems << QStringLiteral("the field went away after the drag");
    } else {
        const double shown = field->value();
        const double app = ThemeManager::instance().current().numberF(kScrubToken);
        const double saved = fileBodySize(studio->themeFile());
        reportLine(QStringLiteral("theme-studio-scrub: field %1 app %2 file %3")
                       .arg(shortestNumber(shown), shortestNumber(app), shortestNumber(saved)));
        if (shown != expected) {
            record.problems << QStringLiteral("after the drag the field showed %1, not %2")
                                   .arg(shortestNumber(shown), shortestNumber(expected));
        }
        if (app != shown) {
            record.problems << QStringLiteral("the app's body size is %1, not %2").arg(shortestNumber(app), shortestNumber(shown));
        }
        if (saved != shown) {
            record.problems << QStringLiteral("the theme file's body size is %1, not %2")
                                   .arg(shortestNumber(saved), shortestNumber(shown));
        }
    }
    reportLine(record.verdict(QStringLiteral("theme-studio-scrub")));
    endRun(record.problems.isEmpty() ? 0 : kScrubHookFailed);
}

void scrubSetUpAndPress(const std::shared_ptr<ThemeScrub>& scrub) {
    ThemeStudio* studio = scrub->studio;
    const std::shared_ptr<ScrubDrag>& drag = scrub->drag;
    QDoubleSpinBox* field = nullptr;
    if (studio != nullptr) {
        for (QDoubleSpinBox* box : studio->findChildren<QDoubleSpinBox*>()) {
            if (box->accessibleName() == QLatin1String("Body size") && box->findChild<QLineEdit*>() != nullptr) {
                field = box;
            }
        }
    }
    if (field == nullptr) {
        scrubFail(QStringLiteral("no Body size field"));
        return;
    }
    drag->field = field;
    scrub->text = field->findChild<QLineEdit*>();
    if (scrub->mode == QLatin1String("unbased")) {
        QComboBox* based = studio->findChild<QComboBox*>();
        for (QComboBox* combo : studio->findChildren<QComboBox*>()) {
            if (combo->accessibleName() == QLatin1String("Based on")) {
                based = combo;
            }
        }
        const int nothing = based != nullptr ? based->findData(QString()) : -1;
        if (nothing < 0) {
            scrubFail(QStringLiteral("no Based on > Nothing"));
            return;
        }
        based->setCurrentIndex(nothing);
        emit based->activated(nothing);
    }
    scrubPause(800);
    if (!drag->field || !scrub->studio || !scrub->text) {
        scrubFail(QStringLiteral("no Body size field"));
        return;
    }
    showScrubField(drag->field);
    scrubPause(200);
    if (!drag->field || !scrub->studio || !scrub->text) {
        scrubFail(QStringLiteral("no Body size field"));
        return;
    }
    const QPoint press = scrub->text->mapTo(scrub->studio, scrub->text->rect().center());
    QWidget* under = scrub->studio->childAt(press);
    if (!drag->field->isVisible() || under != scrub->text) {
        scrubFail(QStringLiteral("the Body size field isn't under the pointer (%1)")
                      .arg(under != nullptr ? QString::fromLatin1(under->metaObject()->className()) : QStringLiteral("nothing")));
        return;
    }
    drag->window = scrub->studio->windowHandle();
    if (!drag->window) {
        scrubFail(QStringLiteral("Theme Studio has no window"));
        return;
    }
    drag->origin = press;
    drag->startValue = drag->field->value();
    drag->run.steps = scrubSteps(scrub->mode == QLatin1String("rest"));
    drag->context = qApp;
    drag->fail = [](const QString& failure) { scrubFail(failure); };
    drag->rest = [weak = std::weak_ptr<ScrubDrag>(drag)](QDoubleSpinBox* restField, double expected, int offset) {
        const std::shared_ptr<ScrubDrag> held = weak.lock();
        if (held && restField->value() != expected) {
            held->run.problems << QStringLiteral("after resting at +%1 px the field showed %2, not %3")
                                      .arg(offset)
                                      .arg(shortestNumber(restField->value()), shortestNumber(expected));
        }
    };
    // The drag's own timers hold it until its last stage; the stages hold it weakly.
    std::weak_ptr<ScrubDrag> weak = drag;
    drag->then = [weak, studio = scrub->studio](QDoubleSpinBox* endField, double expected) {
        if (const std::shared_ptr<ScrubDrag> held = weak.lock()) {
            scrubFinalCheck(studio, *held, endField, expected);
        }
    };
    if (drag->field->hasFocus()) {
        scrubFail(QStringLiteral("the field had focus before the drag"));
        return;
    }
    injectStampedMouseEvent(drag->window, drag->run.stamp(), QEvent::MouseButtonPress, press, Qt::LeftButton,
                            Qt::LeftButton, Qt::NoModifier);
    QTimer::singleShot(16, qApp, [scrub] { scrubDragStep(scrub->drag); });
}

void armScrub(HookFrame& frame, const QString& mode) {
    auto scrub = std::make_shared<ThemeScrub>();
    scrub->mode = mode;
    MainWindow* main = frame.main;
    frame.window->resize(1600, 1000);
    frame.window->show();
    QTimer::singleShot(1200, frame.app, [main, scrub] {
        main->openThemeStudio({});
        scrub->studio = main->themeStudio();
        if (scrub->studio) {
            scrub->studio->resize(1440, 900);
        }
        QTimer::singleShot(1500, qApp, [scrub] { scrubSetUpAndPress(scrub); });
    });
}

}  // namespace

HookRow themeScrubHook() {
    HookRow row;
    row.name = QStringLiteral("--theme-studio-scrub");
    row.value = ValueKind::Text;
    row.exitCodes = {0, kScrubHookFailed};
    row.arm = armScrub;
    return row;
}

}  // namespace tandra::selftest
