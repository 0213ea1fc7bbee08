#pragma once
// The streaming service's step-by-step audio set-up: five pages (welcome, what viewers control,
// what stays out of the VODs, stems for the editor, the summary) over the set-up entries the core
// gives, one per source with sound and one for transition sounds. The choices stay in the dialog
// until Done, which sends the commands the core derives from them as one undoable batch; Skip,
// Escape and closing change nothing. Either way the account counts as having seen it.

#include <QDialog>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>

#include <functional>

#include "mixer/setup/setup_choices.h"

class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace tandra {

class CoreClient;

class OrbiskSetupDialog : public QDialog {
    Q_OBJECT

  public:
    static constexpr int kPages = 5;

    // `protocol`: what the Orbisk destination sends with ("quillet", or "whip").
    OrbiskSetupDialog(CoreClient& core, const QString& account, const QString& protocol,
                      QWidget* parent = nullptr);

    // Shows page n, held within 0 to 4.
    void goTo(int page);
    int page() const { return page_; }
    // The edit commands the current choices would still send; empty when the project matches.
    QJsonArray pendingCommands();
    // Empties and fills one page again from the entries and the choices.
    void rebuildPage(int page);
    const QJsonArray& entries() const { return entries_; }

  signals:
    // Done was pressed; `changed`: a batch was sent and committed.
    void applied(bool changed);

  private:
    void buildPages();
    void loadEntries();
    void finish();
    void updateSteps();
    void updateSliderCount();
    void askCutterPlus();

    // The page builders.
    void buildWelcome(QVBoxLayout* layout, const QStringList& names);
    void buildRows(int page, QVBoxLayout* layout);
    void buildSummary(QVBoxLayout* layout);
    void addSummaryRow(QVBoxLayout* layout, const QString& title, const QStringList& names,
                       const QString& caption);
    QFrame* makeSourceRow(const QJsonObject& entry, QVBoxLayout** names, QHBoxLayout** row);
    QFrame* makeSegmented(const QJsonObject& entry, QHBoxLayout* row,
                          const QList<std::pair<QString, QString>>& options, const QString& current,
                          const QStringList& tooltips, bool enabled,
                          std::function<void(const QString&)> chosen);

    CoreClient& core_;
    QString account_;
    QString protocol_;
    bool cutterPlusKnown_ = false;
    QJsonArray entries_;
    SetupChoices choices_;
    int page_ = 0;
    QLabel* stepLabel_ = nullptr;
    QList<QLabel*> dots_;
    QStackedWidget* pages_ = nullptr;
    QList<QVBoxLayout*> pageLayouts_;
    QLabel* sliderCaption_ = nullptr;
    QLabel* cutterCaption_ = nullptr;
    QPushButton* skipButton_ = nullptr;
    QPushButton* backButton_ = nullptr;
    QPushButton* nextButton_ = nullptr;
};

}  // namespace tandra
