#include "settings/canvas_size_dialog.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <numeric>

#include "settings/dialog_fit.h"

namespace tandra {
namespace {

constexpr int kSmallestSide = 128;
constexpr int kLargestSide = 7680;

QString ruleText(const char* text) {
    return QCoreApplication::translate("QObject", text);
}

QSpinBox* sideField(QWidget* parent, const QString& objectName) {
    auto* field = new QSpinBox(parent);
    field->setObjectName(objectName);
    field->setRange(kSmallestSide, kLargestSide);
    field->setSingleStep(2);
    field->setSuffix(CanvasSizeDialog::tr(" px"));
    field->setAccelerated(true);
    return field;
}

QLabel* textLine(const QString& text, const QString& objectName, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setWordWrap(true);
    return label;
}

}  // namespace

int roundEven(int side) {
    if (side <= 0) {
        return 0;
    }
    // The largest int is odd and has no even number above it.
    if (side == std::numeric_limits<int>::max()) {
        return side - 1;
    }
    return (side + 1) & ~1;
}

QSize normalizeCanvasSize(QSize size) {
    auto side = [](int n) { return std::clamp(roundEven(n), kSmallestSide, kLargestSide); };
    return {side(size.width()), side(size.height())};
}

int sideForAspect(int side, double shape, bool fromWidth) {
    if (!(shape > 0)) {
        return kSmallestSide;
    }
    const double other = fromWidth ? side / shape : side * shape;
    const double rounded = std::clamp(other + 0.5, 0.0, double(kLargestSide) + 1);
    return std::clamp(roundEven(int(rounded)), kSmallestSide, kLargestSide);
}

QString canvasSizeError(QSize size) {
    const QSize s = normalizeCanvasSize(size);
    if (qint64(s.width()) * s.height() > qint64(7680) * 4320) {
        return ruleText(
                   "%1 × %2 is more than 8K's pixels (7680 × 4320). Make it smaller to set "
                   "it.")
            .arg(s.width())
            .arg(s.height());
    }
    return {};
}

QString canvasSizeWarning(QSize size) {
    const QSize s = normalizeCanvasSize(size);
    if (s.width() > 4096 || s.height() > 4096 || qint64(s.width()) * s.height() > 4096 * 2304) {
        return ruleText(
            "Bigger than most graphics cards can encode (about 4096 × 2304). Streams "
            "at this size use the processor's encoder instead, which is much heavier, "
            "and recordings are made at the largest standard size your card can take.");
    }
    return {};
}

QString aspectText(QSize size) {
    const QSize s = normalizeCanvasSize(size);
    const int divisor = std::gcd(s.width(), s.height());
    const int a = s.width() / divisor;
    const int b = s.height() / divisor;
    if (a <= 64 && b <= 64) {
        return QStringLiteral("%1:%2").arg(a).arg(b);
    }
    const double ratio = double(s.width()) / s.height();
    if (ratio >= 1) {
        return QStringLiteral("%1:1").arg(ratio, 0, 'f', 2);
    }
    return QStringLiteral("1:%1").arg(1 / ratio, 0, 'f', 2);
}

CanvasSizeDialog::CanvasSizeDialog(QSize size, const QString& title, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(title);
    setObjectName(QStringLiteral("CanvasSizeDialog"));
    // At least that wide, and as large as its contents ask at any type size.
    keepFittingContents(this, 420);
    const QSize start =
        normalizeCanvasSize(size.width() < 1 || size.height() < 1 ? QSize(1920, 1080) : size);

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(20, 18, 20, 18);
    box->setSpacing(12);
    auto* heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("DialogTitle"));
    box->addWidget(heading);
    box->addWidget(textLine(tr("The size Studio draws at. Streams and recordings start from it, "
                               "each scaled to what its destination takes."),
                            QStringLiteral("Muted"), this));

    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    width_ = sideField(this, QStringLiteral("CanvasWidth"));
    height_ = sideField(this, QStringLiteral("CanvasHeight"));
    width_->setValue(start.width());
    height_->setValue(start.height());
    form->addRow(tr("Width"), width_);
    form->addRow(tr("Height"), height_);
    auto* lockRow = new QWidget(this);
    auto* lockLine = new QHBoxLayout(lockRow);
    lockLine->setContentsMargins(0, 0, 0, 0);
    lock_ = new QCheckBox(tr("Keep the shape"), lockRow);
    lock_->setObjectName(QStringLiteral("CanvasLockAspect"));
    lock_->setToolTip(tr("Typing one side sets the other, keeping this shape"));
    shape_ = new QLabel(lockRow);
    shape_->setObjectName(QStringLiteral("Caption"));
    lockLine->addWidget(lock_);
    lockLine->addWidget(shape_);
    lockLine->addStretch(1);
    form->addRow(QString(), lockRow);
    box->addLayout(form);
    box->addWidget(textLine(tr("Sizes round to even numbers (1081 becomes 1082), between %1 and "
                               "%2 pixels a side.")
                                .arg(kSmallestSide)
                                .arg(kLargestSide),
                            QStringLiteral("Caption"), this));
    warning_ = textLine(QString(), QStringLiteral("CanvasSizeWarning"), this);
    warning_->hide();
    box->addWidget(warning_);
    error_ = textLine(QString(), QStringLiteral("ErrorText"), this);
    error_->hide();
    box->addWidget(error_);
    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons_->button(QDialogButtonBox::Ok)->setText(tr("Set size"));
    box->addWidget(buttons_);

