#include "audio/application_audio.h"

#include <chrono>
#include <limits>

namespace tandra::audio {

namespace {

void run_application_audio_thread(Receiver<std::vector<ApplicationInputOrder>> orders) {
    std::vector<ApplicationInputOrder> wanted;
    for (;;) {
        auto list = orders.recv_timeout(std::chrono::milliseconds(100));
        if (list) {
            wanted = std::move(*list);
        } else if (list.error() == RecvError::Disconnected) {
            return;
        }
    }
}

}  // namespace

std::expected<std::unique_ptr<ApplicationAudio>, Error> ApplicationAudio::start(
    const ApplicationStarter& start_thread) {
    std::unique_ptr<ApplicationAudio> component(new ApplicationAudio());
    auto [sender, receiver] =
        make_channel<std::vector<ApplicationInputOrder>>(std::numeric_limits<std::size_t>::max());
    component->orders_ = std::move(sender);
    auto body = [receiver = std::make_shared<decltype(receiver)>(std::move(receiver))]() mutable {
        run_application_audio_thread(std::move(*receiver));
    };
    component->thread_ = TRY(start_thread("tandra-application-audio", std::move(body)));
    return component;
}

ApplicationAudio::~ApplicationAudio() {
    orders_ = Sender<std::vector<ApplicationInputOrder>>();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void ApplicationAudio::set_application_inputs(std::vector<ApplicationInputOrder> orders) {
    {
        std::vector<std::pair<std::string, uint64_t>> wanted;
        wanted.reserve(orders.size());
        for (const ApplicationInputOrder& order : orders) {
            wanted.emplace_back(order.id, order.generation);
        }
        std::lock_guard lock(rings_->mutex);
        set_wanted_inputs(*rings_, wanted);
    }
    (void)orders_.try_send(std::move(orders));  // a capture thread that is gone has no use for it
}

void ApplicationAudio::set_kept_application_levels(std::vector<std::string> ids) {
    std::lock_guard lock(kept_levels_mutex_);
    kept_levels_ = std::move(ids);
}

}  // namespace tandra::audio
