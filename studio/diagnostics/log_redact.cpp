#include "diagnostics/log_redact.h"

#include <QList>
#include <QRegularExpression>

namespace tandra::logredact {
namespace {

struct Rule {
    QRegularExpression pattern;
    QString replacement;
};

// Compiled once for the process; a function-local static is made once even when the writer
// thread and a direct write ask at the same time. Never destroyed: a process that ends through
// exit() (the X server gone) runs static destructors while the log's writer thread still redacts.
const QList<Rule>& rules() {
    static const QList<Rule>& list = *new QList<Rule>([] {
        const auto caseless = QRegularExpression::CaseInsensitiveOption;
        const auto exact = QRegularExpression::NoPatternOption;
        QList<Rule> made;
        auto add = [&made](const QString& pattern, QRegularExpression::PatternOptions options,
                           const QString& replacement) {
            made.append({QRegularExpression(pattern, options), replacement});
        };
        // The last long path segment of an ingest URL is its stream key.
        add(QStringLiteral(
                R"re(((?:rtmps?|rtmpt|srt|rist)://[^\s/"'?#]+(?:/[^\s/"'?]+)*)/[^\s/"'?]{6,})re"),
            caseless, QStringLiteral(R"re(\1/[redacted])re"));
        add(QStringLiteral(R"re(\blive_\d{5,}_[A-Za-z0-9]{10,})re"), exact,
            QStringLiteral("live_[redacted]"));
        add(QStringLiteral(R"re(\b(sk_live_|sk_test_|rk_live_)[A-Za-z0-9]{8,})re"), exact,
            QStringLiteral(R"re(\1[redacted])re"));
        add(QStringLiteral(
                R"re(\beyJ[A-Za-z0-9_\-]{8,}\.[A-Za-z0-9_\-]{8,}\.[A-Za-z0-9_\-]{8,})re"),
            exact, QStringLiteral("[redacted-jwt]"));
        add(QStringLiteral(R"re((Authorization:\s*(?:Bearer|Basic|Token|Digest))\s+\S+)re"),
            caseless, QStringLiteral(R"re(\1 [redacted])re"));
        add(QStringLiteral(R"re(\b(Bearer)\s+[A-Za-z0-9._~+/=\-]{16,})re"), caseless,
            QStringLiteral(R"re(\1 [redacted])re"));
        add(QStringLiteral(
                R"re(([?&;]\s*(?:stream_?key|streamid|passphrase|key|token|access_token|refresh_token|id_token|secret|client_secret|password|passwd|pwd|sig|signature|auth|code|session)=)[^&\s"']+)re"),
            caseless, QStringLiteral(R"re(\1[redacted])re"));
        add(QStringLiteral(
                R"re(("(?:stream_?key|key|token|access_token|refresh_token|id_token|secret|client_secret|password|passwd|authorization)"\s*:\s*")[^"]+")re"),
            caseless, QStringLiteral(R"re(\1[redacted]")re"));
        // The remote control's own secrets: its relay secret and the pairing code as the core
        // answers them, the pairing code and the access token (64 lower-case hexadecimal
        // digits) where a line names them in words. A digest of the same form with no such
        // word before it is kept, and so is a mark an earlier rule left ("[redacted]" reads as a
        // code when case is ignored).
        add(QStringLiteral(R"re(("(?:relay_secret|pairing_code|pair_code)"\s*:\s*")[^"]+")re"),
            caseless, QStringLiteral(R"re(\1[redacted]")re"));
        add(QStringLiteral(R"re(("code"\s*:\s*")[A-HJKMNP-Z2-9]{4}-[A-HJKMNP-Z2-9]{4}")re"), exact,
            QStringLiteral(R"re(\1[redacted]")re"));
        add(QStringLiteral(
                R"re(\b(pairing[ _-]?code\b[^A-Za-z0-9\n]{0,4})(?!redacted\])[A-HJKMNP-Z2-9]{4}-?[A-HJKMNP-Z2-9]{4}\b)re"),
            caseless, QStringLiteral(R"re(\1[redacted])re"));
        add(QStringLiteral(R"re(\b((?:token|secret)\b[^A-Za-z0-9\n]{0,4})[0-9a-f]{64}\b)re"),
            caseless, QStringLiteral(R"re(\1[redacted])re"));
        return made;
    }());
    return list;
}

}  // namespace

QString redact(const QString& line) {
    QString text = line;
    for (const Rule& rule : rules()) {
        text.replace(rule.pattern, rule.replacement);
    }
    return text;
}

}  // namespace tandra::logredact
