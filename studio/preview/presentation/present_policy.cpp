#include "preview/presentation/present_policy.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QSysInfo>

#include <algorithm>

namespace tandra {

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("PresentPolicy", text);
}

QString compatibilityTitle() {
    return tr("Preview: compatibility drawing");
}

QString fellBackText(const QString& reason) {
    return tr("Drawing the preview on the graphics card didn't work (%1), so it's drawn the "
              "compatible way for now. It's tried again by itself in a few launches or days, "
              "with a new version of Studio, or when the graphics driver or card changes; or at "
              "once when you choose Automatic again in Settings \u203a Advanced \u203a Preview "
              "drawing.")
        .arg(reason);
}

const char* const fallbackGroup = "previewDrawing/fallback";
const char* const crashGroup = "previewDrawing/crash";
const char* const activeGroup = "previewDrawing/active";

// A stored number, or `fallback` when missing or not a number.
int storedInt(QSettings& settings, const QString& key, int fallback) {
    bool ok = false;
    const int value = settings.value(key).toInt(&ok);
    return ok ? value : fallback;
}

}  // namespace

namespace present {

Signals* Signals::instance() {
    static Signals* const made = new Signals;  // never destroyed: users may outlive statics
    return made;
}

}  // namespace present

PresentPolicy::PresentPolicy(Store store, Clock now, QString version)
    : store_(std::move(store)), now_(std::move(now)), version_(std::move(version)) {}

int PresentPolicy::envOverride() {
    const QByteArray value = qgetenv("TANDRA_PREVIEW_PRESENT");
    if (value == "1") {
        return 1;
    }
    if (value == "0") {
        return 0;
    }
    return -1;
}

QString PresentPolicy::keyFromAdapter(const QString& adapter) {
    if (adapter.isEmpty()) {
        return {};
    }
    return adapter + '|' + QSysInfo::kernelType() + ' ' + QSysInfo::productType() + ' ' +
           QSysInfo::productVersion() + ' ' + QSysInfo::kernelVersion() + '|' +
           QGuiApplication::platformName();
}

int PresentPolicy::retryDays(int strikes) {
    return 3 << std::min(std::max(strikes, 1) - 1, 3);
}

int PresentPolicy::retryLaunches(int strikes) {
    return 5 << std::min(std::max(strikes, 1) - 1, 3);
}

QString PresentPolicy::crashReason() {
    return tr(
        "Studio didn't close cleanly last time while it drew the preview on the graphics "
        "card");
}

bool PresentPolicy::legacyMode() {
    if (mode_ < 0) {
        mode_ =
            store_()->value("previewDrawing/mode").toString() == QLatin1String("legacy") ? 1 : 0;
    }
    return mode_ == 1;
}

void PresentPolicy::setMode(int mode) {
    mode_ = mode == 1 ? 1 : 0;
    {
        auto settings = store_();
        settings->setValue("previewDrawing/mode", mode == 1 ? "legacy" : "automatic");
        if (mode == 0) {
            settings->remove(fallbackGroup);
            settings->remove(crashGroup);
        }
        settings->sync();
    }
    if (mode == 0) {
        setNote(QString(), QString());
    }
    emit present::Signals::instance()->modeChanged();
}

void PresentPolicy::setNote(const QString& title, const QString& text) {
    if (title == noteTitle_ && text == noteText_) {
        return;
    }
    noteTitle_ = title;
    noteText_ = text;
    emit present::Signals::instance()->noteChanged();
}

