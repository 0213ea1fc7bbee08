#include "window/live/encoder_options.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QSettings>

namespace tandra {

QJsonObject encoderOptions() {
    QSettings settings;
    QJsonObject x264;
    settings.beginGroup(QStringLiteral("recording/x264"));
    for (const char* key : {"preset", "tune", "profile", "rate_control"}) {
        const QString value = settings.value(QLatin1String(key)).toString();
        if (!value.isEmpty()) {
            x264.insert(QLatin1String(key), value);
        }
    }
    if (settings.contains(QStringLiteral("crf"))) {
        x264.insert(QStringLiteral("crf"), settings.value(QStringLiteral("crf")).toDouble());
    }
    if (settings.contains(QStringLiteral("bframes"))) {
        x264.insert(QStringLiteral("bframes"), settings.value(QStringLiteral("bframes")).toInt());
    }
    settings.endGroup();
    QJsonObject options;
    if (!x264.isEmpty()) {
        options.insert(QStringLiteral("x264"), x264);
    }
    if (settings.value(QStringLiteral("recording/encoder")).toString() == QLatin1String("x264")) {
        options.insert(QStringLiteral("encoder"), QStringLiteral("x264"));
    }
    return options;
}

QComboBox* x264OptionCombo(const QStringList& values, const QString& current,
                           const QString& emptyLabel) {
    auto* box = new QComboBox();
    if (!emptyLabel.isEmpty()) {
        box->addItem(emptyLabel, QString());
    }
    for (const QString& value : values) {
        box->addItem(value, value);
    }
    const int at = box->findData(current, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    box->setCurrentIndex(at >= 0 ? at : 0);
    return box;
}

QString replayEstimateText(const QJsonObject& answer) {
    if (answer.contains(QStringLiteral("error"))) {
        return answer.value(QStringLiteral("error")).toString();
    }
    const QString megabytes =
        QString::number(answer.value(QStringLiteral("bytes")).toDouble() / 1'000'000, 'f', 0);
    const QString rate =
        QString::number(answer.value(QStringLiteral("kbps")).toDouble() / 1000, 'f', 1);
    if (answer.value(QStringLiteral("canvas")).toString() == QLatin1String("both")) {
        return QCoreApplication::translate("tandra::MainWindow",
                                           "About %1 MB (%2 Mb/s; both canvases)")
            .arg(megabytes, rate);
    }
    return QCoreApplication::translate("tandra::MainWindow", "About %1 MB (%2 Mb/s at %3×%4)")
        .arg(megabytes, rate)
        .arg(answer.value(QStringLiteral("width")).toInt())
        .arg(answer.value(QStringLiteral("height")).toInt());
}

}  // namespace tandra
