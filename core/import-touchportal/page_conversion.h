#pragma once
// A Touch Portal page turned into proposed automations against a snapshot of the open
// collection, one a button, with the notes on what did not come over; and the edit that adds
// the proposals a user chose.

#include <string>
#include <vector>

#include "base/error.h"
#include "import-touchportal/button_report.h"
#include "import-touchportal/page_scans.h"
#include "import-touchportal/touch_portal_page.h"
#include "json/value.h"
#include "model/edit/transactions/edit_transaction.h"
#include "model/state/model_state.h"

namespace tandra::touchportal {

struct PageImport {
    std::string page;
    std::vector<ButtonProposal> proposals;  // in button order
    std::vector<ImportNote> notes;          // by button, in button order
    std::vector<std::string> empty;         // buttons that gave no proposal
};

// Only reads the model.
PageImport convert_touch_portal_page(const TouchPortalPage& page, const ModelState& model);

// The distinct messages of the "unmapped" notes, first seen first.
std::vector<std::string> unmapped_messages(const PageImport& import);

// {"empty","notes","page","proposals","unmapped"}.
Result<json::Value> page_import_to_json(const PageImport& import);

// The user's choices: an array of {"index","explicit"}; anything else in it is skipped.
std::vector<ChosenProposal> read_choices(const json::Value& choices);

// One transaction labelled "Import from Touch Portal (<page>)"; nothing when no choice is
// usable.
std::optional<Transaction> chosen_rules_transaction(const PageImport& import,
                                                    const std::vector<ChosenProposal>& chosen);

}  // namespace tandra::touchportal