bool PresentPolicy::allowed(const QString& key, QString* reason) {
    auto say = [&](const QString& text) {
        if (reason) {
            *reason = text;
        }
    };
    if (const int forced = envOverride(); forced >= 0) {
        say(forced == 1 ? QString() : QStringLiteral("TANDRA_PREVIEW_PRESENT=0"));
        return forced == 1;
    }
    if (legacyMode()) {
        say(tr("Preview drawing is set to Legacy"));
        return false;
    }
    checkCrash();
    auto settings = store_();
    const QString fallbackKey = settings->value("previewDrawing/fallback/key").toString();
    if (!fallbackKey.isEmpty() && fallbackKey != key) {
        settings->remove(fallbackGroup);  // another card, driver or system forgets it
    }
    const QString crashKey = settings->value("previewDrawing/crash/key").toString();
    if (!crashKey.isEmpty() && crashKey != key) {
        settings->remove(crashGroup);
    }
    if (!fallbackKey.isEmpty() && fallbackKey == key) {
        const QString r = settings->value("previewDrawing/fallback/reason").toString();
        const QString whenText = settings->value("previewDrawing/fallback/when").toString();
        const QDateTime when = QDateTime::fromString(whenText, Qt::ISODate);
        const QString v = settings->value("previewDrawing/fallback/version").toString();
        const int strikes = std::max(storedInt(*settings, "previewDrawing/fallback/strikes", 1), 1);
        const int runs = storedInt(*settings, "previewDrawing/fallback/runs", 0);
        const int days = retryDays(strikes);
        const int launches = retryLaunches(strikes);
        QString retry = retryKey_ == key ? retryReason_ : QString();
        if (retry.isEmpty()) {
            if (v == version_) {
                const qint64 seconds = when.isValid() ? when.secsTo(now_()) : 0;
                if (!when.isValid() || seconds >= qint64{days} * 86400) {
                    retry = QStringLiteral("%1 days since it fell back")
                                .arg(when.isValid() ? seconds / 86400 : days);
                } else if (runs >= launches) {
                    retry =
                        QStringLiteral("%1 launches drawn the compatible way since it fell back")
                            .arg(runs);
                }
            } else if (v.isEmpty()) {
                retry = QStringLiteral("Studio is %1 now, newer than the one it fell back on")
                            .arg(version_);
            } else {
                retry = QStringLiteral("Studio is %1 now (it fell back on %2)").arg(version_, v);
            }
        }
        if (retry.isEmpty()) {
            say(r);
            if (!runsCounted_) {
                runsCounted_ = true;
                settings->setValue("previewDrawing/fallback/runs", runs + 1);
                settings->sync();
            }
            const int left = std::max(launches - runs, 1);
            qInfo(
                "[preview-present] drawn the compatible way: it fell back on this card and "
                "driver before (%s, %s); the card is tried again in %d launch%s, from %s, or "
                "with a new Studio version",
                qPrintable(r), qPrintable(whenText), left, launches - runs >= 2 ? "es" : "",
                qPrintable(when.addSecs(qint64{days} * 86400).toString(Qt::ISODate)));
            setNote(compatibilityTitle(),
                    tr("Drawing the preview on the graphics card didn't work on this computer "
                       "(%1), so it's drawn the compatible way for now. It's tried again by "
                       "itself in a few launches or days, with a new version of Studio, or when "
                       "the graphics driver or card changes; or at once when you choose "
                       "Automatic again in Settings \u203a Advanced \u203a Preview drawing.")
                        .arg(r));
            return false;
        }
        if (retryKey_ != key) {
            retryKey_ = key;
            retryReason_ = retry;
            qInfo(
                "[preview-present] trying the graphics card again: %s (it fell back before: "
                "%s, %s, %d time%s)",
                qPrintable(retry), qPrintable(r), qPrintable(whenText), strikes,
                strikes == 1 ? "" : "s");
        }
        setNote(QString(), QString());
        return true;
    }
    if (!crashKey.isEmpty() && crashKey == key) {
        const int cleanRunsLeft = storedInt(*settings, "previewDrawing/crash/cleanRunsLeft", 0);
        if (cleanRunsLeft >= 1) {
            say(crashReason());
            qInfo("[preview-present] drawn the compatible way: %s (%d clean runs to go)",
                  qPrintable(crashReason()), cleanRunsLeft);
            setNote(compatibilityTitle(),
                    tr("%1, so for a few runs the preview is drawn the compatible way. Drawing "
                       "on the graphics card is tried again after that, or when the graphics "
                       "driver or card changes.")
                        .arg(crashReason()));
            return false;
        }
    }
    return true;
}

