#pragma once
// The sheet between opening one of the program's own package files and applying it: what the
// core's inspection says the file is and holds, what a settings profile would change, what to
// know first, where a collection's media goes, and why it can't be applied. Applies nothing. The
// core reads the file on the pool once the sheet is shown; until then it says it is reading.

#include <QDialog>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>

struct TandraCore;

namespace tandra {

class CoreClient;

class ImportSheet : public QDialog {
    Q_OBJECT

public:
    ImportSheet(CoreClient& core, const QString& path, QWidget* parent = nullptr);

    const QJsonObject& info() const { return info_; }
    const QJsonObject& profile() const { return profile_; }
    const QString& mediaDir() const { return mediaDir_; }
    bool canApply() const { return canApply_; }
    // Whether the core's reading has come back and the sheet shows it.
    bool ready() const { return ready_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void present(const QJsonObject& info, const QJsonObject& profileRead);

    TandraCore* handle_ = nullptr;
    QString path_;
    bool started_ = false;
    bool ready_ = false;
    QJsonObject info_;
    QJsonObject profile_;
    QString mediaDir_;
    bool canApply_ = false;
};

}  // namespace tandra
