#include "mixer/apps/application_rows.h"

#include <QCoreApplication>
#include <QHash>

#include <algorithm>

#include "mixer/apps/application_identity.h"

namespace tandra {
namespace {

QString popupText(const char* text) {
    return QCoreApplication::translate("ApplicationAudioPopup", text);
}

ApplicationRow noteRow(int kind, const QString& text) {
    ApplicationRow row;
    row.kind = kind;
    row.name = text;
    row.key = (kind == ApplicationRow::Header ? QStringLiteral("h:") : QStringLiteral("n:")) + text;
    return row;
}

ApplicationRow appRow(const QJsonObject& entry, bool showExecutable) {
    ApplicationRow row;
    row.identity = entry.value("identity").toObject();
    row.name = row.identity.value("name").toString();
    const QString executable = row.identity.value("executable").toString();
    QString executableName = entry.value("executable_name").toString();
    if (executableName.isEmpty()) {
        executableName = fileNamePart(executable);
    }
    if (showExecutable && executableName != row.name) {
        row.detail = executableName;
    }
    row.tooltip = executable.isEmpty() ? row.identity.value("bundle_id").toString() : executable;
    row.iconSource = entry.value("icon").toString();
    if (row.iconSource.isEmpty() &&
        (executable.contains(QLatin1Char('/')) || executable.contains(QLatin1Char('\\')))) {
        row.iconSource = executable;
    }
    row.producingAudio = entry.value("producing_audio").toBool();
    row.key = QStringLiteral("a:") + applicationKey(row.identity);
    return row;
}

class RowsBuild {
  public:
    explicit RowsBuild(const QString& text) : text_(text) {}

    void appendSection(const QString& title, const QJsonArray& entries, bool showExecutable) {
        QList<QJsonObject> first;
        QList<QJsonObject> second;
        for (const QJsonValue& value : entries) {
            const QJsonObject entry = value.toObject();
            const QJsonObject identity = entry.value("identity").toObject();
            if (identity.isEmpty() || !matches(identity) || shown(identity)) {
                continue;
            }
            for (const QString& key : applicationMatchKeys(identity)) {
                seen_[key].append(identity);
            }
            const bool starts = !text_.isEmpty() &&
                                identity.value("name").toString().startsWith(text_, Qt::CaseInsensitive);
            (starts ? first : second).append(entry);
        }
        if (first.isEmpty() && second.isEmpty()) {
            return;
        }
        rows_.append(noteRow(ApplicationRow::Header, title));
        for (const QList<QJsonObject>* group : {&first, &second}) {
            for (const QJsonObject& entry : *group) {
                rows_.append(appRow(entry, showExecutable));
                ++apps_;
            }
        }
    }
    void note(int kind, const QString& text) { rows_.append(noteRow(kind, text)); }
    int apps() const { return apps_; }
    QList<ApplicationRow> rows() const { return rows_; }

  private:
    bool matches(const QJsonObject& identity) const {
        return text_.isEmpty() || identity.value("name").toString().contains(text_, Qt::CaseInsensitive) ||
               identity.value("executable").toString().contains(text_, Qt::CaseInsensitive);
    }
    bool shown(const QJsonObject& identity) const {
        for (const QString& key : applicationMatchKeys(identity)) {
            for (const QJsonObject& other : seen_.value(key)) {
                if (sameApplication(other, identity)) {
                    return true;
                }
            }
        }
        return false;
    }

    QString text_;
    QHash<QString, QList<QJsonObject>> seen_;
    QList<ApplicationRow> rows_;
    int apps_ = 0;
};

QJsonArray suggestedEntries(const QJsonArray& extraIdentities, const QJsonArray& suggested) {
    QList<QJsonObject> entries;
    for (const QJsonValue& value : extraIdentities) {
        const QJsonObject identity = value.toObject();
        if (!identity.value("name").toString().isEmpty()) {
            entries.append(QJsonObject{
                {"identity", identity},
                {"executable_name", fileNamePart(identity.value("executable").toString())}});
        }
    }
    for (const QJsonValue& value : suggested) {
        entries.append(value.toObject());
    }
    std::ranges::stable_sort(entries, [](const QJsonObject& a, const QJsonObject& b) {
        return a.value("identity").toObject().value("name").toString().compare(
                   b.value("identity").toObject().value("name").toString(), Qt::CaseInsensitive) < 0;
    });
    // The entry the deduplication keeps shows an icon when any entry of that application has one.
    QJsonArray out;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        QJsonObject entry = entries[i];
        if (entry.value("icon").toString().isEmpty()) {
            const QJsonObject identity = entry.value("identity").toObject();
            for (qsizetype j = 0; j < entries.size(); ++j) {
                if (j != i && !entries[j].value("icon").toString().isEmpty() &&
                    sameApplication(entries[j].value("identity").toObject(), identity)) {
                    entry.insert("icon", entries[j].value("icon"));
                    break;
                }
            }
        }
        out.append(entry);
    }
    return out;
}

}  // namespace

QList<ApplicationRow> buildApplicationRows(const QJsonObject& running, const QJsonObject& installed,
                                           const QJsonArray& extraIdentities,
                                           const QString& searchText, bool installedReady) {
    const QString text = searchText.trimmed();
    RowsBuild build(text);
    const QString error = running.value("error").toString();
    if (!error.isEmpty() && text.isEmpty()) {
        build.note(ApplicationRow::Note, error);
    }
    QJsonArray active;
    for (const bool playing : {true, false}) {
        for (const QJsonValue& value : running.value("applications").toArray()) {
            if (value.toObject().value("producing_audio").toBool() == playing) {
                active.append(value);
            }
        }
    }
    build.appendSection(popupText("Active apps"), active, false);
    QJsonArray games;
    QJsonArray programs;
    if (installedReady) {
        for (const QJsonValue& value : installed.value("installed").toArray()) {
            (value.toObject().value("game").toBool() ? games : programs).append(value);
        }
        build.appendSection(popupText("Games"), games, false);
    }
    build.appendSection(
        popupText("Suggested apps"),
        suggestedEntries(extraIdentities,
                         installedReady ? installed.value("suggested").toArray() : QJsonArray()),
        false);
    if (installedReady) {
        build.appendSection(popupText("Installed apps"), programs, false);
    } else if (text.isEmpty()) {
        build.note(ApplicationRow::Header, popupText("Installed apps"));
        build.note(ApplicationRow::Note, popupText("Looking for installed apps…"));
    }
    if (!text.isEmpty()) {
        build.appendSection(popupText("Other running processes"),
                            running.value("background").toArray(), true);
    }
    if (build.apps() == 0) {
        if (text.isEmpty()) {
            if (error.isEmpty() && installedReady) {
                build.note(ApplicationRow::Note, popupText("No applications to capture"));
            }
        } else {
            build.note(ApplicationRow::Note, popupText("No apps match “%1”").arg(text));
            build.note(ApplicationRow::Note, popupText("Browse… finds a program that isn't listed"));
        }
    }
    return build.rows();
}

}  // namespace tandra
