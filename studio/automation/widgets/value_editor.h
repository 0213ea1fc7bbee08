#pragma once
// The editor of a value (an expression): a number, text, true or false, a duration, a variable or
// event field, a text template, or arithmetic of two values. An untouched editor gives back the
// object it was given exactly, keys it does not know included.

#include <QJsonObject>
#include <QList>
#include <QWidget>

#include <functional>
#include <utility>

class QComboBox;
class QVBoxLayout;

namespace tandra {

// A choice box of (label, key) pairs on `current`; a current key it does not list is appended as
// "Unavailable (%1)" and selected.
QComboBox* choiceCombo(const QList<std::pair<QString, QString>>& choices, const QString& current);

class AutomationValueEditor : public QWidget {
    Q_OBJECT

  public:
    // Arithmetic is edited at depths below this; deeper, the value is kept as it was.
    static constexpr int maxArithmeticDepth = 7;

    explicit AutomationValueEditor(const QJsonObject& expression = {}, int depth = 0,
                                   QWidget* parent = nullptr);

    QJsonObject value() const;
    bool isValid() const;

  signals:
    void changed();

  private:
    void rebuild();

    QComboBox* kindBox_ = nullptr;
    QWidget* body_ = nullptr;
    QVBoxLayout* layout_ = nullptr;
    QJsonObject stored_;
    std::function<QJsonObject()> build_;
    std::function<bool()> valid_;
    int depth_ = 0;
    bool edited_ = false;
};

}  // namespace tandra
