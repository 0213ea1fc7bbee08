#include "output/sink/start/address_kind.h"

#include "output/errors/output_error.h"

namespace tandra::output {

AddressKind address_kind(std::string_view address) {
    for (std::string_view push : {"rtmp:", "rtmps:", "srt:"}) {
        if (address.starts_with(push)) {
            return AddressKind::Push;
        }
    }
    return AddressKind::Plain;
}

std::string redact_destination(std::string_view address) {
    return stream_destination_label(address);
}

}  // namespace tandra::output
