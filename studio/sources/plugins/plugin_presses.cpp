// The plug-in section's controls that talk to the plug-in: a secret typed into a password field
// and kept by the core in the system's credential store (the collection holds only its handle),
// and a button whose press goes to the plug-in or to its window.

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "sources/plugins/plugin_section.h"
#include "sources/plugins/plugin_values.h"
#include "sources/typed_values.h"
#include "theme/theme_manager.h"

namespace tandra {

QString PluginSection::secretHandle(const QString& key) const {
    return currentValue(key, propsByKey_.value(key)).value("v").toObject().value("secret").toString();
}

QWidget* PluginSection::secretControl(const QJsonObject& prop) {
    const QString key = prop.value("key").toString();
    const QString label = prop.value("label").toString();
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    auto* field = new QLineEdit;
    field->setEchoMode(QLineEdit::Password);
    auto* forget = new QPushButton(tr("Forget"));
    row->addWidget(field, 1);
    row->addWidget(forget);
    const auto showState = [this, key, field, forget] {
        const QString handle = secretHandle(key);
        const bool saved =
            !handle.isEmpty() &&
            pluginRequest({{"op", "secret_saved"}, {"type_id", typeId_}, {"handle", handle}})
                .value("saved")
                .toBool(false);
        field->setPlaceholderText(saved ? tr("Saved in the keychain") : tr("Not set"));
        forget->setEnabled(saved);
    };
    const auto store = [this, key, label, showState](const QString& secret) {
        const QString handle = secretHandle(key);
        QJsonObject request{{"op", "secret_set"}, {"type_id", typeId_}, {"value", secret}};
        if (!handle.isEmpty()) {
            request.insert("handle", handle);
        }
        const QJsonObject answer = pluginRequest(request);
        if (answer.contains("error")) {
            showPluginError(answer.value("error").toString());
            return;
        }
        const QString fresh = answer.value("handle").toString();
        QJsonObject value{{"secret", fresh}};
        if (fresh == handle) {
            value.insert("changed", QDateTime::currentMSecsSinceEpoch());
        }
        writeValue(key, typedOpaque(value), label);
        showState();
    };
    connect(field, &QLineEdit::editingFinished, this, [field, store] {
        if (field->text().isEmpty()) {
            return;
        }
        const QString secret = field->text();
        field->clear();
        store(secret);
    });
    connect(forget, &QPushButton::clicked, this, [store] { store(QString()); });
    updaters_.insert(key, [showState](const QJsonObject&) { showState(); });
    return box;
}

QWidget* PluginSection::buttonControl(const QJsonObject& prop) {
    const QString key = prop.value("key").toString();
    auto* button = new QPushButton(prop.value("label").toString().replace('&', QStringLiteral("&&")));
    const QString icon = prop.value("icon").toString();
    if (!icon.isEmpty()) {
        const auto paint = [button, icon] { button->setIcon(ThemeManager::instance().icon(icon)); };
        paint();
        // The icon is drawn in the theme's colours: drawn again when they change.
        ThemeManager::onRestyle(button, paint, paint);
    }
    connect(button, &QPushButton::clicked, this, [this, key] {
        const QJsonObject answer =
            windowContext_.isEmpty()
                ? pluginRequest({{"op", "press"}, {"source", nodeId_}, {"key", key}})
                : pluginRequest({{"op", "window_event"},
                                 {"instance", windowContext_.value("instance")},
                                 {"window", windowContext_.value("key")},
                                 {"key", key},
                                 {"kind", 1}});
        if (answer.contains("error")) {
            showPluginError(answer.value("error").toString());
        }
    });
    return button;
}

void PluginSection::showPluginError(const QString& text) {
    runStateLabel_->setText(text);
    // A window hides the running state; a refusal still has to be seen there.
    runStateLabel_->setVisible(true);
}

QString PluginSection::runStateText() const {
    return runStateLabel_->text();
}

}  // namespace tandra
