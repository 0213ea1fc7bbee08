// The main window's style and transform clipboard: copied from the layer selected in the main
// preview, pasted onto the selection through the core's paste plans as one undoable step. The
// style goes through the layer menu's style clipboard, so both paste the same copy.

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include "core/core_client.h"
#include "core/core_string.h"
#include "ffi/tandra_core.h"
#include "panels/style_clipboard.h"
#include "window/main_window.h"

namespace tandra {
namespace {

QByteArray compactJson(const QJsonValue& value) {
    return value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                           : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
}

// What a paste plan's report says: the layers that took some part, and the skipped layers
// with their reasons.
struct PasteOutcome {
    int applied = 0;
    QStringList skippedLayers;   // the layers that took nothing
    QStringList reasons;         // each reason once, in report order
    QSet<QString> lockedLayers;  // layers left alone because they are locked
};

PasteOutcome readPasteReport(const QJsonObject& report) {
    PasteOutcome outcome;
    QSet<QString> took;
    for (const QJsonValue& entry : report.value("applied").toArray()) {
        const QJsonArray pair = entry.toArray();
        if (!pair.at(1).toArray().isEmpty()) {
            took.insert(pair.at(0).toString());
        }
    }
    outcome.applied = static_cast<int>(took.size());
    for (const QJsonValue& value : report.value("skipped").toArray()) {
        const QJsonObject entry = value.toObject();
        const QString item = entry.value("item").toString();
        const QString reason = entry.value("reason").toString();
        if (!outcome.reasons.contains(reason)) {
            outcome.reasons << reason;
        }
        if (reason == QLatin1String("lock")) {
            outcome.lockedLayers.insert(item);
        }
        if (!took.contains(item) && !outcome.skippedLayers.contains(item)) {
            outcome.skippedLayers << item;
        }
    }
    return outcome;
}

}  // namespace

void MainWindow::copyStyle() {
    const QString layer = selectedItem();
    if (layer.isEmpty()) {
        return;
    }
    QString error;
    if (!style::copy(core_, layer, style::allParts(), &error)) {
        showToast(error.isEmpty() ? tr("Nothing to copy") : error, 4000);
        return;
    }
    showToast(tr("Copied style"), 4000);
}

void MainWindow::copyTransform() {
    const QString layer = selectedItem();
    if (layer.isEmpty()) {
        return;
    }
    const QJsonObject answer = parseObject(
        takeCoreString(core_layer_transform_copy(core_.handle(), layer.toUtf8().constData())));
    if (!answer.value("transform").isObject()) {
        const QString error = answer.value("error").toString();
        showToast(error.isEmpty() ? tr("Nothing to copy") : error, 4000);
        return;
    }
    keptTransform_ = answer.value("transform").toObject();
    showToast(tr("Copied the transform"), 4000);
}

QJsonObject MainWindow::transformPastePlan(const QStringList& targets) {
    if (keptTransform_.isEmpty() || targets.isEmpty()) {
        return {};
    }
    const QByteArray what = compactJson(keptTransform_);
    const QByteArray layers = compactJson(QJsonArray::fromStringList(targets));
    const QJsonObject plan = parseObject(takeCoreString(
        core_layer_transform_paste_plan(core_.handle(), what.constData(), layers.constData())));
    const QJsonArray commands = plan.value("commands").toArray();
    // Nothing to change is a paste that went through as well.
    if (!plan.contains("commands") ||
        (!commands.isEmpty() && !core_.transact(tr("Paste transform"), commands))) {
        return {};
    }
    return plan.value("report").toObject();
}

void MainWindow::pasteStyle() {
    const QString layer = selectedItem();
    if (layer.isEmpty()) {
        return;
    }
    const QString status = style::paste(core_, core_.targetsFor(layer), {});
    showToast(
        status.isEmpty() ? tr("No style copied yet: right-click a layer, Copy style") : status,
        4000);
}

void MainWindow::pasteTransform() {
    const QString layer = selectedItem();
    if (layer.isEmpty()) {
        return;
    }
    const QJsonObject report = transformPastePlan(core_.targetsFor(layer));
    if (report.isEmpty()) {
        showToast(tr("No transform copied yet: right-click a layer, Transform, Copy transform"),
                  4000);
        return;
    }
    const PasteOutcome outcome = readPasteReport(report);
    QString message = outcome.applied == 0 ? tr("Nothing to paste the transform onto")
                      : outcome.applied == 1
                          ? tr("Pasted the transform")
                          : tr("Pasted the transform to %1 layers").arg(outcome.applied);
    const qsizetype locked = outcome.lockedLayers.size();
    if (locked == 1) {
        message += tr("; 1 locked layer left as it is");
    } else if (locked > 1) {
        message += tr("; %1 locked layers left as they are").arg(locked);
    }
    showToast(message, 4000);
}

}  // namespace tandra
