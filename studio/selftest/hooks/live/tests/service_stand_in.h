#pragma once
// The streaming service's stand-in (the core tests' own script, HTTPS on 127.0.0.1 with a
// certificate for "api.orbisk.test") as the program's run tests use it: routes set as JSON text,
// the requests it saw read with Qt's JSON, and the environment that sends a test run of the
// program there through the test hooks' road.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QProcessEnvironment>
#include <QString>

#include <string>

#include "testing/orbisk_service_script.h"
#include "testing/python_stand_in.h"

namespace tandra::selftest::testing {

class ServiceStandIn {
  public:
    ServiceStandIn()
        : server_(::tandra::testing::ScriptText{::tandra::testing::orbisk_service_script},
                  ::tandra::testing::fresh_test_folder("tandra-studio-orbisk"), ::tandra::testing::orbisk_service_host) {}

    QString apiBase() const {
        return QStringLiteral("https://%1:%2/api").arg(QLatin1String(::tandra::testing::orbisk_service_host)).arg(server_.port());
    }
    // {"METHOD /api/path": [[status, "body"], ...]}: one answer a request, the last kept.
    void setRoutes(const QJsonObject& routes) const {
        server_.put("routes.json", QJsonDocument(routes).toJson(QJsonDocument::Compact).toStdString());
    }
    // Each request so far: "method", "path", "body" (text or null) and the headers the script notes.
    QList<QJsonObject> requests() const {
        QList<QJsonObject> seen;
        for (const std::string& line : server_.lines("requests.log")) {
            seen.append(QJsonDocument::fromJson(QByteArray::fromStdString(line)).object());
        }
        return seen;
    }
    // The program's environment with its test hooks aimed here and the account under this API.
    void aim(QProcessEnvironment& env) const {
        env.insert("TANDRA_TEST_HOOKS", "1");
        env.insert("TANDRA_ACCOUNT_STORE", "memory");
        env.insert("TANDRA_TEST_CA_FILE", QString::fromStdString(server_.cert()));
        env.insert("TANDRA_TEST_RESOLVE", QString::fromStdString(server_.resolve_entry(::tandra::testing::orbisk_service_host)));
        env.insert("TANDRA_API", apiBase());
    }

  private:
    ::tandra::testing::PythonStandIn server_;
};

// One route's answers as the script reads them.
inline QJsonArray answers(int status, const QString& body) {
    return QJsonArray{QJsonArray{status, body}};
}

}  // namespace tandra::selftest::testing
