#pragma once
// One knob of a filter card: a slider and its value text. A drag goes to the section's live
// queue and its release flushes it; a keyboard or wheel step is committed at once. The refresh
// never moves a slider the user holds and never sends.

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QString>

#include "inspector/filters/filter_knobs.h"

namespace tandra {

class FiltersSection;

class KnobRow : public QObject {
    Q_OBJECT

  public:
    // `automatic`: a chroma key's tolerance that the background it found may set by itself; the
    // row then has an "Auto" button that clears the stored one.
    KnobRow(FiltersSection* section, const QString& filterId, Knob knob, bool automatic,
            QWidget* host);

    QWidget* widget() const { return widget_; }
    QSlider* slider() const { return slider_; }
    QLabel* valueLabel() const { return value_; }
    QPushButton* autoButton() const { return auto_; }
    const Knob& knob() const { return knob_; }

    void refresh();

  private:
    void moved(int position);

    FiltersSection* section_;
    QString filterId_;
    Knob knob_;
    bool automatic_;
    QWidget* widget_ = nullptr;
    QPointer<QSlider> slider_;
    QPointer<QLabel> value_;
    QPointer<QPushButton> auto_;
};

}  // namespace tandra
