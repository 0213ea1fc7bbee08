#include "ffi/chat/chat_control_slot.h"

#include <mutex>
#include <set>
#include <utility>

#include "automation/stream_info/stream_info_watchers.h"
#include "chat/chat_services.h"
#include "chat/control/clients/platform_clients.h"
#include "chat/control/clients/test_hook_roads.h"
#include "chat/control/links/control_links.h"
#include "chat/orbisk/orbisk_connection.h"
#include "chat/orbisk/orbisk_emote_catalog.h"
#include "secrets/credential_slots.h"
#include "services/account/account_service.h"

namespace tandra {
namespace {

struct ControlSlot {
    std::mutex lock;
    std::shared_ptr<chat::ChatControl> control;
    std::set<const void*> cores;
};

ControlSlot& control_slot() {
    static ControlSlot* const slot = new ControlSlot;  // chat entries may run until the end
    return *slot;
}

// The process's chat bus, never destroyed, handed out without owning it.
std::shared_ptr<chat::ChatBus> process_bus() {
    return std::shared_ptr<chat::ChatBus>(std::shared_ptr<void>(),
                                          &chat::process_chat_services().bus);
}

// The signed-in service account with a token good for five more minutes (refreshed first when
// needed); none before the account is opened, while signed out or when a refresh fails. A test
// with the hooks on may give a session of its own.
std::optional<chat::ServiceSession> fresh_service_session() {
    if (std::optional<chat::ServiceSession> test_session = chat::test_service_session()) {
        return test_session;
    }
    std::shared_ptr<AccountService> account = opened_account_service();
    if (!account) {
        return std::nullopt;
    }
    auto session = account->session().ensure_fresh_session(300);
    if (!session) {
        return std::nullopt;
    }
    return chat::ServiceSession{session->access_token, session->username};
}

std::shared_ptr<chat::ChatControl> make_control() {
    chat::ChatControlSetup setup;
    setup.bus = process_bus();
    setup.slots = &credential_slots();
    setup.clients = chat::platform_clients(chat::orbisk_connector(chat::test_service_road()));
    setup.service_session = fresh_service_session;
    // The simulated chat shows emotes of the service's index as far as it is loaded.
    setup.sample_emote_names = [](size_t count) {
        return chat::orbisk_emote_catalog().sample_index_codes(count);
    };
    return std::make_shared<chat::ChatControl>(std::move(setup));
}

std::shared_ptr<chat::ChatControl> closed_control() {
    static const std::shared_ptr<chat::ChatControl> closed = [] {
        auto control = make_control();
        control->close();
        return control;
    }();
    return closed;
}

// The attached control, none while no core is open.
std::shared_ptr<chat::ChatControl> attached_control() {
    ControlSlot& slot = control_slot();
    std::lock_guard guard(slot.lock);
    return slot.control;
}

}  // namespace

void attach_chat_control(const void* core) {
    // The stream-info automation, the emote picker and the raids reach whichever control is
    // attached when they ask.
    static std::once_flag linked;
    std::call_once(linked, [] {
        chat::ControlLinks links;
        links.control = attached_control;
        links.emotes = &chat::process_chat_services().emotes;
        links.catalog = &chat::orbisk_emote_catalog();
        chat::install_control_links(links);
    });
    ControlSlot& slot = control_slot();
    std::lock_guard guard(slot.lock);
    if (!slot.control) {
        slot.control = make_control();
    }
    slot.cores.insert(core);
}

void detach_chat_control(const void* core) {
    ControlSlot& slot = control_slot();
    std::shared_ptr<chat::ChatControl> last;
    {
        std::lock_guard guard(slot.lock);
        if (slot.cores.erase(core) == 0 || !slot.cores.empty()) {
            return;
        }
        last = std::move(slot.control);
    }
    last->close();
    // The process's chat threads end with the last chats; a core opened later starts them again.
    chat::stop_chat_service_threads();
    (void)stop_stream_info_threads();
}

std::shared_ptr<chat::ChatControl> current_chat_control() {
    {
        ControlSlot& slot = control_slot();
        std::lock_guard guard(slot.lock);
        if (slot.control) {
            return slot.control;
        }
    }
    return closed_control();
}

}  // namespace tandra
