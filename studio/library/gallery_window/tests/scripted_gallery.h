#pragma once
// The gallery window's tests' stand-in for the studio: a core whose gallery and plug-in requests
// answer from a table (and are written down), a pool whose jobs wait until the test runs them,
// and a theme manager, import sheet and message boxes that record what they were asked.

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include "library/gallery_window/gallery_services.h"

namespace tandra::gallery_testing {

struct PendingJob {
    QPointer<QObject> guard;
    std::function<QJsonObject()> job;
    std::function<void(const QJsonObject&)> done;
};

struct ScriptedGallery {
    // Answers by "op"; an op without an answer gets {}.
    QHash<QString, std::function<QJsonObject(const QJsonObject&)>> answers;
    QHash<QString, std::function<QJsonObject(const QJsonObject&)>> pluginAnswers;
    QList<QJsonObject> requests;  // gallery requests in the order they were sent
    QList<QJsonObject> pluginRequests;
    QList<PendingJob> pending;

    QHash<QString, QString> themeFiles;
    QString themeInUse = QStringLiteral("studio-dark");
    QString themesDir;
    QStringList applied;
    QStringList toasts;
    QStringList informed;  // title + "|" + text of informations and warnings
    QStringList asked;
    bool answerYes = true;
    // The import sheet: `sheet` is handed to the dialog at once when set, else the sheet waits.
    QJsonObject sheet;
    QStringList sheetPaths;
    std::function<QJsonObject(const QString&, const QJsonObject&)> import;
    // The poll of a runtime download: the test calls `tick`.
    std::function<void()> tick;
    QString activity;

    void answer(const QString& op, QJsonObject reply) {
        answers.insert(op, [reply](const QJsonObject&) { return reply; });
    }

    // Runs the waiting jobs (also those they start) and their continuations, in order.
    void runPending() {
        while (!pending.isEmpty()) {
            PendingJob next = pending.takeFirst();
            const QJsonObject reply = next.job();
            if (next.guard) {
                next.done(reply);
            }
        }
    }

    int count(const QString& op) const {
        int n = 0;
        for (const QJsonObject& request : requests) {
            n += request.value("op").toString() == op ? 1 : 0;
        }
        return n;
    }

    GalleryServices services() {
        GalleryServices s;
        s.galleryRequest = [this](const QJsonObject& request) {
            requests.append(request);
            const auto found = answers.constFind(request.value("op").toString());
            return found == answers.constEnd() ? QJsonObject() : found.value()(request);
        };
        s.pluginRequest = [this](const QJsonObject& request) {
            pluginRequests.append(request);
            const auto found = pluginAnswers.constFind(request.value("op").toString());
            return found == pluginAnswers.constEnd() ? QJsonObject() : found.value()(request);
        };
        s.offThread = [this](QObject* guard, std::function<QJsonObject()> job,
                             std::function<void(const QJsonObject&)> done) {
            pending.append({guard, std::move(job), std::move(done)});
        };
        s.openImportSheet = [this](QWidget*, const QString& path, std::function<void(const QJsonObject&)> accepted) {
            sheetPaths.append(path);
            if (!sheet.isEmpty()) {
                accepted(sheet);
            }
        };
        s.importFile = [this](const QString& path, const QJsonObject& shown) {
            return import ? import(path, shown) : QJsonObject();
        };
        s.themeFiles = [this] { return themeFiles; };
        s.themeInUse = [this] { return themeInUse; };
        s.userThemesDir = [this] { return themesDir; };
        s.applyTheme = [this](const QString& id) {
            applied.append(id);
            themeInUse = id;
        };
        s.rescanThemes = [] {};
        s.ask = [this](QWidget*, const QString& title, const QString& text) {
            asked.append(title + QLatin1Char('|') + text);
            return answerYes;
        };
        s.inform = [this](QWidget*, const QString& title, const QString& text) {
            informed.append(title + QLatin1Char('|') + text);
        };
        s.warn = s.inform;
        s.toast = [this](const QString& text, int) { toasts.append(text); };
        s.showDeveloper = [](QWidget*, const QString&) {};
        s.openUrl = [](const QString&) {};
        s.liveActivity = [this] { return activity; };
        s.poll = [this](QObject*, std::function<void()> onTick) {
            tick = std::move(onTick);
            return [this] { tick = nullptr; };
        };
        return s;
    }
};

}  // namespace tandra::gallery_testing
