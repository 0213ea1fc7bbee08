#pragma once
// The texts by which devices are recognised across capture back ends: container ids, friendly
// names with the system's numbering, whole-word name matches, and the vendor, product and serial
// segments of a device path. "White space" is Unicode White_Space throughout.

#include <optional>
#include <string>
#include <string_view>

namespace tandra {

// The id text for comparing: trimmed, stripped of every '{' and '}' at either end (repeatedly),
// ASCII letters lowered. White space inside the braces stays.
std::string normalized_id(std::string_view text);

// Whether two id texts (container ids) name the same thing: each trimmed, stripped of its leading
// '{' and trailing '}' and ASCII-lowered, then equal byte for byte. False when either is absent
// or the first is blank, so an unknown container never matches another unknown one.
bool normalize_id_text(std::optional<std::string_view> a, std::optional<std::string_view> b);

// Whether two id texts agree once each is trimmed, stripped of its leading '{' and trailing '}'
// and ASCII-lowered. Unlike normalize_id_text, two blank texts agree.
bool id_texts_equal(std::string_view a, std::string_view b);

// The name without the numbering the system adds to tell equal devices apart: trimmed, a leading
// "<digits>- " dropped, then the same right after the first "(":
// "Microphone (2- USB Camera)" gives "Microphone (USB Camera)"; "2-Mic" stays as it is.
std::string normalize_device_name(std::string_view name);

// Whether `needle` stands in `haystack` as a whole word (no letter or digit touches it on either
// side), both taken through normalize_device_name and full lower-casing. A needle with fewer than
// four letters and digits matches nothing, so "Cam" cannot pair a camera with every "Camera".
bool name_contains_word(std::string_view haystack, std::string_view needle);

// "VVVV:PPPP" in upper case from the "vid_"/"pid_" fields of a USB path, else from the
// "ven_"/"dev_" fields of a PCI path; only the first occurrence of each tag is tried.
std::optional<std::string> usb_or_pci_id(std::string_view path);

// The instance segment of a USB device path when it can serve as the device's serial: not empty and
// without "&", which marks an instance the system made up rather than one the device reports.
// Gives back the same view. A view without data counts as absent.
std::optional<std::string_view> serial_segment(std::string_view segment);

}  // namespace tandra
