#pragma once
// The Automations dock: every rule of the open collection as a card with its switch, its
// sentence, a Run button, a menu (edit, duplicate, delete) and a caption of how it last ran.
// Every change goes to the core as an undoable edit; the panel keeps no rule of its own, and the
// menu's actions take the rule the snapshot holds when they fire.

#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QTimer;
class QToolButton;
class QVBoxLayout;

namespace tandra {

class CoreClient;

class AutomationsPanel : public QWidget {
    Q_OBJECT

  public:
    explicit AutomationsPanel(CoreClient& core, QWidget* parent = nullptr);

    // The rule as one sentence in rich text, read from the client's snapshot.
    static QString sentence(const CoreClient& core, const QJsonObject& rule);

    // Opens the rule editor on a rule (an empty object: a new one) and sends what is saved.
    void edit(const QJsonObject& rule);

    // The clock the captions' ages are read on (ms since 1970); tests set their own.
    void setClock(std::function<qint64()> nowMs);

  private:
    struct CachedSentence {
        QJsonObject rule;
        QString names;
        QString sentence;
    };

    void rebuild();
    void refreshIfChanged();
    void refreshRuns();
    void setRuleEnabled(const QString& id, bool on);
    void runNow(const QString& id);
    void showRuleMenu(const QString& id, QToolButton* button);
    void duplicateRule(const QString& id);
    void removeRule(const QString& id);
    void startFromReadyMade();
    void importTouchPortal();
    // The rule with that id in the current snapshot; empty when it is gone.
    QJsonObject ruleById(const QString& id) const;
    // The sentence of each rule, made again only when the rule or the names it may read changed.
    QString cachedSentence(const QJsonObject& rule, const QString& names);
    QString changeSignature(const QString& names);

    CoreClient& core_;
    QVBoxLayout* listLayout_ = nullptr;
    QTimer* runTimer_ = nullptr;
    QString signature_;
    QHash<QString, QLabel*> captions_;
    QHash<QString, CachedSentence> sentences_;
    std::function<qint64()> nowMs_;
};

// What a sentence may name besides the rule itself, as one text: the names of the collection's
// scenes, sources, layers, filters and detectors (and the saved destinations) in snapshot order.
QString sentenceNamesStamp(const CoreClient& core);

}  // namespace tandra
