#include "widgets/mixed_values.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QSet>
#include <QSpinBox>
#include <QVariant>

namespace tandra::mixed {

namespace {

const char* const kRealMin = "mixedRealMin";
const char* const kSpecial = "mixedSpecial";

template <typename Box>
void remember(Box* box) {
    if (!box->property(kRealMin).isValid()) {
        box->setProperty(kRealMin, box->minimum());
        box->setProperty(kSpecial, box->specialValueText());
    }
}

}  // namespace

QString label() {
    return QCoreApplication::translate("tandra::mixed", "Mixed");
}

void showDouble(QDoubleSpinBox* box, bool mixed, double value, double step) {
    remember(box);
    const double realMin = box->property(kRealMin).toDouble();
    if (mixed) {
        box->setMinimum(realMin - step);
        box->setSpecialValueText(label());
        box->setValue(box->minimum());
        return;
    }
    box->setMinimum(realMin);
    box->setSpecialValueText(box->property(kSpecial).toString());
    box->setValue(value);
}

void showInt(QSpinBox* box, bool mixed, int value, int step) {
    remember(box);
    const int realMin = static_cast<int>(box->property(kRealMin).toDouble());
    if (mixed) {
        box->setMinimum(realMin - step);
        box->setSpecialValueText(label());
        box->setValue(box->minimum());
        return;
    }
    box->setMinimum(realMin);
    box->setSpecialValueText(box->property(kSpecial).toString());
    box->setValue(value);
}

void setDouble(QDoubleSpinBox* box, bool mixed, double value) {
    if (box) {
        showDouble(box, mixed, value, box->singleStep() > 0 ? box->singleStep() : 1);
    }
}

void setInt(QSpinBox* box, bool mixed, int value) {
    if (box) {
        showInt(box, mixed, value, box->singleStep() >= 2 ? box->singleStep() : 1);
    }
}

void setCheck(QCheckBox* box, bool mixed, bool checked) {
    if (!box) {
        return;
    }
    box->setTristate(mixed);
    box->setCheckState(mixed ? Qt::PartiallyChecked : (checked ? Qt::Checked : Qt::Unchecked));
}

void setCombo(QComboBox* box, bool mixed, int index) {
    if (!box) {
        return;
    }
    box->setPlaceholderText(mixed ? label() : QString());
    box->setCurrentIndex(mixed ? -1 : index);
}

QJsonObject mergeChanges(const QJsonObject& before, const QJsonObject& after,
                         const QJsonObject& target) {
    QJsonObject result = target;
    QSet<QString> keys;
    for (const QString& key : before.keys()) {
        keys.insert(key);
    }
    for (const QString& key : after.keys()) {
        keys.insert(key);
    }
    for (const QString& key : keys) {
        if (!after.contains(key)) {
            result.remove(key);
            continue;
        }
        const QJsonValue was = before.value(key);
        const QJsonValue now = after.value(key);
        if (before.contains(key) && was == now) {
            continue;
        }
        const QJsonValue current = result.value(key);
        if (was.isObject() && now.isObject() && current.isObject()) {
            result.insert(key, mergeChanges(was.toObject(), now.toObject(), current.toObject()));
        } else {
            result.insert(key, now);
        }
    }
    return result;
}

}  // namespace tandra::mixed
