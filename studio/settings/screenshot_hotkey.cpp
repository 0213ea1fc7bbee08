#include "settings/screenshot_hotkey.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

#include "core/core_client.h"

namespace tandra {
namespace screenshots {

QJsonObject findRule(const QJsonArray& rules, const QJsonObject& target) {
    const QJsonObject wanted{{"kind", "screenshot"}, {"of", target}};
    QJsonObject first;
    for (const QJsonValue& one : rules) {
        const QJsonObject rule = one.toObject();
        const QJsonArray steps = rule.value(QStringLiteral("steps")).toArray();
        if (steps.size() != 1) {
            continue;
        }
        QJsonObject step = steps[0].toObject();
        if (step.value(QStringLiteral("kind")).toString() == QLatin1String("label")) {
            step = step.value(QStringLiteral("action")).toObject();
        }
        if (step != wanted) {
            continue;
        }
        if (!rule.value(QStringLiteral("hotkey")).toString().isEmpty()) {
            return rule;
        }
        if (first.isEmpty()) {
            first = rule;
        }
    }
    return first;
}

QJsonObject newRule(const QJsonObject& target, const QString& name) {
    return {{"name", name},
            {"enabled", true},
            {"trigger", QJsonObject{{"kind", "manual"}}},
            {"steps", QJsonArray{QJsonObject{{"kind", "screenshot"}, {"of", target}}}},
            {"concurrency", "queue"}};
}

QString hotkeyActionText(const QString& label, const QString& hotkey) {
    return hotkey.isEmpty() ? QObject::tr("%1…").arg(label)
                            : QObject::tr("%1 (%2)…").arg(label, hotkey);
}

namespace {

RuleEditor& installedEditor() {
    static RuleEditor editor;
    return editor;
}

QJsonArray rulesOf(const CoreClient& client) {
    return client.readers().collection().value(QStringLiteral("rules")).toArray();
}

}  // namespace

void setRuleEditor(RuleEditor editor) {
    installedEditor() = std::move(editor);
}

bool setHotkey(CoreClient& client, const QJsonObject& target, const QString& name,
               QWidget* parent) {
    const QJsonObject existing = findRule(rulesOf(client), target);
    QJsonObject rule = existing.isEmpty() ? newRule(target, name) : existing;
    if (installedEditor()) {
        return installedEditor()(client, rule, parent ? parent->window() : nullptr);
    }
    if (!rule.contains(QStringLiteral("id"))) {
        rule.insert(QStringLiteral("id"), CoreClient::newId());
    }
    ScreenshotHotkeyDialog dialog(rule, parent ? parent->window() : nullptr);
    dialog.hotkeyEdit()->setFocus();
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    const bool created = existing.isEmpty();
    return client.transact(created ? QObject::tr("New automation") : QObject::tr("Edit automation"),
                           QJsonArray{QJsonObject{{"cmd", created ? "create_rule" : "update_rule"},
                                                  {"rule", dialog.rule()}}});
}

void addHotkeyAction(QMenu* menu, CoreClient& client, const QJsonObject& target,
                     const QString& label, const QString& ruleName, QWidget* parent) {
    const QString hotkey =
        findRule(rulesOf(client), target).value(QStringLiteral("hotkey")).toString();
    QAction* action = menu->addAction(hotkeyActionText(label, hotkey));
    action->setObjectName(QStringLiteral("ScreenshotHotkey"));
    QObject::connect(action, &QAction::triggered, parent ? static_cast<QObject*>(parent) : menu,
                     [&client, target, ruleName, parent] { setHotkey(client, target, ruleName, parent); });
}

}  // namespace screenshots

ScreenshotHotkeyDialog::ScreenshotHotkeyDialog(const QJsonObject& rule, QWidget* parent)
    : QDialog(parent), rule_(rule) {
    setObjectName(QStringLiteral("ScreenshotHotkeyDialog"));
    setWindowTitle(rule.value(QStringLiteral("name")).toString());
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(tr("Press the keys that take this screenshot, in any app."));
    intro->setObjectName(QStringLiteral("Muted"));
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto* form = new QFormLayout();
    edit_ = new QKeySequenceEdit(QKeySequence(rule.value(QStringLiteral("hotkey")).toString(),
                                              QKeySequence::PortableText));
    edit_->setObjectName(QStringLiteral("HotkeyEdit"));
    edit_->setClearButtonEnabled(true);
    form->addRow(tr("Hotkey"), edit_);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QJsonObject ScreenshotHotkeyDialog::rule() const {
    QJsonObject made = rule_;
    const QString hotkey = edit_->keySequence().toString(QKeySequence::PortableText);
    if (hotkey.isEmpty()) {
        made.remove(QStringLiteral("hotkey"));
    } else {
        made.insert(QStringLiteral("hotkey"), hotkey);
    }
    return made;
}

}  // namespace tandra
