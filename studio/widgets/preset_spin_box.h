#pragma once
// A number box whose steps jump between sorted stops, and which reads and writes its value as a
// plain number, a duration in seconds ("1 min 30 s"), a count with unit words ("12 messages") or
// a factor ("1.5×", also typed as "150%"). Typed durations, counts and factors may carry units and
// "." or "," as the decimal mark. The caller sets the range, the stops and the special-value text.

#include <QDoubleSpinBox>
#include <QList>
#include <QString>

#include <optional>

namespace tandra {

class PresetSpinBox : public QDoubleSpinBox {
    Q_OBJECT

  public:
    enum Kind { Plain = 0, Duration = 1, Count = 2, Factor = 3 };

    explicit PresetSpinBox(Kind kind = Plain, QWidget* parent = nullptr);

    Kind kind() const { return kind_; }
    // Sorted ascending; a stop within 1e-6 of the one kept before it is dropped.
    void setPresets(QList<double> presets);
    QList<double> presets() const { return presets_; }
    // A count box's text for exactly 1 and its text for other values ("%1" the whole number).
    void setCountTexts(const QString& singular, const QString& format);

    QValidator::State validate(QString& text, int& pos) const override;
    void fixup(QString& text) const override;
    void stepBy(int steps) override;
    double valueFromText(const QString& text) const override;
    QString textFromValue(double value) const override;

    // What a typed text reads as; nothing when it is no value of this kind.
    std::optional<double> parseText(const QString& text) const;
    // Where `steps` steps from `from` land: the stops between the range's ends, or fixed steps.
    double nextStop(double from, int steps) const;

  protected:
    StepEnabled stepEnabled() const override;

  private:
    Kind kind_;
    QList<double> presets_;
    QString singularText_;
    QString countFormat_;
};

}  // namespace tandra
