#include "live/info/tests/scripted_stream_info.h"

#include <QHash>
#include <QStringList>

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "ffi/tandra_core.h"

namespace tandra::testing_support {
namespace {

struct Scripts {
    std::mutex mutex;
    QHash<QString, StreamInfoScript> answers;
    QList<QPair<QString, QString>> log;
};

Scripts& scripts() {
    static Scripts instance;
    return instance;
}

}  // namespace

void scriptStreamInfo(const QString& action, StreamInfoScript script) {
    std::lock_guard lock(scripts().mutex);
    scripts().answers.insert(action, std::move(script));
}

void scriptStreamInfo(const QString& action, const QByteArray& answer) {
    scriptStreamInfo(action, [answer](const QString&) { return answer; });
}

void resetStreamInfo() {
    std::lock_guard lock(scripts().mutex);
    scripts().answers.clear();
    scripts().log.clear();
}

QList<QPair<QString, QString>> streamInfoRequests() {
    std::lock_guard lock(scripts().mutex);
    return scripts().log;
}

QStringList streamInfoArguments(const QString& action) {
    QStringList arguments;
    for (const auto& [name, argument] : streamInfoRequests()) {
        if (name == action) {
            arguments.append(argument);
        }
    }
    return arguments;
}

}  // namespace tandra::testing_support

// Takes the place of the core's entry in this program; the core's own is still reached for what
// no script answers.
extern "C" char* core_stream_info_request(const char* operation, const char* request) {
    using tandra::testing_support::scripts;
    const QString action = QString::fromUtf8(operation ? operation : "");
    const QString argument = QString::fromUtf8(request ? request : "");
    tandra::testing_support::StreamInfoScript script;
    {
        std::lock_guard lock(scripts().mutex);
        scripts().log.append({action, argument});
        script = scripts().answers.value(action);
    }
    if (!script) {
        using Entry = char*(const char*, const char*);
        static auto* core = reinterpret_cast<Entry*>(dlsym(RTLD_NEXT, "core_stream_info_request"));
        return core ? core(operation, request) : nullptr;
    }
    const QByteArray answer = script(argument);
    // The core's texts are malloc'd blocks that core_free_string frees.
    char* text = static_cast<char*>(std::malloc(answer.size() + 1));
    std::memcpy(text, answer.constData(), answer.size() + 1);
    return text;
}
