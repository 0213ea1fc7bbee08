#pragma once
// The process's one update service, made by the first good `core_update_setup` and never
// emptied; remote control reaches the same service through it.

#include <memory>
#include <string_view>

#include "json/value.h"
#include "update/update_service.h"

namespace tandra {

// None before the first good setup.
std::shared_ptr<update::UpdateService> update_service_slot();

// A setup request answered: the status answer, or {"error"} for a bad request.
json::Value set_up_updates(std::string_view request);
// One command answered as the C entry answers it.
json::Value run_update_command(std::string_view command, std::string_view argument);

}  // namespace tandra
