#include "sources/plugins/plugin_windows.h"

#include <QDialog>
#include <QScrollArea>
#include <QSet>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "core/core_client.h"
#include "sources/plugins/plugin_look.h"
#include "sources/plugins/plugin_section.h"
#include "sources/plugins/plugin_values.h"
#include "theme/wheel_guard.h"

namespace tandra {

namespace {

bool nodeExists(const QJsonObject& collection, const QString& id) {
    for (const QJsonValue& source : collectionSources(collection)) {
        if (source.toObject().value("id").toString() == id) {
            return true;
        }
    }
    for (const QJsonValue& scene : collection.value("scenes").toArray()) {
        if (scene.toObject().value("id").toString() == id) {
            return true;
        }
    }
    return false;
}

// Modal to the main window and its other windows, never to the whole program.
void applyModality(QDialog* dialog, const QJsonObject& description) {
    const Qt::WindowModality modality =
        description.value("modal").toBool(false) ? Qt::WindowModal : Qt::NonModal;
    if (dialog->windowModality() != modality) {
        const bool shown = dialog->isVisible();
        if (shown) {
            dialog->hide();  // Qt takes a new modality only while the window is hidden
        }
        dialog->setWindowModality(modality);
        if (shown) {
            dialog->show();
        }
    }
}

QDialog* pluginWindowDialog(const QJsonObject& description, QWidget* content, QWidget* parent,
                            const QString& displayName, QWidget* previewColumn) {
    auto* dialog = new QDialog(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(pluginWindowTitle(displayName, description.value("title").toString()));
    dialog->resize(description.value("width").toInt(0), description.value("height").toInt(0));
    applyModality(dialog, description);
    auto* layout = new QVBoxLayout(dialog);
    auto* scroll = new QScrollArea(dialog);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    wheelguard::install(scroll);
    if (previewColumn == nullptr) {
        layout->addWidget(scroll);
        return dialog;
    }
    // The picture on the left, a little wider than the settings.
    auto* split = new QSplitter(Qt::Horizontal, dialog);
    split->setChildrenCollapsible(false);
    split->addWidget(previewColumn);
    split->addWidget(scroll);
    split->setStretchFactor(0, 55);
    split->setStretchFactor(1, 45);
    const int width = std::max(description.value("width").toInt(0), 1);
    split->setSizes({width * 55 / 100, width - width * 55 / 100});
    layout->addWidget(split);
    return dialog;
}

}  // namespace

QString pluginWindowKey(const QJsonObject& entry) {
    return QStringLiteral("%1:%2")
        .arg(entry.value("instance").toInteger())
        .arg(entry.value("key").toString());
}

QString pluginWindowTitle(const QString& displayName, const QString& title) {
    return displayName.trimmed().isEmpty() ? title
                                           : QStringLiteral("%1 \u2014 %2").arg(displayName, title);
}

QJsonArray commitCommands(const QJsonObject& collection, const QJsonObject& commit,
                          QList<QPair<QString, QString>>* missing) {
    const QString node = commit.value("source").toString();
    const QJsonObject record = collectionSource(collection, node);
    if (node.isEmpty() || record.isEmpty() ||
        record.value("type_id").toString() != commit.value("type_id").toString()) {
        return {};
    }
    QJsonObject values;
    const QJsonObject given = commit.value("values").toObject();
    for (auto it = given.begin(); it != given.end(); ++it) {
        if (!it.value().isObject()) {
            values.insert(it.key(), QJsonValue::Null);
            continue;
        }
        const QJsonObject value = it.value().toObject();
        if (value.value("t").toString() != QLatin1String("node_ref")) {
            values.insert(it.key(), value);
            continue;
        }
        const QJsonValue id = value.value("v");
        const QString name = value.value("name").toString();
        if (id.isNull() || id.isUndefined() || nodeExists(collection, id.toVariant().toString()) ||
            name.isEmpty()) {
            values.insert(it.key(), QJsonObject{{"t", "node_ref"},
                                                {"v", id.isUndefined() ? QJsonValue() : id}});
            continue;
        }
        // An id of another collection: this collection's free source of the same name.
        QString found;
        for (const QJsonValue& other : collectionSources(collection)) {
            const QJsonObject source = other.toObject();
            if (source.value("id").toString() != node &&
                source.value("owner").toString().isEmpty() &&
                source.value("name").toString() == name) {
                found = source.value("id").toString();
                break;
            }
        }
        if (found.isEmpty()) {
            if (missing != nullptr) {
                missing->append({it.key(), name});
            }
            continue;
        }
        values.insert(it.key(), QJsonObject{{"t", "node_ref"}, {"v", found}});
    }
    return setPropertyCommands(node, values);
}

QJsonObject schemaProp(const QJsonArray& props, const QString& key) {
    for (const QJsonValue& value : props) {
        const QJsonObject prop = value.toObject();
        const bool group = prop.value("type").toString() == QLatin1String("group");
        if (prop.value("key").toString() == key && !group) {
            return prop;
        }
        if (group) {
            const QJsonObject inner = schemaProp(prop.value("props").toArray(), key);
            if (!inner.isEmpty()) {
                return inner;
            }
        }
    }
    return {};
}

QString commitCoalesceKey(const QJsonObject& commit, qint64 nowMs) {
    const LastLiveEdit& last = lastLiveEdit();
    if (last.timeMs < 0 || last.key.isEmpty() || nowMs - last.timeMs > 1500 ||
        commit.value("source").toString() != last.node ||
        !commit.value("values").toObject().contains(last.key)) {
        return {};
    }
    return pluginCoalesceKey(last.node, last.key);
}

PluginWindows::PluginWindows(CoreClient& core, QWidget* dialogParent, Notice notice)
    : QObject(dialogParent),
      core_(core),
      dialogParent_(dialogParent),
      notice_(std::move(notice)),
      pollTimer_(new QTimer(this)) {
    pollTimer_->setInterval(100);
    connect(pollTimer_, &QTimer::timeout, this, &PluginWindows::poll);
    connect(&core_, &CoreClient::changed, this, &PluginWindows::pushValues);
    pollTimer_->start();
}

// The dialogs are the main window's children: they stay until it or the plug-in closes them.
PluginWindows::~PluginWindows() = default;

QDialog* PluginWindows::dialog(const QString& windowKey) const {
    return open_.value(windowKey).dialog;
}

void PluginWindows::poll() {
    applyCommits();
    const QJsonArray windows = pluginRequest({{"op", "windows"}}).value("windows").toArray();
    QSet<QString> seen;
    for (const QJsonValue& value : windows) {
        const QJsonObject entry = value.toObject();
        const QString key = pluginWindowKey(entry);
        seen.insert(key);
        const QJsonObject description = entry.value("window").toObject();
        if (!open_.contains(key)) {
            open(key, entry);
            continue;
        }
        const Entry shown = open_.value(key);
        if (shown.dialog && shown.section) {
            shown.dialog->setWindowTitle(
                pluginWindowTitle(core_.readers().displayName(entry.value("source").toString()),
                                  description.value("title").toString()));
            applyModality(shown.dialog, description);
            shown.section->setWindow(entry);
        }
    }
    const QStringList keys = open_.keys();
    for (const QString& key : keys) {
        if (seen.contains(key)) {
            continue;
        }
        const Entry gone = open_.take(key);
        if (gone.dialog) {
            gone.dialog->close();
        }
    }
}

void PluginWindows::open(const QString& windowKey, const QJsonObject& entry) {
    const QString source = entry.value("source").toString();
    auto* section =
        new PluginSection(core_, source, entry.value("type_id").toString(), nullptr, entry);
    QDialog* dialog =
        pluginWindowDialog(entry.value("window").toObject(), section, dialogParent_,
                           core_.readers().displayName(source), section->previewHost());
    open_.insert(windowKey, Entry{dialog, section});
    connect(dialog, &QDialog::finished, this,
            [this, windowKey, entry] { windowClosed(windowKey, entry); });
    section->syncWindowValues();
    dialog->show();
}

void PluginWindows::windowClosed(const QString& windowKey, const QJsonObject& entry) {
    pluginRequest({{"op", "window_event"},
                   {"instance", entry.value("instance")},
                   {"window", entry.value("key")},
                   {"kind", 2}});
    open_.remove(windowKey);
}

void PluginWindows::pushValues() {
    for (const Entry& entry : std::as_const(open_)) {
        if (entry.section) {
            entry.section->syncWindowValues();
        }
    }
}

void PluginWindows::applyCommits() {
    const QJsonArray commits = pluginRequest({{"op", "commits"}}).value("commits").toArray();
    for (const QJsonValue& value : commits) {
        const QJsonObject commit = value.toObject();
        const QString source = commit.value("source").toString();
        QList<QPair<QString, QString>> missing;
        const QJsonArray commands = commitCommands(core_.readers().collection(), commit, &missing);
        if (!missing.isEmpty() && notice_) {
            const QJsonArray props =
                pluginRequest({{"op", "schema"}, {"type_id", commit.value("type_id")}})
                    .value("schema")
                    .toObject()
                    .value("props")
                    .toArray();
            QStringList lines;
            for (const auto& [key, name] : missing) {
                QString label = schemaProp(props, key).value("label").toString();
                if (label.isEmpty()) {
                    label = key;
                }
                lines.append(
                    QObject::tr("%1: no source named \"%2\" here, so its %3 was left as it was.")
                        .arg(core_.readers().displayName(source), name, label.toLower()));
            }
            notice_(lines.join(QLatin1Char('\n')), 6000);
        }
        if (commands.isEmpty()) {
            continue;
        }
        QString label = commit.value("label").toString().trimmed();
        if (label.isEmpty()) {
            label = QObject::tr("Change %1").arg(core_.readers().displayName(source));
        }
        core_.transact(label, commands, commitCoalesceKey(commit, monotonicMs()));
    }
}

}  // namespace tandra
