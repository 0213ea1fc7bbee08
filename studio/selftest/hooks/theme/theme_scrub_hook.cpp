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

#include <algorithm>
#include <memory>

#include "selftest/harness/pointer_input.h"
#include "selftest/harness/report.h"
#include "selftest/harness/steps.h"
#include "selftest/probes/drag_records.h"
#include "theme/studio/theme_studio.h"
#include "theme/theme_manager.h"
#include "window/main_window.h"

namespace tandra::selftest {
namespace {

constexpr int kScrubHookFailed = 3;
const QString kScrubToken = QStringLiteral("font.size.body");

struct ScrubDrag {
    QPointer<ThemeStudio> studio;
    QPointer<QDoubleSpinBox> field;
    QPointer<QLineEdit> text;
    QPointer<QWindow> window;
    QPoint press;
    double before = 0;
    QString mode;
    selftest::Run record;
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

void showField(QWidget* field) {
    for (QWidget* up = field->parentWidget(); up != nullptr; up = up->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(up)) {
            area->ensureWidgetVisible(field, 20, 40);
        }
    }
}

double expectedAt(const ScrubDrag& drag, int offset) {
    return scrubbedValue(drag.before, drag.field->singleStep(), offset, drag.field->minimum(), drag.field->maximum());
}

double fileBodySize(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return -1;
    }
    const QJsonValue value = QJsonDocument::fromJson(file.readAll()).object().value("tokens").toObject().value(kScrubToken);
    return value.isString() ? value.toString().toDouble() : value.toDouble(-1);
}

void finalCheck(const std::shared_ptr<ScrubDrag>& drag) {
    QStringList& problems = drag->record.problems;
    if (!drag->field || !drag->studio) {
        problems << QStringLiteral("the field went away after the drag");
    } else {
        const double expected = expectedAt(*drag, drag->record.steps.last().first);
        const double shown = drag->field->value();
        const double app = ThemeManager::instance().current().numberF(kScrubToken);
        const double saved = fileBodySize(drag->studio->themeFile());
        reportLine(QStringLiteral("theme-studio-scrub: field %1 app %2 file %3").arg(shown).arg(app).arg(saved));
        if (shown != expected) {
            problems << QStringLiteral("after the drag the field showed %1, not %2").arg(shown).arg(expected);
        }
        if (app != shown) {
            problems << QStringLiteral("the app's body size is %1, not %2").arg(app).arg(shown);
        }
        if (saved != shown) {
            problems << QStringLiteral("the theme file's body size is %1, not %2").arg(saved).arg(shown);
        }
    }
    reportLine(drag->record.verdict(QStringLiteral("theme-studio-scrub")));
    endRun(drag->record.problems.isEmpty() ? 0 : kScrubHookFailed);
}

void dragMove(const std::shared_ptr<ScrubDrag>& drag) {
    if (!drag->field || !drag->window) {
        drag->record.problems << QStringLiteral("the field went away mid-drag");
        reportLine(drag->record.verdict(QStringLiteral("theme-studio-scrub")));
        endRun(kScrubHookFailed);
        return;
    }
    const auto [offset, wait] = drag->record.steps.at(drag->record.next++);
    const QPoint at = drag->press + QPoint(offset, 0);
    injectStampedMouseEvent(drag->window, drag->record.stamp(), QEvent::MouseMove, at, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
    const double expected = expectedAt(*drag, offset);
    if (drag->field->value() != expected) {
        drag->record.problems << QStringLiteral("at +%1 px the field showed %2, not %3")
                                     .arg(offset)
                                     .arg(drag->field->value())
                                     .arg(expected);
    }
    if (wait > 100) {
        QTimer::singleShot(wait - 20, drag->field, [drag, offset, expected] {
            if (drag->field && drag->field->value() != expected) {
                drag->record.problems << QStringLiteral("after resting at +%1 px the field showed %2, not %3")
                                             .arg(offset)
                                             .arg(drag->field->value())
                                             .arg(expected);
            }
        });
    }
    const bool last = drag->record.next >= drag->record.steps.size();
    QTimer::singleShot(wait, drag->field, [drag, last, at] {
        if (!last) {
            dragMove(drag);
            return;
        }
        injectStampedMouseEvent(drag->window, drag->record.stamp(), QEvent::MouseButtonRelease, at, Qt::NoButton,
                                Qt::LeftButton, Qt::NoModifier);
        if (drag->field && drag->field->hasFocus()) {
            drag->record.problems << QStringLiteral("a drag left the field in typing mode");
        }
        QTimer::singleShot(1200, qApp, [drag] { finalCheck(drag); });
    });
}

void setUpAndPress(const std::shared_ptr<ScrubDrag>& drag) {
    ThemeStudio* studio = drag->studio;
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
    drag->text = field->findChild<QLineEdit*>();
    if (drag->mode == QLatin1String("unbased")) {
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
    if (!drag->field || !drag->studio) {
        scrubFail(QStringLiteral("no Body size field"));
        return;
    }
    showField(drag->field);
    scrubPause(200);
    if (!drag->field || !drag->studio) {
        scrubFail(QStringLiteral("no Body size field"));
        return;
    }
    const QPoint press = drag->text->mapTo(drag->studio, drag->text->rect().center());
    QWidget* under = drag->studio->childAt(press);
    if (!drag->field->isVisible() || under != drag->text) {
        scrubFail(QStringLiteral("the Body size field isn't under the pointer (%1)")
                      .arg(under != nullptr ? QString::fromLatin1(under->metaObject()->className()) : QStringLiteral("nothing")));
        return;
    }
    drag->window = drag->studio->windowHandle();
    if (!drag->window) {
        scrubFail(QStringLiteral("Theme Studio has no window"));
        return;
    }
    drag->press = press;
    drag->before = drag->field->value();
    drag->record.steps = scrubSteps(drag->mode == QLatin1String("rest"));
    if (drag->field->hasFocus()) {
        scrubFail(QStringLiteral("the field had focus before the drag"));
        return;
    }
    injectStampedMouseEvent(drag->window, drag->record.stamp(), QEvent::MouseButtonPress, press, Qt::LeftButton,
                            Qt::LeftButton, Qt::NoModifier);
    QTimer::singleShot(16, drag->field, [drag] { dragMove(drag); });
}

void armScrub(HookFrame& frame, const QString& mode) {
    auto drag = std::make_shared<ScrubDrag>();
    drag->mode = mode;
    MainWindow* main = frame.main;
    frame.window->resize(1600, 1000);
    frame.window->show();
    QTimer::singleShot(1200, frame.app, [main, drag] {
        main->openThemeStudio({});
        drag->studio = main->themeStudio();
        if (drag->studio) {
            drag->studio->resize(1440, 900);
        }
        QTimer::singleShot(1500, qApp, [drag] { setUpAndPress(drag); });
    });
}

}  // namespace

double scrubbedValue(double before, double step, int offset, double minimum, double maximum) {
    return std::clamp(before + step * (offset / 3), minimum, maximum);
}

HookRow themeScrubHook() {
    HookRow row;
    row.name = QStringLiteral("--theme-studio-scrub");
    row.value = ValueKind::Text;
    row.exitCodes = {0, kScrubHookFailed};
    row.arm = armScrub;
    return row;
}

}  // namespace tandra::selftest
