#include "widgets/preset_spin_box.h"

#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <ranges>
#include <utility>

namespace tandra {

namespace {

constexpr double kTolerance = 1e-6;

long long roundHalfAway(double x) {
    return static_cast<long long>(x >= 0 ? std::floor(x + 0.5) : std::ceil(x - 0.5));
}

// A number written with "." or ",", read the C way.
std::optional<double> readNumber(QString text) {
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

PresetSpinBox::PresetSpinBox(Kind kind, QWidget* parent) : QDoubleSpinBox(parent), kind_(kind) {
    setDecimals(kind == Factor ? 2 : 0);
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    setProperty("steps", QStringLiteral("presets"));
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    setKeyboardTracking(false);
}

void PresetSpinBox::setPresets(QList<double> presets) {
    std::ranges::sort(presets);
    presets_.clear();
    for (double stop : presets) {
        if (presets_.isEmpty() || std::abs(stop - presets_.last()) >= kTolerance) {
            presets_.append(stop);
        }
    }
}

void PresetSpinBox::setCountTexts(const QString& singular, const QString& format) {
    singularText_ = singular;
    countFormat_ = format;
}

std::optional<double> PresetSpinBox::parseText(const QString& raw) const {
    const QString text = raw.trimmed();
    if (text.isEmpty() ||
        (!specialValueText().isEmpty() &&
         text.compare(specialValueText(), Qt::CaseInsensitive) == 0)) {
        return minimum();
    }
    if (kind_ == Factor) {
        static const QRegularExpression factor(
            QStringLiteral("^(\\d+(?:[.,]\\d+)?|[.,]\\d+)\\s*([x\\x{00D7}%]?)$"),
            QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch match = factor.match(text);
        if (!match.hasMatch()) {
            return std::nullopt;
        }
        std::optional<double> value = readNumber(match.captured(1));
        if (value && match.captured(2) == QLatin1String("%")) {
            *value /= 100;
        }
        return value;
    }
    if (kind_ == Duration || kind_ == Count) {
        static const QRegularExpression whole(
            QStringLiteral("^(?:\\s*\\d+(?:[.,]\\d+)?\\s*[^\\d\\s]*)+\\s*$"));
        static const QRegularExpression group(QStringLiteral("(\\d+(?:[.,]\\d+)?)\\s*([^\\d\\s]*)"));
        if (!whole.match(text).hasMatch()) {
            return std::nullopt;
        }
        const QString seconds = tr("s").toLower();
        const QString minutes = tr("min").toLower();
        const QString hours = tr("h").toLower();
        double total = 0;
        int groups = 0;
        for (const QRegularExpressionMatch& match : group.globalMatch(text)) {
            const std::optional<double> number = readNumber(match.captured(1));
            if (!number) {
                return std::nullopt;
            }
            ++groups;
            if (kind_ == Count) {
                if (groups > 1) {
                    return std::nullopt;
                }
                total = *number;
                continue;
            }
            const QString word = match.captured(2).toLower();
            double unit = 0;
            if (word.isEmpty() || word.startsWith(QLatin1Char('s')) || word == seconds) {
                unit = 1;
            } else if (word.startsWith(QLatin1String("ms"))) {
                return std::nullopt;
            } else if (word.startsWith(QLatin1Char('m')) || word == minutes) {
                unit = 60;
            } else if (word.startsWith(QLatin1Char('h')) || word == hours) {
                unit = 3600;
            } else {
                return std::nullopt;
            }
            total += *number * unit;
        }
        if (groups == 0) {
            return std::nullopt;
        }
        return total;
    }
    bool ok = false;
    const double value = locale().toDouble(text, &ok);
    if (!ok) {
        return std::nullopt;
    }
    return value;
}

QValidator::State PresetSpinBox::validate(QString& text, int& /*pos*/) const {
    if (const std::optional<double> value = parseText(text)) {
        return *value >= minimum() - kTolerance && *value <= maximum() + kTolerance
                   ? QValidator::Acceptable
                   : QValidator::Intermediate;
    }
    static const QRegularExpression typing(QStringLiteral("^[\\d\\s.,\\p{L}\\x{00D7}%]*$"));
    return typing.match(text).hasMatch() ? QValidator::Intermediate : QValidator::Invalid;
}

void PresetSpinBox::fixup(QString& text) const {
    if (parseText(text)) {
        return;
    }
    if (!specialValueText().isEmpty() && std::abs(value() - minimum()) < kTolerance) {
        text = specialValueText();
    } else {
        text = textFromValue(value());
    }
}

double PresetSpinBox::valueFromText(const QString& text) const {
    double result = value();
    if (const std::optional<double> typed = parseText(text)) {
        result = *typed;
    }
    return std::max(std::min(result, maximum()), minimum());
}

QString PresetSpinBox::textFromValue(double value) const {
    const long long n = roundHalfAway(value);
    switch (kind_) {
        case Duration:
            if (n >= 3600 && n % 3600 == 0) {
                return tr("%1 h").arg(n / 3600);
            }
            if (n / 60 == 0) {
                return tr("%1 s").arg(n % 60);
            }
            if (n % 60 == 0) {
                return tr("%1 min").arg(n / 60);
            }
            return tr("%1 min %2 s").arg(n / 60).arg(n % 60);
        case Count:
            if (n == 1 && !singularText_.isEmpty()) {
                return singularText_;
            }
            if (countFormat_.isEmpty()) {
                return locale().toString(value, 'f', decimals());
            }
            return QString(countFormat_).replace(QStringLiteral("%1"), QString::number(n));
        case Factor: {
            QString text = locale().toString(value, 'f', decimals());
            const QString point = locale().decimalPoint();
            if (text.contains(point)) {
                while (text.endsWith(QLatin1Char('0'))) {
                    text.chop(1);
                }
                if (text.endsWith(point)) {
                    text.chop(point.size());
                }
            }
            return text + QChar(0x00D7);
        }
        case Plain:
            break;
    }
    return locale().toString(value, 'f', decimals());
}

QAbstractSpinBox::StepEnabled PresetSpinBox::stepEnabled() const {
    if (isReadOnly()) {
        return StepNone;
    }
    StepEnabled flags = StepNone;
    if (value() < maximum() - kTolerance) {
        flags |= StepUpEnabled;
    }
    if (value() > minimum() + kTolerance) {
        flags |= StepDownEnabled;
    }
    return flags;
}

void PresetSpinBox::stepBy(int steps) {
    if (presets_.isEmpty()) {
        QAbstractSpinBox::stepBy(steps);
        return;
    }
    double from = value();
    // A typed text not committed yet (keyboard tracking is off) is where the step starts.
    const QString shown = lineEdit()->text();
    const bool showsValue = shown == textFromValue(value()) ||
                            (!specialValueText().isEmpty() && shown == specialValueText() &&
                             std::abs(value() - minimum()) < kTolerance);
    if (!showsValue) {
        if (const std::optional<double> typed = parseText(shown)) {
            from = *typed;
        }
    }
    setValue(nextStop(from, steps));
    selectAll();
}

double PresetSpinBox::nextStop(double from, int steps) const {
    if (presets_.isEmpty()) {
        return std::clamp(from + singleStep() * steps, minimum(), maximum());
    }
    QList<double> stops{minimum()};
    for (double stop : presets_) {
        if (stop > minimum() + kTolerance && stop < maximum() - kTolerance) {
            stops.append(stop);
        }
    }
    stops.append(maximum());
    double v = std::clamp(from, minimum(), maximum());
    if (steps > 0) {
        for (int i = 0; i < steps; ++i) {
            const auto next = std::ranges::find_if(stops, [v](double s) { return s > v + kTolerance; });
            if (next == stops.end()) {
                break;
            }
            v = *next;
        }
    } else {
        for (int i = 0; i < -steps; ++i) {
            const auto next = std::ranges::find_if(stops | std::views::reverse,
                                                   [v](double s) { return s < v - kTolerance; });
            if (next == (stops | std::views::reverse).end()) {
                break;
            }
            v = *next;
        }
    }
    return v;
}

}  // namespace tandra
