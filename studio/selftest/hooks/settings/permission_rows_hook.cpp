#include "selftest/hooks/settings/permission_rows_hook.h"

#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

#include "selftest/harness/narrow_layout.h"
#include "selftest/harness/routines.h"
#include "selftest/harness/steps.h"
#include "selftest/harness/switches.h"
#include "settings/permissions/permissions.h"
#include "settings/permissions/permissions_dialog.h"

namespace tandra::selftest {
namespace {

const QString kRowName = QStringLiteral("PermissionRow");

QRect rectIn(const QWidget* widget, const QWidget* ancestor) {
    return QRect(widget->mapTo(ancestor, QPoint(0, 0)), widget->size());
}

int bottomOf(const QRect& rect) {
    return rect.top() + rect.height() - 1;
}

bool insideRow(const QWidget* widget, const QWidget* page) {
    for (const QWidget* up = widget->parentWidget(); up != nullptr && up != page; up = up->parentWidget()) {
        if (up->objectName() == kRowName) {
            return true;
        }
    }
    return false;
}

// Depth first in child order, the visible ones only.
void visibleDescendants(const QWidget* widget, QList<QWidget*>& into) {
    for (QObject* child : widget->children()) {
        auto* inner = qobject_cast<QWidget*>(child);
        if (inner == nullptr || !inner->isVisible()) {
            continue;
        }
        into << inner;
        visibleDescendants(inner, into);
    }
}

QString widgetName(const QWidget* widget) {
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        return QStringLiteral("\"%1\"").arg(label->text().left(40));
    }
    return QString::fromLatin1(widget->metaObject()->className());
}

void checkRowContents(const QWidget* row, const QString& label, QStringList& problems) {
    QList<QWidget*> inside;
    visibleDescendants(row, inside);
    QList<QWidget*> texts;
    for (QWidget* child : inside) {
        const QRect c = rectIn(child, row);
        const QString name = widgetName(child);
        if (!row->rect().contains(c)) {
            problems << QStringLiteral("%1: %2 at %3 is outside its row (%4x%5)")
                            .arg(label, name, rectText(c))
                            .arg(row->width())
                            .arg(row->height());
        }
        auto* text = qobject_cast<QLabel*>(child);
        const bool button = qobject_cast<QPushButton*>(child) != nullptr;
        if (text == nullptr && !button) {
            continue;
        }
        texts << child;
        if (text != nullptr && text->wordWrap()) {
            const int need = text->heightForWidth(text->width());
            if (text->height() < need) {
                problems << QStringLiteral("%1: %2 cut off, %3 tall at %4 wide, needs %5")
                                .arg(label, name)
                                .arg(text->height())
                                .arg(text->width())
                                .arg(need);
            }
            continue;
        }
        const QSize hint = child->sizeHint();
        if (child->height() < hint.height()) {
            problems << QStringLiteral("%1: %2 cut off, %3 tall, needs %4")
                            .arg(label, name)
                            .arg(child->height())
                            .arg(hint.height());
        }
        if (child->width() < hint.width()) {
            problems << QStringLiteral("%1: %2 %3 wide, needs %4").arg(label, name).arg(child->width()).arg(hint.width());
        }
    }
    for (qsizetype a = 0; a < texts.size(); ++a) {
        for (qsizetype b = a + 1; b < texts.size(); ++b) {
            const QRect first = rectIn(texts[a], row);
            const QRect second = rectIn(texts[b], row);
            if (first.intersects(second)) {
                problems << QStringLiteral("%1: \"%2\" at %3 overlaps \"%4\" at %5")
                                .arg(label, labelOrButtonText(texts[a]), rectText(first),
                                     labelOrButtonText(texts[b]), rectText(second));
            }
        }
    }
}

// The platforms the window is laid out for, with their names in the pictures.
struct SweptPlatform {
    int number;
    QString name;
};
struct FixtureSet {
    QString name;
    QList<int> states;
};

QList<PermissionsDialog::Row> fixturePairs(int platform, const QList<int>& states) {
    QList<PermissionsDialog::Row> pairs;
    const QList<permissions::Kind> kinds = permissions::kindsFor(platform);
    for (qsizetype i = 0; i < kinds.size(); ++i) {
        pairs.append({kinds[i], states[i % states.size()]});
    }
    return pairs;
}

void measure(QWidget* page, int expected, const QString& folder, const QString& name, QStringList& failures) {
    pumpEvents(60);
    for (const QString& problem : checkPermissionPage(page, expected)) {
        failures << QStringLiteral("%1: %2").arg(name, problem);
    }
    saveWidgetShot(page, folder, name);
}

// `only` names one platform to sweep ("macos", "windows" or "linux"); empty: all three.
int permissionRowsCheck(QWidget* main, CoreClient& core, const QString& folder, const QString& only) {
    QDir().mkpath(folder);
    QStringList failures;
    TypeSizeOverride type(QStringLiteral("permission-rows-check"), QStringLiteral("Permission rows check"), failures,
                          true);
    const QString ratio = QString::number(qApp->devicePixelRatio(), 'g', 6);
    QList<SweptPlatform> platforms{{0, QStringLiteral("macos")}, {1, QStringLiteral("windows")},
                                   {2, QStringLiteral("linux")}};
    if (!only.isEmpty()) {
        platforms.removeIf([&only](const SweptPlatform& platform) { return platform.name != only; });
    }
    const QList<FixtureSet> sets{{QStringLiteral("ask"), {2}},
                               {QStringLiteral("off"), {3}},
                               {QStringLiteral("waiting"), {4}},
                               {QStringLiteral("allowed"), {1}},
                               {QStringLiteral("mixed"), {2, 3, 4, 1}}};
    const int body = type.base().body;
    const QList<int> sizes{0, body + 3, body + 7};
    int layouts = 0;
    for (const SweptPlatform& platform : platforms) {
        for (const FixtureSet& set : sets) {
            const QList<PermissionsDialog::Row> pairs = fixturePairs(platform.number, set.states);
            const int expected = int(pairs.size());
            for (int size : sizes) {
                type.apply(size);
                pumpEvents(30);
                const QString name = QStringLiteral("%1-%2-%3px@%4x")
                                         .arg(platform.name, set.name)
                                         .arg(size == 0 ? body : size)
                                         .arg(ratio);
                auto* dialog = new PermissionsDialog(core, false, main);
                dialog->setPreview(platform.number, pairs);
                dialog->show();
                measure(dialog, expected, folder, name, failures);
                dialog->resize(dialog->minimumWidth(), 1);
                measure(dialog, expected, folder, name + QStringLiteral("-narrow"), failures);
                dialog->resize(dialog->width() + 400, dialog->height());
                measure(dialog, expected, folder, name + QStringLiteral("-wide"), failures);
                layouts += 3;
                delete dialog;
            }
            type.apply(0);
            pumpEvents(30);
            auto* dialog = new PermissionsDialog(core, false, main);
            dialog->setPreview(platform.number, pairs);
            dialog->show();
            pumpEvents(60);
            for (int size : sizes) {
                if (size == 0) {
                    continue;
                }
                type.apply(size);
                const QString name =
                    QStringLiteral("%1-%2-restyled-%3px@%4x").arg(platform.name, set.name).arg(size).arg(ratio);
                measure(dialog, expected, folder, name, failures);
                ++layouts;
            }
            delete dialog;
        }
    }
    type.apply(0);
    return reportFailures(QStringLiteral("permission-rows: FAIL"), failures,
                          QStringLiteral("permission-rows: ok (%1 layouts at %2x)").arg(layouts).arg(ratio), 5);
}

}  // namespace

