#include "output/sink/start/address_kind.h"

namespace tandra::output {

AddressKind address_kind(std::string_view address) {
    for (std::string_view push : {"rtmp:", "rtmps:", "srt:"}) {
        if (address.starts_with(push)) {
            return AddressKind::Push;
        }
    }
    return AddressKind::Plain;
}

}  // namespace tandra::output
