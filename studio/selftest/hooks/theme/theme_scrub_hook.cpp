#include "selftest/hooks/theme/theme_scrub_hook.h"

#include <QApplication>
#include <QComboBox>
#include <QDebug>
#include <QDoubleSpinBox>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QSpinBox>
#include <QTimer>
#include <QWindow>

#include <cstdlib>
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

// The theme file's Body size token, undefined when the file or the token is missing.
QJsonValue fileBodySize(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return QJsonValue(QJsonValue::Undefined);
    }
    return QJsonDocument::fromJson(file.readAll()).object().value("tokens").toObject().value(kScrubToken);
}

double fileBodySizeNumber(const QJsonValue& value) {
    return value.isString() ? value.toString().toDouble() : value.toDouble(0);
}

// Brings the field under the pointer and drags across it by `dx` px, 3 px a move, through the
// window system; 0 is a still click.
void scrubFieldBy(ThemeScrub& scrub, int dx) {
    ScrubDrag& drag = *scrub.drag;
    drag.run.pauseBeforeDrag();
    const auto gone = [&scrub, &drag] { return !drag.field || !scrub.studio || !scrub.text; };
    QPoint centre;
    bool under = false;
    for (int tries = 0; tries < 40 && !gone() && !under; ++tries) {
        showScrubField(drag.field);
        scrubPause(50);
        if (gone()) {
            break;
        }
        centre = scrub.text->mapTo(scrub.studio, QPoint(scrub.text->width() / 2, scrub.text->height() / 2));
        under = scrub.studio->childAt(centre) == scrub.text;
    }
    if (gone()) {
        return;
    }
    if (!under) {
        drag.run.problems << QStringLiteral("the field couldn't be brought under the pointer");
    }
    QWindow* window = scrub.studio->windowHandle();
    if (window == nullptr) {
        return;
    }
    injectStampedMouseEvent(window, drag.run.stamp(), QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton,
                            Qt::NoModifier);
    const int direction = dx < 0 ? -1 : 1;
    for (int offset = 3; offset <= std::abs(dx); offset += 3) {
        injectStampedMouseEvent(window, drag.run.stamp(), QEvent::MouseMove, centre + QPoint(direction * offset, 0),
                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        scrubPause(16);
        if (!scrub.studio) {
            return;
        }
    }
    injectStampedMouseEvent(window, drag.run.stamp(), QEvent::MouseButtonRelease, centre + QPoint(dx, 0),
                            Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    scrubPause(50);
}

// After the first drag: a second drag back, a still click that leaves the number ready to type,
// and a drag while typing that changes nothing.
void scrubPlainGestures(ThemeScrub& scrub) {
    QStringList& problems = scrub.drag->run.problems;
    const QPointer<QDoubleSpinBox>& field = scrub.drag->field;
    const double v = field->value();
    scrubFieldBy(scrub, -12);
    if (field && field->value() != v - 4 * field->singleStep()) {
        problems << QStringLiteral("a second drag went from %1 to %2, not %3")
                        .arg(shortestNumber(v), shortestNumber(field->value()),
                             shortestNumber(v - 4 * field->singleStep()));
    }
    if (field && field->hasFocus()) {
        problems << QStringLiteral("the second drag left the field in typing mode");
    }
    const double w = field ? field->value() : 0;
    scrubFieldBy(scrub, 0);
    if (field && field->value() != w) {
        problems << QStringLiteral("a still click changed the number");
    }
    if (field && (!field->hasFocus() || !scrub.text || !scrub.text->hasSelectedText())) {
        problems << QStringLiteral("a still click didn't leave the number ready to type");
    }
    scrubFieldBy(scrub, 12);
    if (field && field->value() != w) {
        problems << QStringLiteral("a drag while typing changed the number (%1 to %2)")
                        .arg(shortestNumber(w), shortestNumber(field->value()));
    }
    if (field && !field->hasFocus()) {
        problems << QStringLiteral("a drag while typing took the field out of typing");
    }
}

void scrubFinalCheck(ThemeScrub& scrub, QDoubleSpinBox* field, double expected) {
    const QPointer<ThemeStudio>& studio = scrub.studio;
    selftest::Run& record = scrub.drag->run;
    const bool there = field != nullptr && studio;
    if (!there) {
        record.problems << QStringLiteral("the field went away after the drag");
    } else if (field->value() != expected) {
        record.problems << QStringLiteral("after the drag the field showed %1, not %2")
                               .arg(shortestNumber(field->value()), shortestNumber(expected));
    }
    // A theme based on nothing keeps its own value: the program's and the file's are only shown.
    const bool based = scrub.mode != QLatin1String("unbased");
    const double app = ThemeManager::instance().current().numberF(kScrubToken);
    if (based && app != expected) {
        record.problems << QStringLiteral("the app's Body size is %1, not %2").arg(shortestNumber(app), shortestNumber(expected));
    }
    const QJsonValue saved = studio ? fileBodySize(studio->themeFile()) : QJsonValue(QJsonValue::Undefined);
    if (based && fileBodySizeNumber(saved) != expected) {
        record.problems << QStringLiteral("the theme file holds Body size %1, not %2")
                               .arg(shortestNumber(fileBodySizeNumber(saved)), shortestNumber(expected));
    }
    ScrubFigures figures;
    figures.mode = scrub.mode;
    figures.before = scrub.drag->startValue;
    figures.expected = expected;
    figures.field = there ? field->value() : -1;
    figures.app = app;
    figures.file = saved;
    reportLine(scrubReportLine(figures));
    if (there && scrub.mode == QLatin1String("plain")) {
        scrubPlainGestures(scrub);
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
    // The studio's window is the active one, as under a person's hand: a press's focus and typing
    // happen only there.
    scrub->studio->activateWindow();
    for (int tries = 0; tries < 40 && scrub->studio && QApplication::activeWindow() != scrub->studio; ++tries) {
        scrubPause(50);
    }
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
    drag->then = [weak, studio = scrub->studio, text = scrub->text, mode = scrub->mode](QDoubleSpinBox* endField,
                                                                                      double expected) {
        if (const std::shared_ptr<ScrubDrag> held = weak.lock()) {
            ThemeScrub later{studio, text, mode, held};
            scrubFinalCheck(later, endField, expected);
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

// "%1,%2 in "%3"": the widget's centre in its window, and the window's title.
QString handPlace(const QWidget* widget) {
    const QPoint centre = widget->mapTo(widget->window(), QPoint(widget->width() / 2, widget->height() / 2));
    return QStringLiteral("%1,%2 in \"%3\"").arg(centre.x()).arg(centre.y()).arg(widget->window()->windowTitle());
}

void handBodyNow(const QPointer<QDoubleSpinBox>& body) {
    qInfo().noquote() << "theme-studio-scrub: hand body now" << (body ? body->value() : -1.0) << "focus"
                      << trueOrFalse(body && body->hasFocus()) << "app"
                      << ThemeManager::instance().current().numberF(kScrubToken);
    endRun(0);
}

void handBody(const QPointer<ThemeStudio>& studio) {
    QPointer<QDoubleSpinBox> body;
    if (studio) {
        for (QDoubleSpinBox* box : studio->findChildren<QDoubleSpinBox*>()) {
            if (box->accessibleName() == QLatin1String("Body size")) {
                body = box;
            }
        }
    }
    if (!body) {
        reportLine(QStringLiteral("theme-studio-scrub: hand FAIL no Body size"));
        endRun(kScrubHookFailed);
        return;
    }
    showScrubField(body);
    QTimer::singleShot(300, qApp, [body] {
        if (!body) {
            handBodyNow(body);
            return;
        }
        const QLineEdit* text = body->findChild<QLineEdit*>();
        qInfo().noquote() << "theme-studio-scrub: hand body at" << handPlace(text != nullptr ? static_cast<const QWidget*>(text) : body.data())
                          << "value" << body->value();
        QTimer::singleShot(12000, qApp, [body] { handBodyNow(body); });
    });
}

// For a person: the places of a spin box of the main window and of the Body size field, twelve
// seconds to scrub each by hand, and what each shows afterwards.
void armHandScrub(HookFrame& frame) {
    MainWindow* main = frame.main;
    frame.window->resize(1600, 1000);
    frame.window->show();
    QTimer::singleShot(2500, frame.app, [main] {
        QPointer<QSpinBox> inspector;
        for (QSpinBox* box : main->findChildren<QSpinBox*>()) {
            if (box->isVisible() && box->isEnabled() && !box->isReadOnly() && box->findChild<QLineEdit*>() != nullptr) {
                inspector = box;
                break;
            }
        }
        if (inspector) {
            qInfo().noquote() << "theme-studio-scrub: hand inspector" << inspector->accessibleName() << "at"
                              << handPlace(inspector->findChild<QLineEdit*>()) << "value" << inspector->value();
        } else {
            reportLine(QStringLiteral("theme-studio-scrub: hand inspector none"));
        }
        QTimer::singleShot(12000, qApp, [main, inspector] {
            qInfo().noquote() << "theme-studio-scrub: hand inspector now" << (inspector ? inspector->value() : -1)
                              << "focus" << trueOrFalse(inspector && inspector->hasFocus());
            main->openThemeStudio({});
            const QPointer<ThemeStudio> studio = main->themeStudio();
            if (studio) {
                studio->resize(1440, 900);
            }
            QTimer::singleShot(2500, qApp, [studio] { handBody(studio); });
        });
    });
}

void armScrub(HookFrame& frame, const QString& mode) {
    if (mode == QLatin1String("hand")) {
        armHandScrub(frame);
        return;
    }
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

QString scrubReportLine(const ScrubFigures& figures) {
    const auto number = [](double value) { return QString::number(value, 'g', 6); };
    QString file;
    if (figures.file.isString()) {
        file = figures.file.toString();
    } else if (figures.file.isDouble()) {
        file = number(figures.file.toDouble());
    }
    return QStringList{QStringLiteral("theme-studio-scrub:"), figures.mode, QStringLiteral("| Body size"),
                       number(figures.before), QStringLiteral("->"), number(figures.expected), QStringLiteral("| field"),
                       number(figures.field), QStringLiteral("| app"), number(figures.app), QStringLiteral("| file"), file}
        .join(QLatin1Char(' '));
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
