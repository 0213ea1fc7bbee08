#include "automation/model/step_tree.h"

#include <vector>

namespace tandra {
namespace {

QString kindOf(const QJsonObject& step) { return step.value(QStringLiteral("kind")).toString(); }

bool isLoop(const QString& kind) {
    return kind == QLatin1String("repeat") || kind == QLatin1String("while");
}

bool opensBlock(const QString& kind) { return kind == QLatin1String("if") || isLoop(kind); }

void appendRows(QJsonArray& rows, const QJsonArray& steps) {
    for (const QJsonValue& element : steps) {
        QJsonObject step = element.toObject();
        const QString kind = kindOf(step);
        if (kind == QLatin1String("if")) {
            const QJsonArray then = step.take(QStringLiteral("then")).toArray();
            const QJsonArray otherwise = step.take(QStringLiteral("otherwise")).toArray();
            rows.append(step);
            appendRows(rows, then);
            if (!otherwise.isEmpty()) {
                rows.append(QJsonObject{{QStringLiteral("kind"), QStringLiteral("_else")}});
                appendRows(rows, otherwise);
            }
            rows.append(QJsonObject{{QStringLiteral("kind"), QStringLiteral("_end_if")}});
        } else if (isLoop(kind)) {
            const QJsonArray body = step.take(QStringLiteral("steps")).toArray();
            rows.append(step);
            appendRows(rows, body);
            rows.append(QJsonObject{{QStringLiteral("kind"), QStringLiteral("_end_loop")}});
        } else {
            rows.append(step);
        }
    }
}

struct StepBlock {
    QJsonObject step;
    QJsonArray body;
    QJsonArray otherwise;
    bool inElse = false;
    bool elseIf = false;

    void add(const QJsonObject& child) { (inElse ? otherwise : body).append(child); }
};

void closeStepBlock(std::vector<StepBlock>& stack) {
    StepBlock block = std::move(stack.back());
    stack.pop_back();
    if (kindOf(block.step) == QLatin1String("if")) {
        if (!block.body.isEmpty()) {
            block.step.insert(QStringLiteral("then"), block.body);
        }
        if (!block.otherwise.isEmpty()) {
            block.step.insert(QStringLiteral("otherwise"), block.otherwise);
        }
    } else {
        block.step.insert(QStringLiteral("steps"), block.body);
    }
    stack.back().add(block.step);
}

}  // namespace

QJsonArray stepsToRows(const QJsonArray& steps) {
    QJsonArray rows;
    appendRows(rows, steps);
    return rows;
}

QJsonArray rowsToSteps(const QJsonArray& rows) {
    std::vector<StepBlock> stack(1);
    for (const QJsonValue& element : rows) {
        const QJsonObject row = element.toObject();
        const QString kind = kindOf(row);
        const bool blockOpen = stack.size() > 1;
        if (opensBlock(kind)) {
            stack.push_back(StepBlock{row, {}, {}, false, false});
        } else if (kind == QLatin1String("_else_if") && blockOpen) {
            stack.back().inElse = true;
            QJsonObject chained{{QStringLiteral("kind"), QStringLiteral("if")}};
            if (row.contains(QStringLiteral("when"))) {
                chained.insert(QStringLiteral("when"), row.value(QStringLiteral("when")));
            }
            stack.push_back(StepBlock{chained, {}, {}, false, true});
        } else if (kind == QLatin1String("_else") && blockOpen) {
            stack.back().inElse = true;
        } else if ((kind == QLatin1String("_end_if") || kind == QLatin1String("_end_loop")) &&
                   blockOpen) {
            while (stack.size() > 1 && stack.back().elseIf) {
                closeStepBlock(stack);
            }
            if (stack.size() > 1) {
                closeStepBlock(stack);
            }
        } else if (!row.isEmpty()) {
            stack.back().add(row);
        }
    }
    while (stack.size() > 1) {
        closeStepBlock(stack);
    }
    return stack.front().body;
}

bool stepsBalanced(const QJsonArray& rows) {
    struct Open {
        QString kind;
        bool elseSeen = false;
        int elseIfs = 0;
    };
    std::vector<Open> open;
    int depth = 0;  // open blocks plus their "_else_if" rows
    for (const QJsonValue& element : rows) {
        const QString kind = kindOf(element.toObject());
        if (opensBlock(kind)) {
            open.push_back(Open{kind});
            if (++depth > maxStepDepth) {
                return false;
            }
        } else if (kind == QLatin1String("_else") || kind == QLatin1String("_else_if")) {
            if (open.empty() || open.back().kind != QLatin1String("if") || open.back().elseSeen) {
                return false;
            }
            if (kind == QLatin1String("_else")) {
                open.back().elseSeen = true;
            } else {
                ++open.back().elseIfs;
                if (++depth > maxStepDepth) {
                    return false;
                }
            }
        } else if (kind == QLatin1String("_end_if") || kind == QLatin1String("_end_loop")) {
            if (open.empty()) {
                return false;
            }
            const bool matches = kind == QLatin1String("_end_if")
                                     ? open.back().kind == QLatin1String("if")
                                     : isLoop(open.back().kind);
            if (!matches) {
                return false;
            }
            depth -= 1 + open.back().elseIfs;
            open.pop_back();
        }
    }
    return open.empty();
}

QJsonObject labelledStep(const QJsonObject& step, const QString& label) {
    if (label.isEmpty()) {
        return step;
    }
    return QJsonObject{{QStringLiteral("kind"), QStringLiteral("label")},
                       {QStringLiteral("name"), label},
                       {QStringLiteral("action"), step}};
}

}  // namespace tandra
