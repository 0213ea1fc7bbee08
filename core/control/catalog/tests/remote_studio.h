#pragma once
// A real core for the action tests: a model thread on a collection built in the test (no
// folder), the controller attached to it and a stand-in host. Every answer is checked against
// its method's result schema, and the commits the actions made are read back by their labels.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "control/catalog/executor.h"
#include "control/catalog/result_schemas.h"
#include "control/catalog/tests/catalog_test_support.h"
#include "control/controller/session/controller.h"
#include "control/testing/fake_host.h"
#include "control/testing/schema_check.h"
#include "json/write.h"
#include "model/collection/model_handle.h"

namespace tandra::control::catalog_tests {

// "answer <compact JSON>" or "<code> <message>".
inline std::string outcome_text(const ActionResult& result) {
    if (result) {
        return json::to_compact_text(*result);
    }
    return std::to_string(result.error().code) + " " + result.error().message;
}

// Each "{name}" of the text replaced by the id's text.
inline std::string with_ids(std::string text, const std::map<std::string, Uuid>& ids) {
    for (const auto& [name, id] : ids) {
        const std::string key = "{" + name + "}";
        for (size_t at = text.find(key); at != std::string::npos; at = text.find(key)) {
            text.replace(at, key.size(), uuid_text(id));
        }
    }
    return text;
}

// The arguments of each call of the operation the host saw, oldest first, as compact JSON.
inline std::vector<std::string> host_calls(const testing::FakeHost& host,
                                           std::string_view operation) {
    std::vector<std::string> seen;
    for (const testing::FakeCall& call : host.calls()) {
        if (call.operation == operation) {
            seen.push_back(json::to_compact_text(json::Value(call.arguments)));
        }
    }
    return seen;
}

class RemoteStudio {
  public:
    explicit RemoteStudio(ModelState state)
        : model_(spawn_model(std::move(state), std::nullopt)), commits_(subscribe_events(*model_)) {
        attach_model(controller_->core(), model_client(*model_), subscribe_events(*model_));
        context.controller = controller_->shared_core();
    }
    ~RemoteStudio() { detach_model(controller_->core()); }
    RemoteStudio(const RemoteStudio&) = delete;
    RemoteStudio& operator=(const RemoteStudio&) = delete;

    // Runs the request as the client "Deck"; an answer must match the method's result schema.
    ActionResult call(std::string_view method, std::string_view params) {
        ActionResult result = execute_action(context, caller, method, parse(params));
        if (result) {
            const std::optional<json::Value> schema = result_schema_of(method);
            EXPECT_TRUE(schema) << method;
            if (schema) {
                EXPECT_EQ(testing::schema_violation(*schema, *result), std::nullopt)
                    << method << " " << json::to_compact_text(*result);
            }
        }
        return result;
    }

    // The labels of the edits committed since the last look, oldest first.
    std::vector<std::string> committed_labels() {
        std::vector<std::string> labels;
        for (auto notice = commits_.try_recv(); notice; notice = commits_.try_recv()) {
            if (const auto* events = std::get_if<CoreEvents>(&*notice)) {
                for (const ChangeEvent& event : events->events) {
                    if (const auto* committed = std::get_if<CommittedEvent>(&event)) {
                        labels.push_back(committed->label);
                    }
                }
            }
        }
        return labels;
    }

    std::shared_ptr<const ModelState> now() const { return model_snapshot(*model_); }

    // The label of the step an undo would take back; none when there is none.
    std::optional<std::string> undo_label() { return undo_redo_labels(*model_).undo; }
    TransactionResult undo() { return undo_and_wait(*model_); }

    std::shared_ptr<testing::FakeHost> host = std::make_shared<testing::FakeHost>();
    ActionContext context{.host = host, .controller = nullptr};
    CallerRecord caller{.label = "api:Deck"};

  private:
    std::unique_ptr<Controller> controller_ = start_controller(host, nullptr);
    std::unique_ptr<ModelHandle> model_;
    EventSubscription commits_;
};

}  // namespace tandra::control::catalog_tests