void PresentPolicy::recordFallback(const QString& key, const QString& reason) {
    setNote(compatibilityTitle(), fellBackText(reason));
    if (envOverride() >= 0 || legacyMode() || key.isEmpty()) {
        qWarning("[preview-present] fell back: %s", qPrintable(reason));
        return;
    }
    auto settings = store_();
    int strikes = 1;
    if (settings->value("previewDrawing/fallback/key").toString() == key) {
        strikes = std::max(storedInt(*settings, "previewDrawing/fallback/strikes", 1), 1) +
                  (fellBackThisRun_ ? 0 : 1);
    }
    fellBackThisRun_ = true;
    retryKey_.clear();
    retryReason_.clear();
    strikes = std::min(strikes, 99);
    settings->setValue("previewDrawing/fallback/key", key);
    settings->setValue("previewDrawing/fallback/reason", reason);
    settings->setValue("previewDrawing/fallback/when", now_().toString(Qt::ISODate));
    settings->setValue("previewDrawing/fallback/version", version_);
    settings->setValue("previewDrawing/fallback/runs", 0);
    settings->setValue("previewDrawing/fallback/strikes", strikes);
    settings->sync();
    qWarning(
        "[preview-present] fell back: %s (Studio %s; tried on the card again in %d launches "
        "or %d days, or with a new version)",
        qPrintable(reason), qPrintable(version_), retryLaunches(strikes), retryDays(strikes));
}

void PresentPolicy::markActive(const QString& key, bool on) {
    const int old = activeCount_;
    activeCount_ = std::max(on ? old + 1 : old - 1, 0);
    if (envOverride() >= 0) {
        return;
    }
    if (on && !key.isEmpty()) {
        activeKey_ = key;
    }
    auto settings = store_();
    if (old == 0 && activeCount_ > 0 && !key.isEmpty()) {
        settings->setValue("previewDrawing/active/key", key);
        settings->setValue("previewDrawing/active/since",
                           QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
        settings->sync();
    } else if (old >= 1 && activeCount_ == 0) {
        settings->remove(activeGroup);
        settings->sync();
    }
}

void PresentPolicy::checkCrash() {
    if (crashChecked_) {
        return;
    }
    crashChecked_ = true;
    if (envOverride() >= 0) {
        return;
    }
    auto settings = store_();
    const QString key = settings->value("previewDrawing/active/key").toString();
    if (key.isEmpty()) {
        return;
    }
    settings->remove(activeGroup);
    settings->setValue("previewDrawing/crash/key", key);
    settings->setValue("previewDrawing/crash/cleanRunsLeft", 3);
    settings->sync();
    qWarning(
        "[preview-present] fell back: %s (the next %d clean runs draw it as before on this "
        "card and driver)",
        qPrintable(crashReason()), 3);
}

void PresentPolicy::cleanRun() {
    if (envOverride() >= 0) {
        return;
    }
    auto settings = store_();
    settings->remove(activeGroup);
    activeCount_ = 0;
    if (!fellBackThisRun_ && !activeKey_.isEmpty() &&
        settings->value("previewDrawing/fallback/key").toString() == activeKey_) {
        settings->remove(fallbackGroup);
        qInfo(
            "[preview-present] the preview was drawn on the graphics card again without a "
            "fault: the fallback is forgotten");
    }
    if (settings->contains("previewDrawing/crash/key")) {
        const int left = storedInt(*settings, "previewDrawing/crash/cleanRunsLeft", 0);
        if (left >= 2) {
            settings->setValue("previewDrawing/crash/cleanRunsLeft", left - 1);
        } else {
            settings->remove(crashGroup);
        }
    }
    settings->sync();
}

namespace presentPolicy {

PresentPolicy& instance() {
    static PresentPolicy policy([] { return std::make_unique<QSettings>(); },
                                [] { return QDateTime::currentDateTimeUtc(); },
                                QCoreApplication::applicationVersion());
    return policy;
}

int envOverride() {
    return PresentPolicy::envOverride();
}
bool legacyMode() {
    return instance().legacyMode();
}
void setMode(int mode) {
    instance().setMode(mode);
}
QString keyFromAdapter(const QString& adapter) {
    return PresentPolicy::keyFromAdapter(adapter);
}
bool allowed(const QString& key, QString* reason) {
    return instance().allowed(key, reason);
}
void recordFallback(const QString& key, const QString& reason) {
    instance().recordFallback(key, reason);
}
void markActive(const QString& key, bool on) {
    instance().markActive(key, on);
}
void checkCrash() {
    instance().checkCrash();
}
QString noteTitle() {
    return instance().noteTitle();
}
QString noteText() {
    return instance().noteText();
}

}  // namespace presentPolicy

void previewPresentCleanRun() {
    presentPolicy::instance().cleanRun();
}

}  // namespace tandra
