#include "sources/duplicate_capture.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMessageBox>
#include <QPushButton>

#include "core/core_client.h"
#include "core/state_readers.h"
#include "ffi/tandra_core.h"

namespace tandra {
namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("QObject", text);
}

}  // namespace

QList<SameCaptureSource> findSameCaptureSources(const CoreClient& client, const QString& typeId,
                                                const QJsonObject& settings) {
    const QByteArray type = typeId.toUtf8();
    const QByteArray values = QJsonDocument(settings).toJson(QJsonDocument::Compact);
    char* answer = core_same_capture_sources(client.handle(), type.constData(), values.constData());
    QList<SameCaptureSource> found;
    if (answer == nullptr) {
        return found;
    }
    for (const QJsonValue& element : QJsonDocument::fromJson(QByteArray(answer)).array()) {
        const QJsonObject entry = element.toObject();
        const QString id = entry.value("id").toString();
        found.append({id, client.readers().displayName(id), entry.value("type_id").toString(),
                      entry.value("what").toString()});
    }
    core_free_string(answer);
    return found;
}

QString sameCaptureHeadline(const SameCaptureSource& match) {
    const char* text = "“%1” already captures this.";
    if (match.what == QLatin1String("display")) {
        text = "“%1” already captures this display.";
    } else if (match.what == QLatin1String("window")) {
        text = "“%1” already captures this window.";
    } else if (match.what == QLatin1String("game")) {
        text = "“%1” already captures whichever game is in front.";
    } else if (match.what == QLatin1String("device")) {
        text = "“%1” already captures this camera or capture card.";
    } else if (match.what == QLatin1String("microphone")) {
        text = "“%1” already captures this microphone.";
    }
    return tr(text).arg(match.name);
}

DuplicateCaptureChoice askDuplicateCapture(QWidget* parent, const SameCaptureSource& match,
                                           int others, bool visual) {
    QMessageBox box(parent);
    box.setIcon(QMessageBox::Question);
    box.setWindowTitle(tr("Already captured"));
    QString text = sameCaptureHeadline(match);
    if (others == 1) {
        text += QLatin1Char(' ') + tr("(So does 1 other source.)");
    } else if (others > 1) {
        text += QLatin1Char(' ') + tr("(So do %1 other sources.)").arg(others);
    }
    box.setText(text);
    QString more = visual ? tr("Show the same source again, or add a mirror of it you can crop and "
                               "size on its own. A second capture does the same work twice.")
                          : tr("Use the same source again, so it's heard once. A second capture "
                               "can be heard twice.");
    if (match.what == QLatin1String("device")) {
        more += QLatin1Char('\n') + tr("A camera or capture card can only be open once, so a "
                                       "separate capture stays dark while %1 has it.")
                                        .arg(match.name);
    }
    box.setInformativeText(more);
    QPushButton* existing = box.addButton(tr("Use the existing source"), QMessageBox::AcceptRole);
    existing->setObjectName("DupCapUseExisting");
    existing->setToolTip(
        tr("A layer of %1: change one, both change. No new capture.").arg(match.name));
    QPushButton* mirror = nullptr;
    if (visual) {
        mirror = box.addButton(tr("Mirror it"), QMessageBox::AcceptRole);
        mirror->setObjectName("DupCapMirror");
        mirror->setToolTip(tr("The same picture as %1, cropped, sized and filtered on its own. No "
                              "new capture.")
                               .arg(match.name));
    }
    QPushButton* separate =
        box.addButton(tr("Make a separate capture anyway"), QMessageBox::AcceptRole);
    separate->setObjectName("DupCapSeparate");
    separate->setToolTip(tr("A second capture of the same thing, with its own settings."));
    box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(existing);
    box.exec();
    const QAbstractButton* clicked = box.clickedButton();
    if (clicked == existing) {
        return UseExisting;
    }
    if (mirror != nullptr && clicked == mirror) {
        return Mirror;
    }
    if (clicked == separate) {
        return Separate;
    }
    return Cancel;
}

}  // namespace tandra