QString labelOrButtonText(const QWidget* widget) {
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        return label->text().left(30);
    }
    if (const auto* button = qobject_cast<const QPushButton*>(widget)) {
        return button->text();
    }
    return {};
}

QStringList checkPermissionPage(QWidget* page, int expectedRows) {
    QStringList problems;
    QList<QFrame*> rows;
    for (QFrame* frame : page->findChildren<QFrame*>(kRowName)) {
        if (frame->isVisible()) {
            rows << frame;
        }
    }
    std::sort(rows.begin(), rows.end(),
              [page](QFrame* a, QFrame* b) { return rectIn(a, page).top() < rectIn(b, page).top(); });
    if (rows.size() != expectedRows) {
        problems << QStringLiteral("%1 rows, expected %2").arg(rows.size()).arg(expectedRows);
    }
    if (QLayout* layout = page->layout(); layout != nullptr && layout->hasHeightForWidth()) {
        const int need = layout->totalHeightForWidth(page->width());
        if (page->height() < need) {
            problems << QStringLiteral("page %1 tall at %2 wide, its contents need %3")
                            .arg(page->height())
                            .arg(page->width())
                            .arg(need);
        }
    }
    int previousBottom = -1;
    for (qsizetype n = 0; n < rows.size(); ++n) {
        QFrame* row = rows[n];
        QString label = QStringLiteral("row %1").arg(n + 1);
        if (auto* title = row->findChild<QLabel*>(QStringLiteral("PermissionTitle"))) {
            label += QStringLiteral(" (%1)").arg(title->text());
        }
        const QRect r = rectIn(row, page);
        if (!page->rect().contains(r)) {
            problems << QStringLiteral("%1 at %2 is outside the page (%3x%4)")
                            .arg(label, rectText(r))
                            .arg(page->width())
                            .arg(page->height());
        }
        if (previousBottom >= r.top()) {
            problems << QStringLiteral("%1 overlaps the row above").arg(label);
        }
        previousBottom = bottomOf(r);
        const int need = row->hasHeightForWidth() ? row->heightForWidth(row->width()) : row->sizeHint().height();
        if (row->height() < need) {
            problems << QStringLiteral("%1 is %2 tall, its contents need %3").arg(label).arg(row->height()).arg(need);
        }
        checkRowContents(row, label, problems);
    }
    QList<QWidget*> all;
    visibleDescendants(page, all);
    for (QWidget* widget : all) {
        auto* button = qobject_cast<QPushButton*>(widget);
        if (button == nullptr || insideRow(button, page)) {
            continue;
        }
        const QRect b = rectIn(button, page);
        if (!page->rect().contains(b)) {
            problems << QStringLiteral("\"%1\" at %2 is outside the page").arg(button->text(), rectText(b));
        }
        if (previousBottom >= b.top()) {
            problems << QStringLiteral("\"%1\" overlaps the rows").arg(button->text());
        }
        if (button->height() < button->sizeHint().height()) {
            problems << QStringLiteral("\"%1\" cut off, %2 tall, needs %3")
                            .arg(button->text())
                            .arg(button->height())
                            .arg(button->sizeHint().height());
        }
    }
    return problems;
}

HookRow permissionRowsHook() {
    HookRow row;
    row.name = QStringLiteral("--permission-rows");
    row.value = ValueKind::Path;
    row.run = RunKind::Normal;
    row.exitCodes = {0, 5};
    row.arm = [](HookFrame& frame, const QString& folder) {
        QWidget* main = frame.window;
        CoreClient* core = frame.client;
        const QString only = switchValue(frame.arguments, QStringLiteral("--permission-platform"));
        QTimer::singleShot(0, frame.app, [main, core, folder, only] {
            endRun(permissionRowsCheck(main, *core, folder, only));
        });
    };
    return row;
}

}  // namespace tandra::selftest
