#include "selftest/hooks/inspector/inspector_fit_hook.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <optional>

#include "core/core_client.h"
#include "inspector/inspector_panel.h"
#include "selftest/harness/layout_size.h"
#include "selftest/harness/page_measures.h"
#include "selftest/harness/self_steps.h"
#include "selftest/harness/steps.h"
#include "selftest/harness/switches.h"
#include "selftest/hooks/inspector/inspector_narrow_hook.h"
#include "sources/new_source_values.h"
#include "window/main_window.h"

namespace tandra::selftest {
namespace {

constexpr int kDefaultMustFit = 260;
constexpr int kFitFirstStepMs = 600;
constexpr int kWidestListed = 12;

// A label's or button's own text, a dropdown's current text; null for any other widget.
std::optional<QString> fitOwnText(const QWidget& widget) {
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
        return label->text();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) {
        return button->text();
    }
    if (const auto* box = qobject_cast<const QComboBox*>(&widget)) {
        return box->currentText();
    }
    return std::nullopt;
}

// A label without word wrap that shows a text, or a button: what a squeeze cuts short.
bool cutByASqueeze(const QWidget& widget) {
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
        return !label->wordWrap() && !label->text().isEmpty();
    }
    return qobject_cast<const QAbstractButton*>(&widget) != nullptr;
}

struct FitRun {
    QStringList types;
    int mustFit = kDefaultMustFit;
    QScrollArea* area = nullptr;
    CoreClient* client = nullptr;
    MainWindow* main = nullptr;
    QObject* context = nullptr;
    int failures = 0;
};

void fitStep(const std::shared_ptr<FitRun>& run, const StepFunction& steps, int index) {
    if (index >= run->types.size()) {
        endRun(run->failures > 0 ? 11 : 0);
        return;
    }
    const QString& type = run->types.at(index);
    const QString name = QStringLiteral("Fit check %1").arg(index + 1);
    const QJsonArray commands = newSourceValues(*run->client, type, name, {}, false, {});
    const bool added = !commands.isEmpty() && run->client->transact(QStringLiteral("Add"), commands) &&
                       run->main != nullptr && run->main->selectLayerNamed(name);
    if (!added) {
        qWarning().noquote() << "inspector-fit:" << type << "can't be added";
        ++run->failures;
        nextStep(run->context, 0, steps, index);
        return;
    }
    // Measured once the page is the new layer's and has settled, however long that takes.
    QTimer::singleShot(0, run->context, [run, steps, index, type, name] {
        const InspectorPanel* panel = nullptr;
        for (const QWidget* up = run->area; up != nullptr && panel == nullptr; up = up->parentWidget()) {
            panel = qobject_cast<const InspectorPanel*>(up);
        }
        const bool settled = settlePage(panel != nullptr ? *static_cast<const QWidget*>(panel) : *run->area, *run->area, [panel, name] {
            return panel == nullptr || (panel->nameField() != nullptr && panel->nameField()->text() == name);
        });
        if (!settled) {
            qInfo().noquote() << "inspector-fit:" << type << "never settled";
            ++run->failures;
        }
        const FitMeasure measure = measureInspectorFit(*run->area, type, run->mustFit);
        if (!measure.fits) {
            ++run->failures;
        }
        for (const QString& line : measure.lines) {
            qInfo().noquote() << line;
        }
        (*steps)(index + 1);
    });
}

}  // namespace

QString describeFitWidget(const QWidget& widget) {
    QString text;
    if (const std::optional<QString> own = fitOwnText(widget)) {
        text = *own;
    } else {
        QStringList parts;
        for (const QWidget* child : widget.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            const std::optional<QString> childText =
                qobject_cast<const QComboBox*>(child) ? std::nullopt : fitOwnText(*child);
            parts << (childText ? childText->left(20) : QString::fromLatin1(child->metaObject()->className()));
        }
        text = parts.join(QStringLiteral(" | "));
    }
    return QStringLiteral("%1 \"%2\" min %3")
        .arg(QString::fromLatin1(widget.metaObject()->className()), text.left(110))
        .arg(widget.minimumSizeHint().width());
}

