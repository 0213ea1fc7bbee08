// The left part's reflow: where the status note sits and whether the readout has its caption.

#include "mixer/mixer_row_left.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <QTextDocumentFragment>

#include <algorithm>
#include <cmath>

#include "mixer/volume_value.h"

namespace tandra {
namespace {

constexpr int kNoteMost = 180;

int noteMinimum(const QLabel* note) {
    return std::max(note->minimumSizeHint().width(), note->minimumWidth());
}

}  // namespace

MixerRowLeft::MixerRowLeft(QWidget* parent) : QWidget(parent) {}

void MixerRowLeft::init(QBoxLayout* topRow, QBoxLayout* column, QLabel* statusNote, QLabel* peak,
                        VolumeValue* volume, int noteIndex) {
    noteIndex_ = noteIndex;
    top_ = topRow;
    column_ = column;
    note_ = statusNote;
    peak_ = peak;
    volume_ = volume;
    reflow();
}

int MixerRowLeft::noteWidth(const QLabel* note) {
    const QString plain = QTextDocumentFragment::fromHtml(note->text()).toPlainText();
    const QFontMetricsF metrics(note->font());
    qreal longest = 0;
    for (const QString& word : plain.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        longest = std::max(longest, metrics.horizontalAdvance(word));
    }
    const qreal whole = metrics.horizontalAdvance(plain);
    const qreal want =
        std::max(longest, std::min(whole, 3 * metrics.averageCharWidth() + whole / 2));
    return static_cast<int>(std::ceil(std::min<qreal>(kNoteMost, want))) + 2;
}

void MixerRowLeft::reflow() {
    if (top_ == nullptr || column_ == nullptr || note_ == nullptr || peak_ == nullptr ||
        volume_ == nullptr || reflowing_) {
        return;
    }
    reflowing_ = true;
    const bool inTop = top_->indexOf(note_) >= 0;
    const bool shown = !note_->text().isEmpty() && !note_->isHidden();
    const int s = top_->spacing();
    int base = top_->minimumSize().width() - volume_->minimumSizeHint().width();
    if (inTop && shown) {
        base -= noteMinimum(note_) + s;
    }
    const int widestPeak = static_cast<int>(
        std::ceil(QFontMetricsF(peak_->font()).horizontalAdvance(QString(QChar(0x2212)) + "60.0")));
    if (widestPeak > peak_->sizeHint().width()) {
        base += widestPeak - peak_->sizeHint().width();
    }
    const int wide = base + volume_->widthFor(true);
    const int narrowNeed = base + volume_->widthFor(false);
    const int asked = noteWidth(note_);
    const bool fits = !shown || width() >= wide + asked + s;
    if (fits && !inTop) {
        column_->removeWidget(note_);
        top_->insertWidget(std::min(noteIndex_, static_cast<int>(top_->count())), note_);
        note_->setMaximumWidth(kNoteMost);
    } else if (!fits && inTop) {
        top_->removeWidget(note_);
        column_->insertWidget(std::min(1, static_cast<int>(column_->count())), note_);
        note_->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    note_->setMinimumWidth(fits ? asked : 0);
    const int extra = fits && shown ? noteMinimum(note_) + s : 0;
    volume_->setCaptionVisible(width() >= wide + extra);
    setMinimumWidth(std::max(narrowNeed, 200));
    reflowing_ = false;
}

bool MixerRowLeft::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize) {
        reflow();
    }
    return handled;
}

}  // namespace tandra
