#include "inspector/filters/knob_texts.h"

#include <QCoreApplication>

namespace tandra {
namespace {

QString tenths(int position) {
    return QString::number(position / 10.0, 'f', 1);
}

}  // namespace

QString numberText(int position) {
    return QString::number(position);
}

QString hundredthsText(int position) {
    return QString::number(position / 100.0, 'f', 2);
}

QString percentText(int position) {
    return QStringLiteral("%1%").arg(position);
}

QString pixelsText(int position) {
    return QStringLiteral("%1 px").arg(position);
}

QString tenthPixelsText(int position) {
    return QStringLiteral("%1 px").arg(tenths(position));
}

QString degreesText(int position) {
    return QStringLiteral("%1°").arg(position);
}

QString millisecondsText(int position) {
    return QStringLiteral("%1 ms").arg(position);
}

QString decibelsText(int position) {
    return QStringLiteral("%1 dB").arg(tenths(position));
}

QString secondsText(int position) {
    return QStringLiteral("%1 s").arg(tenths(position));
}

QString framesText(int position) {
    if (position == 1) {
        return QCoreApplication::translate("QObject", "1 frame");
    }
    return QCoreApplication::translate("QObject", "%1 frames").arg(position);
}

QString ratioText(int position) {
    return QStringLiteral("%1:1").arg(tenths(position));
}

QString hertzText(int position) {
    return QStringLiteral("%1 Hz").arg(position);
}

KnobText unitText(double step, const QString& unit, int decimals) {
    return [step, unit, decimals](int position) {
        const QString number = QString::number(position * step, 'f', decimals);
        return unit.isEmpty() ? number : QStringLiteral("%1 %2").arg(number, unit);
    };
}

}  // namespace tandra
