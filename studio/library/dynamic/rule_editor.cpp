#include "library/dynamic/rule_editor.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "library/dynamic/library_requests.h"
#include "library/dynamic/model/file_name_hint.h"
#include "library/dynamic/model/holiday_calendar.h"
#include "library/dynamic/model/when_rule.h"
#include "live/info/category_picker.h"
#include "theme/theme_manager.h"

namespace tandra::dynlib {

namespace {

const QStringList kinds{"category", "title", "dates", "holiday", "times"};

QLabel* caption() {
    auto* label = new QLabel;
    label->setObjectName(QStringLiteral("Caption"));
    label->setWordWrap(true);
    return label;
}

QWidget* page(QVBoxLayout*& layout) {
    auto* widget = new QWidget;
    layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    return widget;
}

QComboBox* monthChooser() {
    auto* box = new QComboBox;
    for (int month = 1; month <= 12; ++month) {
        box->addItem(QLocale().monthName(month, QLocale::LongFormat), month);
    }
    return box;
}

QSpinBox* spin(int low, int high, const QString& suffix = QString()) {
    auto* box = new QSpinBox;
    box->setRange(low, high);
    box->setSuffix(suffix);
    return box;
}

int minutesOf(const QTime& time) {
    return time.hour() * 60 + time.minute();
}

QTime timeOf(int minutes) {
    return QTime((minutes / 60) % 24, minutes % 60);
}

}  // namespace

RuleEditor::RuleEditor(CoreClient& client, QWidget* parent)
    : QWidget(parent),
      client_(client),
      kind_(new QComboBox),
      pages_(new QStackedWidget),
      category_(new CategoryPicker),
      hintButton_(new QPushButton),
      phrases_(new QLineEdit),
      anywhere_(new QCheckBox(tr("Also inside longer words"))),
      phraseTimer_(new QTimer(this)),
      fromMonth_(monthChooser()),
      fromDay_(spin(1, 31)),
      toMonth_(monthChooser()),
      toDay_(spin(1, 31)),
      yearBox_(new QCheckBox(tr("Only in"))),
      year_(spin(2000, 2100)),
      datesNote_(caption()),
      holiday_(new QComboBox),
      before_(spin(0, 60, tr(" days before"))),
      after_(spin(0, 60, tr(" days after"))),
      holidayNote_(caption()),
      fromTime_(new QTimeEdit),
      toTime_(new QTimeEdit),
      timesNote_(caption()),
      error_(new QLabel) {
    const ThemeManager& theme = ThemeManager::instance();
    kind_->addItem(theme.icon(QStringLiteral("gamepad-2")), tr("Category is"), kinds[0]);
    kind_->addItem(theme.icon(QStringLiteral("type")), tr("Title has"), kinds[1]);
    kind_->addItem(theme.icon(QStringLiteral("leaf")), tr("Dates"), kinds[2]);
    kind_->addItem(theme.icon(QStringLiteral("star")), tr("Holiday"), kinds[3]);
    kind_->addItem(theme.icon(QStringLiteral("clock")), tr("Time of day"), kinds[4]);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(kind_);
    layout->addWidget(pages_);
    layout->addWidget(error_);
    error_->setObjectName(QStringLiteral("ErrorText"));
    error_->setWordWrap(true);
    error_->hide();

    QVBoxLayout* box = nullptr;
    pages_->addWidget(page(box));
    box->addWidget(category_);
    hintButton_->setObjectName(QStringLiteral("LinkButton"));
    hintButton_->setCursor(Qt::PointingHandCursor);
    hintButton_->hide();
    box->addWidget(hintButton_, 0, Qt::AlignLeft);
    QLabel* note = caption();
    note->setText(tr("Exact match only. A game with no item shows the fallback, never a guess."));
    box->addWidget(note);

    pages_->addWidget(page(box));
    phrases_->setPlaceholderText(tr("subathon, 24 hour"));
    phrases_->setClearButtonEnabled(true);
    box->addWidget(phrases_);
    box->addWidget(anywhere_);
    note = caption();
    note->setText(
        tr("Whole words, any case, any language. Separate several with commas; any one "
           "of them is enough."));
    box->addWidget(note);
    phraseTimer_->setSingleShot(true);
    phraseTimer_->setInterval(600);

    pages_->addWidget(page(box));
    auto* form = new QFormLayout;
    form->setContentsMargins(0, 0, 0, 0);
    auto pair = [](QWidget* month, QWidget* day) {
        auto* row = new QHBoxLayout;
        row->setSpacing(6);
        row->addWidget(month, 1);
        row->addWidget(day);
        return row;
    };
    form->addRow(tr("From"), pair(fromMonth_, fromDay_));
    form->addRow(tr("To"), pair(toMonth_, toDay_));
    year_->setValue(QDate::currentDate().year());
    year_->setEnabled(false);
    form->addRow(yearBox_, year_);
    box->addLayout(form);
    box->addWidget(datesNote_);

    pages_->addWidget(page(box));
    holiday_->setMaxVisibleItems(16);
    box->addWidget(holiday_);
    auto* window = new QHBoxLayout;
    window->setSpacing(6);
    window->addWidget(before_, 1);
    window->addWidget(after_, 1);
    box->addLayout(window);
    box->addWidget(holidayNote_);

    pages_->addWidget(page(box));
    auto* span = new QHBoxLayout;
    span->setSpacing(6);
    fromTime_->setDisplayFormat(QStringLiteral("HH:mm"));
    toTime_->setDisplayFormat(QStringLiteral("HH:mm"));
    span->addWidget(fromTime_, 1);
    span->addWidget(new QLabel(QStringLiteral("\u2013")));
    span->addWidget(toTime_, 1);
    box->addLayout(span);
    auto* strip = new QWidget;
    strip->setObjectName(QStringLiteral("Segmented"));
    auto* stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(2, 2, 2, 2);
    stripLayout->setSpacing(0);
    for (int day = 1; day <= 7; ++day) {
        auto* button = new QToolButton;
        button->setCheckable(true);
        button->setText(QLocale().dayName(day, QLocale::NarrowFormat));
        button->setToolTip(QLocale().dayName(day, QLocale::LongFormat));
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        stripLayout->addWidget(button, 1);
        days_ << button;
        connect(button, &QToolButton::toggled, this, &RuleEditor::onChange);
    }
    box->addWidget(strip);
    box->addWidget(timesNote_);

    fillHolidays();
    connect(category_, &CategoryPicker::chosen, this, &RuleEditor::onChange);
    connect(hintButton_, &QPushButton::clicked, this, &RuleEditor::useHint);
    connect(phrases_, &QLineEdit::textEdited, phraseTimer_, qOverload<>(&QTimer::start));
    connect(phraseTimer_, &QTimer::timeout, this, &RuleEditor::onChange);
    connect(phrases_, &QLineEdit::editingFinished, this, [this] {
        if (phraseTimer_->isActive()) {
            phraseTimer_->stop();
            onChange();
        }
    });
    connect(anywhere_, &QCheckBox::toggled, this, &RuleEditor::onChange);
    for (QComboBox* month : {fromMonth_, toMonth_}) {
        connect(month, &QComboBox::activated, this, &RuleEditor::onChange);
    }
    for (QSpinBox* number : {fromDay_, toDay_, year_, before_, after_}) {
        connect(number, &QSpinBox::valueChanged, this, &RuleEditor::onChange);
    }
    connect(yearBox_, &QCheckBox::toggled, this, [this](bool on) {
        year_->setEnabled(on);
        onChange();
    });
    connect(holiday_, &QComboBox::activated, this, &RuleEditor::onChange);
    connect(fromTime_, &QTimeEdit::timeChanged, this, &RuleEditor::onChange);
    connect(toTime_, &QTimeEdit::timeChanged, this, &RuleEditor::onChange);
    connect(kind_, &QComboBox::activated, this, &RuleEditor::kindChosen);
    setWhen(defaultRule(QStringLiteral("category")));
}

void RuleEditor::fillHolidays() {
    holiday_->clear();
    for (const QJsonValue& value :
         holidayCalendar(client_).holidaysOfYear(QDate::currentDate().year())) {
        const QJsonObject entry = value.toObject();
        const QDate date =
            QDate::fromString(entry.value(QLatin1String("date")).toString(), Qt::ISODate);
        const QString dateText = date.isValid() ? QLocale().toString(date, QStringLiteral("MMM d"))
                                                : tr("no date this year");
        holiday_->addItem(QStringLiteral("%1  \u00b7  %2")
                              .arg(entry.value(QLatin1String("name")).toString(), dateText),
                          entry.value(QLatin1String("id")).toString());
        const int at = holiday_->count() - 1;
        holiday_->setItemData(at, date, Qt::UserRole + 1);
        holiday_->setItemData(at, entry.value(QLatin1String("rule")).toString(), Qt::UserRole + 2);
    }
}

QJsonObject RuleEditor::when() const {
    const QString kind = kind_->currentData().toString();
    if (kind == QLatin1String("category")) {
        return {{"kind", "category"}, {"slug", category_->slug()}, {"name", category_->name()}};
    }
    if (kind == QLatin1String("title")) {
        QJsonArray phrases;
        for (const QString& part : phrases_->text().split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            if (!part.trimmed().isEmpty()) {
                phrases.append(part.trimmed());
            }
        }
        QJsonObject rule{{"kind", "title"}, {"phrases", phrases}};
        if (anywhere_->isChecked()) {
            rule.insert(QLatin1String("anywhere"), true);
        }
        return rule;
    }
    if (kind == QLatin1String("dates")) {
        QJsonObject rule{{"kind", "dates"},
                         {"from", QJsonObject{{"month", fromMonth_->currentData().toInt()},
                                              {"day", fromDay_->value()}}},
                         {"to", QJsonObject{{"month", toMonth_->currentData().toInt()},
                                            {"day", toDay_->value()}}}};
        if (yearBox_->isChecked()) {
            rule.insert(QLatin1String("year"), year_->value());
        }
        return rule;
    }
    if (kind == QLatin1String("holiday")) {
        QJsonObject rule{{"kind", "holiday"}, {"holiday", holiday_->currentData().toString()}};
        if (before_->value() > 0) {
            rule.insert(QLatin1String("before"), before_->value());
        }
        if (after_->value() > 0) {
            rule.insert(QLatin1String("after"), after_->value());
        }
        return rule;
    }
    const int to = minutesOf(toTime_->time());
    int days = 0;
    for (int day = 0; day < days_.size(); ++day) {
        if (days_[day]->isChecked()) {
            days |= 1 << day;
        }
    }
    return {{"kind", "times"},
            {"from", minutesOf(fromTime_->time())},
            {"to", to == 0 ? 1440 : to},
            {"days", days}};
}

QString RuleEditor::problem() const {
    return ruleProblem(when());
}

void RuleEditor::setWhen(const QJsonObject& when) {
    loading_ = true;
    const QString kind = when.value(QLatin1String("kind")).toString(QStringLiteral("category"));
    if (kind == QLatin1String("category")) {
        const QString slug = when.value(QLatin1String("slug")).toString();
        const QString name = when.value(QLatin1String("name")).toString();
        category_->setCategory(slug, name, QString());
        hintButton_->setVisible(!hint_.isEmpty() && slug.isEmpty() && name.isEmpty());
    } else if (kind == QLatin1String("title")) {
        if (!phrases_->hasFocus()) {
            QStringList phrases;
            for (const QJsonValue& phrase : when.value(QLatin1String("phrases")).toArray()) {
                phrases << phrase.toString();
            }
            phrases_->setText(phrases.join(QStringLiteral(", ")));
        }
        anywhere_->setChecked(when.value(QLatin1String("anywhere")).toBool(false));
    } else if (kind == QLatin1String("dates")) {
        const auto load = [](const QJsonValue& value, QComboBox* month, QSpinBox* day) {
            const QJsonObject monthDay = value.toObject();
            month->setCurrentIndex(std::clamp(monthDay.value("month").toInt(1), 1, 12) - 1);
            day->setValue(monthDay.value("day").toInt(1));
        };
        load(when.value(QLatin1String("from")), fromMonth_, fromDay_);
        load(when.value(QLatin1String("to")), toMonth_, toDay_);
        const bool bound = when.value(QLatin1String("year")).isDouble();
        yearBox_->setChecked(bound);
        year_->setEnabled(bound);
        if (bound) {
            year_->setValue(when.value(QLatin1String("year")).toInt());
        }
    } else if (kind == QLatin1String("holiday")) {
        const int at = holiday_->findData(when.value(QLatin1String("holiday")).toString());
        holiday_->setCurrentIndex(at >= 0 ? at : 0);
        before_->setValue(when.value(QLatin1String("before")).toInt(0));
        after_->setValue(when.value(QLatin1String("after")).toInt(0));
    } else if (kind == QLatin1String("times")) {
        fromTime_->setTime(timeOf(when.value(QLatin1String("from")).toInt()));
        const int to = when.value(QLatin1String("to")).toInt();
        toTime_->setTime(to < 1440 ? timeOf(to) : QTime(0, 0));
        const int days = when.value(QLatin1String("days")).toInt();
        for (int day = 0; day < days_.size(); ++day) {
            days_[day]->setChecked((days & (1 << day)) != 0);
        }
    }
    showKind(kind);
    error_->hide();
    loading_ = false;
}

void RuleEditor::showKind(const QString& kind) {
    const int index = std::max<int>(kinds.indexOf(kind), 0);
    kind_->setCurrentIndex(index);
    pages_->setCurrentIndex(index);
    for (int i = 0; i < pages_->count(); ++i) {
        pages_->widget(i)->setSizePolicy(
            QSizePolicy::Preferred, i == index ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    }
    pages_->adjustSize();
    updateNotes();
}

void RuleEditor::kindChosen() {
    loading_ = true;
    const QString kind = kind_->currentData().toString();
    if (kind == QLatin1String("holiday")) {
        const QDate today = QDate::currentDate();
        int best = -1;
        QDate bestDate;
        for (int i = 0; i < holiday_->count(); ++i) {
            const QDate date = holiday_->itemData(i, Qt::UserRole + 1).toDate();
            if (date.isValid() && date >= today && (best < 0 || date < bestDate)) {
                best = i;
                bestDate = date;
            }
        }
        holiday_->setCurrentIndex(best >= 0 ? best : 0);
        before_->setValue(0);
        after_->setValue(0);
    } else {
        const QString word = kind == QLatin1String("dates")   ? QStringLiteral("date")
                             : kind == QLatin1String("times") ? QStringLiteral("time")
                                                              : kind;
        setWhen(defaultRule(word));
        loading_ = true;
    }
    showKind(kind);
    loading_ = false;
    onChange();
}

void RuleEditor::updateNotes() {
    const QJsonObject rule = when();
    const QString kind = rule.value(QLatin1String("kind")).toString();
    if (kind == QLatin1String("dates")) {
        datesNote_->setText(monthDayKey(rule.value("to").toObject()) <
                                    monthDayKey(rule.value("from").toObject())
                                ? tr("Crosses New Year: it ends in the year after it starts.")
                                : tr("Both days count. Every year unless you pick one."));
    } else if (kind == QLatin1String("holiday")) {
        const QDate date = holiday_->currentData(Qt::UserRole + 1).toDate();
        const QString ruleText = holiday_->currentData(Qt::UserRole + 2).toString();
        holidayNote_->setText(
            date.isValid() ? tr("%1. This year: %2.")
                                 .arg(ruleText, QLocale().toString(date, QLocale::LongFormat))
                           : tr("%1. No date this year.").arg(ruleText));
    } else if (kind == QLatin1String("times")) {
        timesNote_->setText(
            rule.value("to").toInt() < rule.value("from").toInt()
                ? tr("Past midnight counts as the evening it started. No days picked: every day.")
                : tr("No days picked: every day."));
    }
}

void RuleEditor::onChange() {
    if (loading_) {
        return;
    }
    updateNotes();
    const QString problem = this->problem();
    error_->setText(problem);
    const bool untouchedCategory = kind_->currentData().toString() == QLatin1String("category") &&
                                   category_->name().isEmpty() && category_->slug().isEmpty();
    error_->setVisible(!problem.isEmpty() && !untouchedCategory);
    if (problem.isEmpty()) {
        emit edited(when());
    } else {
        emit incomplete();
    }
}

void RuleEditor::setFileHint(const QString& path) {
    hint_ = categoryFromFileName(path);
    hintButton_->setText(tr("Use \u201c%1\u201d?").arg(hint_));
    hintButton_->setToolTip(tr("This picture's file is named %1. Bind it to the category "
                               "\u201c%2\u201d? Nothing changes until you click.")
                                .arg(QFileInfo(path).fileName(), hint_));
    hintButton_->setVisible(!hint_.isEmpty() && category_->slug().isEmpty());
}

void RuleEditor::useHint() {
    category_->setCategory(QString(), hint_, QString());
    hintButton_->hide();
    onChange();
}

}  // namespace tandra::dynlib
