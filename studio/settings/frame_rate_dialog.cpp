#include "settings/frame_rate_dialog.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

#include "settings/dialog_fit.h"

namespace tandra {
namespace {

QString rateRuleText(const char* text) {
    return QCoreApplication::translate("QObject", text);
}

// The whole frames a second nearest the rate.
qint64 wholeFrames(const CanvasRate& rate) {
    return qint64(double(rate.num) / rate.den + 0.5);
}

QLabel* rateLine(const QString& objectName, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setWordWrap(true);
    return label;
}

QSpinBox* rateField(int most, const QString& objectName, QWidget* parent) {
    auto* field = new QSpinBox(parent);
    field->setObjectName(objectName);
    field->setRange(1, most);
    return field;
}

}  // namespace

QString frameRateError(const CanvasRate& rate) {
    if (rate.num < 1 || rate.den < 1) {
        return rateRuleText("A frame rate needs a numerator and a denominator above 0.");
    }
    const double value = double(rate.num) / rate.den;
    if (value < 1 || value > 240) {
        return rateRuleText("%1 fps is outside 1 to 240 frames a second.")
            .arg(formatFrameRate(rate));
    }
    return {};
}

QString frameRateWarning(const CanvasRate& rate) {
    if (!frameRateError(rate).isEmpty()) {
        return {};
    }
    const qint64 frames = wholeFrames(rate);
    if (frames <= 30) {
        return {};
    }
    for (int parts = 2; parts <= 8; ++parts) {
        if (frames % parts == 0 && frames / parts <= 30) {
            return {};
        }
    }
    return rateRuleText(
               "%1 doesn't divide down to 30 or under, so a platform that takes at most "
               "30 fps gets every 8th frame. Rates like 48, 50, 60, 120 or 144 divide "
               "cleanly.")
        .arg(formatFrameRate(rate));
}

FrameRateDialog::FrameRateDialog(const CanvasRate& rate, QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("Frame rate"));
    setObjectName(QStringLiteral("FrameRateDialog"));
    // At least that wide, and as large as its contents ask at any type size.
    keepFittingContents(this, 420);
    const CanvasRate start =
        frameRateError(rate).isEmpty() ? reduceFrameRate(rate) : CanvasRate{60, 1};

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(20, 18, 20, 18);
    box->setSpacing(12);
    auto* heading = new QLabel(tr("Frame rate"), this);
    heading->setObjectName(QStringLiteral("DialogTitle"));
    box->addWidget(heading);
    QLabel* about = rateLine(QStringLiteral("Muted"), this);
    about->setText(
        tr("How many frames a second Studio draws. A whole number (120, 144, 15), or a "
           "fraction for broadcast rates: 30000 / 1001 is 29.97."));
    box->addWidget(about);

    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    wholeOn_ = new QRadioButton(tr("Whole number"), this);
    wholeOn_->setObjectName(QStringLiteral("FpsWholeOn"));
    whole_ = rateField(240, QStringLiteral("FpsWhole"), this);
    whole_->setSuffix(tr(" fps"));
    form->addRow(wholeOn_, whole_);
    fractionOn_ = new QRadioButton(tr("Fraction"), this);
    fractionOn_->setObjectName(QStringLiteral("FpsFractionOn"));
    auto* fractionRow = new QWidget(this);
    auto* fractionLine = new QHBoxLayout(fractionRow);
    fractionLine->setContentsMargins(0, 0, 0, 0);
    num_ = rateField(240000, QStringLiteral("FpsNum"), fractionRow);
    den_ = rateField(100100, QStringLiteral("FpsDen"), fractionRow);
    fractionLine->addWidget(num_);
    fractionLine->addWidget(new QLabel(QStringLiteral("/"), fractionRow));
    fractionLine->addWidget(den_);
    fractionLine->addStretch(1);
    form->addRow(fractionOn_, fractionRow);
    box->addLayout(form);
    caption_ = new QLabel(this);
    caption_->setObjectName(QStringLiteral("Caption"));
    box->addWidget(caption_);
    // One style for this warning and the canvas size dialog's.
    warning_ = rateLine(QStringLiteral("CanvasSizeWarning"), this);
    warning_->hide();
    box->addWidget(warning_);
    error_ = rateLine(QStringLiteral("ErrorText"), this);
    error_->hide();
    box->addWidget(error_);
    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons_->button(QDialogButtonBox::Ok)->setText(tr("Set rate"));
    box->addWidget(buttons_);
    connect(buttons_, &QDialogButtonBox::accepted, this, [this] {
        if (frameRateError(this->rate()).isEmpty()) {
            accept();
        }
    });
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);

    whole_->setValue(start.den == 1 ? start.num
                                    : int(std::clamp(wholeFrames(start), qint64(1), qint64(240))));
    num_->setValue(start.num);
    den_->setValue(start.den);
    (start.den == 1 ? wholeOn_ : fractionOn_)->setChecked(true);
    // Connected only now, so filling the fields above set nothing off. The two choices switch
    // together, so the whole choice's toggle covers both.
    connect(whole_, &QSpinBox::valueChanged, this, &FrameRateDialog::refresh);
    connect(num_, &QSpinBox::valueChanged, this, &FrameRateDialog::refresh);
    connect(den_, &QSpinBox::valueChanged, this, &FrameRateDialog::refresh);
    connect(wholeOn_, &QRadioButton::toggled, this, &FrameRateDialog::refresh);
    refresh();
}

CanvasRate FrameRateDialog::rate() const {
    if (wholeOn_->isChecked()) {
        return reduceFrameRate({whole_->value(), 1});
    }
    return reduceFrameRate({num_->value(), den_->value()});
}

void FrameRateDialog::chooseCustomRate(int fps) {
    wholeOn_->setChecked(true);
    whole_->setValue(fps);
}

void FrameRateDialog::chooseCustomFraction(int num, int den) {
    fractionOn_->setChecked(true);
    num_->setValue(num);
    den_->setValue(den);
}

QString FrameRateDialog::errorText() const {
    return error_->isHidden() ? QString() : error_->text();
}

QString FrameRateDialog::warningText() const {
    return warning_->isHidden() ? QString() : warning_->text();
}

void FrameRateDialog::refresh() {
    const bool whole = wholeOn_->isChecked();
    whole_->setEnabled(whole);
    num_->setEnabled(!whole);
    den_->setEnabled(!whole);
    const CanvasRate r = rate();
    const QString error = frameRateError(r);
    caption_->setText(error.isEmpty() ? tr("%1 frames a second").arg(formatFrameRate(r))
                                      : QString());
    const QString warning = frameRateWarning(r);
    warning_->setText(warning);
    warning_->setVisible(!warning.isEmpty());
    error_->setText(error);
    error_->setVisible(!error.isEmpty());
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(error.isEmpty());
}

}  // namespace tandra
