// A paired device's moments as the device list writes them.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QDateTime>
#include <QJsonObject>
#include <QLocale>

#include "live/device_time_text.h"

namespace tandra {
namespace {

TEST(DeviceTimeText, NeverOrTheLocalesShortDateAndTime) {
    const QString epoch = QLocale().toString(QDateTime::fromMSecsSinceEpoch(0), QLocale::ShortFormat);
    const qint64 moment = 1767000000000;
    const struct {
        QJsonValue value;
        QString text;
    } rows[] = {
        {QJsonObject().value("last_seen_ms"), "never"},
        {QJsonValue(QJsonValue::Null), "never"},
        {0, epoch},
        {1.5, epoch},
        {"1767000000000", epoch},
        {true, epoch},
        {moment, QLocale().toString(QDateTime::fromMSecsSinceEpoch(moment), QLocale::ShortFormat)},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(deviceTimeText(row.value), row.text);
    }
}

}  // namespace
}  // namespace tandra