FitMeasure measureInspectorFit(const QScrollArea& area, const QString& typeId, int mustFit) {
    FitMeasure measure;
    const QWidget* page = area.widget();
    const int has = area.viewport()->width();
    if (page == nullptr) {
        measure.lines << QStringLiteral("inspector-fit: %1 DOES NOT FIT (no page, has %2, must fit %3)")
                             .arg(typeId)
                             .arg(has)
                             .arg(mustFit);
        return measure;
    }
    const int needs = page->minimumSizeHint().width();
    const QList<QWidget*> widgets = page->findChildren<QWidget*>();
    QStringList sticking;
    QStringList squeezed;
    for (const QWidget* widget : widgets) {
        if (!shownOnPage(*widget, *page)) {
            continue;
        }
        if (innermostPast(*widget, *page, has + 1)) {
            sticking << QStringLiteral("  sticks out to %1: %2").arg(rightEdgeInPage(*widget, *page)).arg(describeFitWidget(*widget));
        }
        if (widget->width() > 0 && cutByASqueeze(*widget) &&
            widget->sizePolicy().horizontalPolicy() != QSizePolicy::Ignored &&
            widget->width() + 1 < widget->minimumSizeHint().width()) {
            squeezed << QStringLiteral("  squeezed to %1: %2").arg(widget->width()).arg(describeFitWidget(*widget));
        }
    }
    measure.fits = sticking.isEmpty() && squeezed.isEmpty() && needs <= mustFit;
    measure.lines << QStringLiteral("inspector-fit: %1 %2 (needs %3 px, has %4, must fit %5)")
                         .arg(typeId, measure.fits ? QStringLiteral("fits") : QStringLiteral("DOES NOT FIT"))
                         .arg(needs)
                         .arg(has)
                         .arg(mustFit);
    measure.lines << sticking << squeezed;
    if (needs > mustFit) {
        struct Wide {
            int width;
            const QWidget* widget;
        };
        std::vector<Wide> wide;
        for (const QWidget* widget : widgets) {
            const int width = smallestLayoutSize(*widget).width();
            if (shownOnPage(*widget, *page) && width > mustFit / 2) {
                wide.push_back({width, widget});
            }
        }
        std::stable_sort(wide.begin(), wide.end(), [](const Wide& a, const Wide& b) { return a.width > b.width; });
        for (std::size_t i = 0; i < wide.size() && i < std::size_t(kWidestListed); ++i) {
            measure.lines << QStringLiteral("  wide: ") + describeFitWidget(*wide[i].widget);
        }
    }
    return measure;
}

HookRow inspectorFitHook() {
    HookRow row;
    row.name = QStringLiteral("--inspector-fit");
    row.value = ValueKind::Text;
    row.run = RunKind::Normal;
    row.editsCollection = true;
    row.exitCodes = {0, 11};
    row.arm = [](HookFrame& frame, const QString& value) {
        auto run = std::make_shared<FitRun>();
        run->types = value.split(QLatin1Char(','), Qt::SkipEmptyParts);
        const QString width = switchValue(frame.arguments, QStringLiteral("--inspector-fit-width"));
        run->mustFit = width.isEmpty() ? kDefaultMustFit : width.toInt();
        run->area = frame.window->findChild<QScrollArea*>(QStringLiteral("InspectorScroll"));
        run->client = frame.client;
        run->main = frame.main;
        run->context = frame.app;
        if (run->area == nullptr) {
            QTimer::singleShot(0, frame.app, [] { endRun(11); });
            return;
        }
        const StepFunction steps = selfStep([run](const StepFunction& self, int index) { fitStep(run, self, index); });
        startChain(frame.app, kFitFirstStepMs, steps);
    };
    return row;
}

}  // namespace tandra::selftest
