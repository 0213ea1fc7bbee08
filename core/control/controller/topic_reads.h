#pragma once
// Several topics read at once under a time limit, so that a connection never waits longer than
// the limit on a busy studio. The reading runs on a helper thread, "tandra-control-state"; a
// connection has at most one: a call that finds its previous helper still reading waits for it
// within its own limit and, when it does not end in time, answers every topic missing.

#include <chrono>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/channel.h"
#include "control/controller/publication.h"
#include "json/value.h"

namespace tandra::control {

// The current value of a topic; none for a name that is no topic.
using TopicValueReader = std::function<std::optional<json::Value>(std::string_view)>;

struct TopicSnapshots {
    // Every topic that answered in time with a value.
    json::Object values;
    // The names that did not answer in time, in request order.
    std::vector<std::string> missing;
};

// One per connection.
class TopicReads {
public:
    explicit TopicReads(TopicValueReader reader);
    // Lets a helper that still reads go on alone; it ends by itself.
    ~TopicReads();
    TopicReads(const TopicReads&) = delete;
    TopicReads& operator=(const TopicReads&) = delete;

    // When topics are missing, one line on `log`: "control API: a, b didn't answer within 5 s
    // (Studio is busy reading them); answered the rest".
    TopicSnapshots snapshot_topics(std::span<const std::string> names,
                                   std::chrono::milliseconds limit, std::ostream& log);

private:
    std::shared_ptr<const TopicValueReader> reader_;
    // Disconnected once the previous helper has ended: it holds the only sender.
    std::optional<Receiver<Wake>> previous_;
};

}  // namespace tandra::control
