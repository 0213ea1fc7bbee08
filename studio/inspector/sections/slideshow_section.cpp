#include "inspector/sections/slideshow_section.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QJsonArray>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>

#include "core/core_client.h"
#include "sources/typed_values.h"
#include "widgets/file_list_editor.h"

namespace tandra {

namespace {

qint64 milliseconds(double seconds) {
    const double x = seconds * 1000;
    return static_cast<qint64>(x >= 0 ? std::trunc(x + 0.5) : std::trunc(x - 0.5));
}

void pick(QComboBox* box, const QString& data) {
    const int at = box->findData(data, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    box->setCurrentIndex(at < 0 ? 0 : at);
}

}  // namespace

SlideshowSection::SlideshowSection(CoreClient& core, const QString& sourceId, QWidget* parent)
    : QWidget(parent), core_(&core), sourceId_(sourceId) {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(6);
    pictures_ = new FileListEditor(core_, sourceId_, false);
    root->addWidget(pictures_);
    auto* form = new QFormLayout;
    form->setContentsMargins(0, 4, 0, 0);
    interval_ = new QDoubleSpinBox(this);
    interval_->setRange(0.5, 3600);
    interval_->setDecimals(1);
    interval_->setSingleStep(0.5);
    interval_->setSuffix(tr(" s"));
    form->addRow(tr("Each picture"), interval_);
    change_ = new QComboBox(this);
    change_->addItem(tr("Fade"), QStringLiteral("fade"));
    change_->addItem(tr("Cut"), QStringLiteral("cut"));
    form->addRow(tr("Change"), change_);
    fade_ = new QDoubleSpinBox(this);
    fade_->setRange(0.1, 10);
    fade_->setDecimals(1);
    fade_->setSingleStep(0.1);
    fade_->setSuffix(tr(" s"));
    form->addRow(tr("Fade length"), fade_);
    fit_ = new QComboBox(this);
    fit_->addItem(tr("Fit inside"), QStringLiteral("fit"));
    fit_->addItem(tr("Fill (crop)"), QStringLiteral("fill"));
    fit_->setToolTip(tr("Fit shows each whole picture; Fill covers the layer and trims the edges"));
    form->addRow(tr("Pictures"), fit_);
    shuffle_ = new QCheckBox(tr("Shuffle"), this);
    shuffle_->setToolTip(tr("A new order every time through, never the same picture twice in a row"));
    form->addRow(QString(), shuffle_);
    root->addLayout(form, 0);

    connect(change_, &QComboBox::activated, this, [this] {
        setProp("transition", typedEnum(change_->currentData().toString()), tr("Slide change"), {});
    });
    connect(fit_, &QComboBox::activated, this, [this] {
        setProp("fit", typedEnum(fit_->currentData().toString()), tr("Picture fit"), {});
    });
    connect(interval_, &QDoubleSpinBox::valueChanged, this, [this](double seconds) {
        setProp("interval_ms", typedInt(milliseconds(seconds)), tr("Slide length"),
                QStringLiteral("slideshow-interval"));
    });
    connect(fade_, &QDoubleSpinBox::valueChanged, this, [this](double seconds) {
        setProp("transition_ms", typedInt(milliseconds(seconds)), tr("Fade length"),
                QStringLiteral("slideshow-fade"));
    });
    connect(shuffle_, &QCheckBox::toggled, this,
            [this](bool on) { setProp("shuffle", typedBool(on), tr("Shuffle"), {}); });
    refresh();
}

SlideshowSection::~SlideshowSection() = default;

void SlideshowSection::setProp(const QString& key, const QJsonObject& value, const QString& label,
                               const QString& coalesce) {
    core_->transact(label,
                    QJsonArray{QJsonObject{
                        {"cmd", "set_property"}, {"node", sourceId_}, {"key", key}, {"value", value}}},
                    coalesce);
}

void SlideshowSection::refresh() {
    const QJsonObject source = core_->readers().source(sourceId_);
    pictures_->refresh();
    const QJsonObject values = source.value("props").toObject().value("values").toObject();
    const auto v = [&values](const char* key) { return values.value(key).toObject().value("v"); };
    const QSignalBlocker a(interval_), b(fade_), c(change_), d(fit_), e(shuffle_);
    interval_->setValue((v("interval_ms").isDouble() ? v("interval_ms").toDouble() : 5000) / 1000);
    fade_->setValue((v("transition_ms").isDouble() ? v("transition_ms").toDouble() : 700) / 1000);
    const QString transition = v("transition").isString() ? v("transition").toString() : "fade";
    pick(change_, transition);
    fade_->setEnabled(transition != QLatin1String("cut"));
    pick(fit_, v("fit").isString() ? v("fit").toString() : QStringLiteral("fit"));
    shuffle_->setChecked(v("shuffle").isBool() && v("shuffle").toBool());
}

}  // namespace tandra
