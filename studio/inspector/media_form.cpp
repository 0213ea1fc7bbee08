#include "inspector/media_form.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonValue>

#include <algorithm>

#include "diagnostics/source_files.h"
#include "inspector/typed_values.h"
#include "sources/source_files.h"

namespace tandra {
namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("tandra::InspectorPanel", text);
}

QString propertyLabel(const char* text) {
    return QCoreApplication::translate("QObject", text);
}

FormField fileRow(const QJsonObject& values, const QString& title, const QString& filter,
                  const QString& undo) {
    FormField field;
    field.key = QStringLiteral("file");
    field.kind = FormField::Kind::File;
    field.label = tr("File");
    field.typedKind = QStringLiteral("path");
    field.shown = storedText(values, field.key);
    field.tooltip = field.shown.toString();
    field.dialogTitle = title;
    field.fileFilter = filter;
    field.undoLabel = undo;
    return field;
}

FormField flagRow(const QString& key, const QString& label, bool on, const QString& undo) {
    FormField field;
    field.key = key;
    field.kind = FormField::Kind::Toggle;
    field.label = label;
    field.typedKind = QStringLiteral("bool");
    field.shown = on;
    field.undoLabel = undo;
    return field;
}

// The settings a source brought from an imported collection ("obs_settings" "v").
QJsonObject importedSettings(const QJsonObject& values) {
    return values.value("obs_settings").toObject().value("v").toObject();
}

}  // namespace

bool isImageSource(const QJsonObject& source) {
    return source.value("type_id").toString() == "tandra.image";
}

bool isMediaSource(const QJsonObject& source) {
    return source.value("type_id").toString() == "tandra.media";
}

QString fileLabelText(const QString& path) {
    const QFileInfo info(path);
    if (!path.isEmpty() && info.exists()) {
        return info.fileName();
    }
    return tr("%1 (not found)").arg(info.fileName());
}

QJsonArray playlistAfterChoice(const QString& currentFile, const QStringList& chosen) {
    QJsonArray files;
    if (chosen.isEmpty()) {
        return files;
    }
    if (!currentFile.isEmpty()) {
        files.append(currentFile);
    }
    for (const QString& path : chosen) {
        files.append(path);
    }
    return files;
}

FormField playlistRow() {
    FormField field;
    field.key = QStringLiteral("files");
    field.typedKind = QStringLiteral("opaque");
    field.undoLabel = tr("Make a playlist");
    return field;
}

QString imageFileFilter() {
    return tr("Images (*.png *.jpg *.jpeg *.webp *.gif *.bmp *.svg)");
}

QList<FormField> imageForm(const QJsonObject& source) {
    const QJsonObject values = recordValues(source);
    QList<FormField> form;
    form << fileRow(values, tr("Choose an image"), imageFileFilter(), tr("Change image"));
    FormField random = flagRow(
        QStringLiteral("random_pick"), tr("Pick a random image each time it comes on air"),
        storedBool(values, QStringLiteral("random_pick"), false), tr("Pick a random image"));
    random.tooltip =
        tr("Each time this comes on air it shows its file or one of the pictures below, picked at "
           "random, never the one it showed last. A folder offers every picture in it, so variants "
           "added later are picked too.");
    form << random;
    return form;
}

QList<FormField> mediaForm(const QJsonObject& source) {
    const QJsonObject values = recordValues(source);
    const QJsonObject imported = importedSettings(values);
    const bool playlist = !sourceFilePaths(source).isEmpty();
    QList<FormField> form;
    FormField file =
        fileRow(values, tr("Choose a video or sound"), mediaFileFilter(), tr("Change media file"));
    file.hidden = playlist;
    file.playlist = true;
    form << file;

    FormField speed;
    speed.key = QStringLiteral("speed");
    speed.kind = FormField::Kind::Number;
    speed.label = propertyLabel("Speed");
    speed.typedKind = QStringLiteral("float");
    double shownSpeed = 1;
    if (values.contains(speed.key)) {
        shownSpeed = storedFloat(values, speed.key, 1);
    } else if (imported.contains("speed_percent")) {
        shownSpeed = imported.value("speed_percent").toDouble(100) / 100;
    }
    speed.shown = std::clamp(shownSpeed, 0.25, 4.0);
    speed.minimum = 0.25;
    speed.maximum = 4;
    speed.decimals = 2;
    speed.suffix = QStringLiteral("×");
    speed.tooltip = tr("How fast it plays, 0.25× to 4×. The sound keeps its pitch.");
    speed.undoLabel = tr("Media speed");
    form << speed;

    const auto flag = [&](const QString& key, const QString& label, bool fallback) {
        FormField field = flagRow(key, label, storedBool(values, key, fallback), label);
        return field;
    };
    form << flag(QStringLiteral("loop"),
                 playlist ? propertyLabel("Start over after the last") : propertyLabel("Loop"),
                 false);
    FormField shuffle = flag(QStringLiteral("shuffle"), propertyLabel("Shuffle"), false);
    shuffle.hidden = !playlist;
    form << shuffle;
    form << flag(QStringLiteral("restart_when_shown"), propertyLabel("Start over when shown"),
                 true);
    bool clearFallback = true;
    if (imported.value("clear_on_media_end").isBool()) {
        clearFallback = imported.value("clear_on_media_end").toBool();
    }
    form << flag(QStringLiteral("clear_when_done"), propertyLabel("Show nothing when it ends"),
                 clearFallback);
    FormField unload =
        flag(QStringLiteral("unload_when_hidden"), propertyLabel("Free memory when hidden"), false);
    unload.tooltip = tr(
        "Close the file while no scene on air or in preview shows it. It takes a moment to start "
        "again.");
    form << unload;
    return form;
}

}  // namespace tandra
