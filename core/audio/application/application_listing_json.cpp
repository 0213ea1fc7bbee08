#include "audio/application/application_listing_json.h"

#include "audio/application/identity_json.h"

namespace tandra::audio {

json::Value listed_application_to_json(const ListedApplication& line) {
    json::Object object;
    object.emplace("executable_name", line.executable_name);
    object.emplace("game", line.game);
    object.emplace("has_audio", line.has_audio);
    object.emplace("icon", line.icon);
    object.emplace("identity", application_identity_to_json(line.identity));
    object.emplace("producing_audio", line.producing_audio);
    object.emplace("running", line.running);
    object.emplace("windowed", line.windowed);
    return object;
}

json::Value application_listing_answer(const std::expected<ApplicationListing, Error>& listing) {
    json::Array applications;
    json::Array background;
    json::Value error = nullptr;
    if (listing) {
        for (const ListedApplication& line : listing->applications) {
            applications.push_back(listed_application_to_json(line));
        }
        for (const ListedApplication& line : listing->background) {
            background.push_back(listed_application_to_json(line));
        }
    } else {
        error = listing.error().message;
    }
    json::Object answer;
    answer.emplace("applications", std::move(applications));
    answer.emplace("background", std::move(background));
    answer.emplace("error", std::move(error));
    return answer;
}

json::Value installed_index_answer(const InstalledIndex& index) {
    json::Array installed;
    json::Array suggested;
    for (const ListedApplication& entry : index.installed) {
        installed.push_back(listed_application_to_json(entry));
    }
    for (const ListedApplication& entry : index.suggested) {
        suggested.push_back(listed_application_to_json(entry));
    }
    json::Object answer;
    answer.emplace("installed", std::move(installed));
    answer.emplace("suggested", std::move(suggested));
    return answer;
}

}  // namespace tandra::audio
