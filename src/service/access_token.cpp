#include "service/access_token.h"

#include <cstdint>

#include "base/random_bytes.h"
#include "service/contract.h"

namespace service {

base::Result<std::string> new_access_token() {
    auto bytes = base::random_bytes(access_token_bytes);
    if (!bytes) return std::move(bytes).error();
    constexpr char digits[] = "0123456789abcdef";
    std::string token;
    token.reserve(2 * bytes->size());
    for (const std::uint8_t byte : *bytes) {
        token.push_back(digits[byte >> 4]);
        token.push_back(digits[byte & 0x0f]);
    }
    return token;
}

}  // namespace service
