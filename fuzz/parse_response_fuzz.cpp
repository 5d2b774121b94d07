// libFuzzer target: the promotion descriptor parser must never crash, hang or leak on any
// input, and what it accepts must be self-consistent.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "promo/descriptor_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto desc = promo::parse_descriptor(text);
    if (desc && desc->AppsCount != static_cast<int>(desc->Items.size())) std::abort();
    return 0;
}
