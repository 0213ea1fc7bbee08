#include "automation/widgets/value_editor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "automation/widgets/trimmed_spin_box.h"

namespace tandra {

QComboBox* choiceCombo(const QList<std::pair<QString, QString>>& choices, const QString& current) {
    auto* box = new QComboBox;
    for (const auto& [label, key] : choices) {
        box->addItem(label, key);
    }
    if (!current.isEmpty() && box->findData(current) < 0) {
        box->addItem(QCoreApplication::translate("", "Unavailable (%1)").arg(current), current);
    }
    box->setCurrentIndex(std::max(0, box->findData(current)));
    return box;
}

namespace {

QString textOr(const QJsonValue& value, const char* fallback) {
    return value.isString() ? value.toString() : QLatin1String(fallback);
}

}  // namespace

AutomationValueEditor::AutomationValueEditor(const QJsonObject& expression, int depth,
                                             QWidget* parent)
    : QWidget(parent), stored_(expression), depth_(depth) {
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    QString key = textOr(expression.value("kind"), "literal");
    if (key == QLatin1String("literal")) {
        key = textOr(expression.value("value").toObject().value("type"), "number");
    }
    kindBox_ = choiceCombo({{tr("Number"), "number"},
                            {tr("Text"), "text"},
                            {tr("True or false"), "boolean"},
                            {tr("Duration"), "duration"},
                            {tr("Variable or event field"), "reference"},
                            {tr("Text template"), "template"},
                            {tr("Arithmetic"), "arithmetic"}},
                           key);
    kindBox_->setParent(this);
    kindBox_->setAccessibleName(tr("Value type"));
    layout_->addWidget(kindBox_);
    rebuild();
    // Connected after the first build, so that making an editor emits nothing.
    connect(this, &AutomationValueEditor::changed, this, [this] { edited_ = true; });
    connect(kindBox_, &QComboBox::currentIndexChanged, this, [this] {
        stored_ = QJsonObject();
        rebuild();
        emit changed();
    });
}

QJsonObject AutomationValueEditor::value() const {
    if (!edited_ && !stored_.isEmpty()) {
        return stored_;
    }
    return build_();
}

bool AutomationValueEditor::isValid() const { return valid_(); }

void AutomationValueEditor::rebuild() {
    if (body_) {
        layout_->removeWidget(body_);
        delete body_;
    }
    body_ = new QWidget(this);
    auto* form = new QFormLayout(body_);
    form->setContentsMargins(0, 0, 0, 0);
    layout_->addWidget(body_);
    const QString key = kindBox_->currentData().toString();
    const QJsonValue v0 = stored_.value("value").toObject().value("value");
    valid_ = [] { return true; };

    if (key == QLatin1String("arithmetic") && depth_ < maxArithmeticDepth) {
        QComboBox* op = choiceCombo({{tr("Add"), "add"},
                                     {tr("Subtract"), "subtract"},
                                     {tr("Multiply"), "multiply"},
                                     {tr("Divide"), "divide"}},
                                    textOr(stored_.value("operator"), "add"));
        auto* left = new AutomationValueEditor(stored_.value("left").toObject(), depth_ + 1);
        auto* right = new AutomationValueEditor(stored_.value("right").toObject(), depth_ + 1);
        form->addRow(tr("Left value"), left);
        form->addRow(tr("Operation"), op);
        form->addRow(tr("Right value"), right);
        connect(left, &AutomationValueEditor::changed, this, &AutomationValueEditor::changed);
        connect(right, &AutomationValueEditor::changed, this, &AutomationValueEditor::changed);
        connect(op, &QComboBox::currentIndexChanged, this, &AutomationValueEditor::changed);
        build_ = [op, left, right] {
            return QJsonObject{{"kind", "arithmetic"},
                               {"operator", op->currentData().toString()},
                               {"left", left->value()},
                               {"right", right->value()}};
        };
        valid_ = [left, right] { return left->isValid() && right->isValid(); };
    } else if (key == QLatin1String("number") || key == QLatin1String("duration")) {
        const bool duration = key == QLatin1String("duration");
        auto* box = new TrimmedSpinBox(duration ? 0 : 6, 0);
        if (duration) {
            box->setRange(0, 1e12);
            box->setSuffix(tr(" ms"));
        } else {
            box->setRange(-1e12, 1e12);
        }
        box->setValue(v0.isDouble() ? v0.toDouble() : 0.0);
        form->addRow(tr("Value"), box);
        connect(box, &QDoubleSpinBox::valueChanged, this, &AutomationValueEditor::changed);
        build_ = [box, key] {
            return QJsonObject{{"kind", "literal"},
                               {"value", QJsonObject{{"type", key}, {"value", box->value()}}}};
        };
    } else if (key == QLatin1String("boolean")) {
        auto* check = new QCheckBox(tr("True"));
        check->setChecked(v0.isBool() && v0.toBool());
        form->addRow(check);
        connect(check, &QCheckBox::toggled, this, &AutomationValueEditor::changed);
        build_ = [check] {
            return QJsonObject{
                {"kind", "literal"},
                {"value", QJsonObject{{"type", "boolean"}, {"value", check->isChecked()}}}};
        };
    } else if (key == QLatin1String("text") || key == QLatin1String("reference") ||
               key == QLatin1String("template")) {
        auto* edit = new QLineEdit;
        edit->setMaxLength(4096);
        if (key == QLatin1String("text")) {
            edit->setText(v0.toString());
        } else if (key == QLatin1String("reference")) {
            edit->setText(stored_.value("name").toString());
            edit->setPlaceholderText(tr("var.count, local.count, trigger.amount, steps.photo.path"));
        } else {
            edit->setText(stored_.value("text").toString());
            edit->setPlaceholderText(tr("{user} raided with {amount}"));
        }
        form->addRow(key == QLatin1String("reference") ? tr("Name") : tr("Words"), edit);
        connect(edit, &QLineEdit::textChanged, this, &AutomationValueEditor::changed);
        build_ = [edit, key]() -> QJsonObject {
            if (key == QLatin1String("reference")) {
                return {{"kind", "reference"}, {"name", edit->text()}};
            }
            if (key == QLatin1String("template")) {
                return {{"kind", "template"}, {"text", edit->text()}};
            }
            return {{"kind", "literal"},
                    {"value", QJsonObject{{"type", "text"}, {"value", edit->text()}}}};
        };
        if (key == QLatin1String("reference")) {
            valid_ = [edit] { return !edit->text().trimmed().isEmpty(); };
        }
    } else {
        form->addRow(new QLabel(tr("This value is kept as it was")));
        const QJsonObject kept = stored_;
        build_ = [kept] { return kept; };
        const bool tooDeep = key == QLatin1String("arithmetic");
        valid_ = [tooDeep] { return !tooDeep; };
    }
}

}  // namespace tandra