    // Connected only now, so filling the fields above set nothing off.
    connect(buttons_, &QDialogButtonBox::accepted, this, [this] {
        if (canvasSizeError(this->size()).isEmpty()) {
            accept();
        }
    });
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(width_, &QSpinBox::valueChanged, this, [this] { syncOtherSide(true); });
    connect(height_, &QSpinBox::valueChanged, this, [this] { syncOtherSide(false); });
    // A typed 1081 shows as 1082 once the edit ends; size() reports 1082 all along.
    connect(width_, &QSpinBox::editingFinished, this,
            [this] { width_->setValue(roundEven(width_->value())); });
    connect(height_, &QSpinBox::editingFinished, this,
            [this] { height_->setValue(roundEven(height_->value())); });
    connect(lock_, &QCheckBox::toggled, this, [this](bool on) {
        if (on) {
            lockedShape_ = double(width_->value()) / std::max(1, height_->value());
        }
        refresh();
    });
    refresh();
}

// The fields' edits end as the focus leaves them while the dialog goes: nothing of the dialog
// is there to hear them any more.
CanvasSizeDialog::~CanvasSizeDialog() {
    width_->blockSignals(true);
    height_->blockSignals(true);
}

QSize CanvasSizeDialog::size() const {
    return normalizeCanvasSize({width_->value(), height_->value()});
}

void CanvasSizeDialog::setSize(QSize size) {
    width_->setValue(size.width());
    if (!lock_->isChecked()) {
        height_->setValue(size.height());
    }
}

void CanvasSizeDialog::setLockAspect(bool on) {
    lock_->setChecked(on);
}

QString CanvasSizeDialog::errorText() const {
    return error_->isHidden() ? QString() : error_->text();
}

QString CanvasSizeDialog::warningText() const {
    return warning_->isHidden() ? QString() : warning_->text();
}

void CanvasSizeDialog::syncOtherSide(bool fromWidth) {
    if (syncing_) {
        return;
    }
    if (lock_->isChecked()) {
        syncing_ = true;
        if (fromWidth) {
            height_->setValue(sideForAspect(width_->value(), lockedShape_, true));
        } else {
            width_->setValue(sideForAspect(height_->value(), lockedShape_, false));
        }
        syncing_ = false;
    }
    refresh();
}

void CanvasSizeDialog::refresh() {
    const QSize s = size();
    shape_->setText(aspectText(s));
    const QString warning = canvasSizeWarning(s);
    warning_->setText(warning);
    warning_->setVisible(!warning.isEmpty());
    const QString error = canvasSizeError(s);
    error_->setText(error);
    error_->setVisible(!error.isEmpty());
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(error.isEmpty());
}

}  // namespace tandra
