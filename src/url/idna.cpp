#include "url/idna.h"

#include <unicode/uidna.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "url/code_points.h"

namespace url {

namespace {

struct IdnaCloser {
    void operator()(UIDNA* idna) const { uidna_close(idna); }
};
using IdnaHandle = std::unique_ptr<UIDNA, IdnaCloser>;

// UTS #46 as the URL Standard sets it up: nontransitional, CheckBidi and CheckJoiners,
// no STD3 rules (the forbidden domain code points are checked afterwards instead).
IdnaHandle open_uts46() {
    UErrorCode status = U_ZERO_ERROR;
    IdnaHandle idna(uidna_openUTS46(
        UIDNA_NONTRANSITIONAL_TO_ASCII | UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ, &status));
    if (U_FAILURE(status)) return nullptr;
    return idna;
}

// ICU always checks hyphens and DNS lengths; the URL Standard asks for neither
// (CheckHyphens and VerifyDnsLength are false), so those errors do not count. An empty
// label is a length error too: x..example is a valid domain here.
constexpr std::uint32_t ignored_errors =
    UIDNA_ERROR_LEADING_HYPHEN | UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4 |
    UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG | UIDNA_ERROR_DOMAIN_NAME_TOO_LONG;

// Unicode ToASCII through ICU.
std::optional<std::string> unicode_to_ascii(std::string_view domain) {
    static const IdnaHandle idna = open_uts46();
    if (!idna) return std::nullopt;
    std::string output(domain.size() * 4 + 16, '\0');
    for (;;) {
        UErrorCode status = U_ZERO_ERROR;
        UIDNAInfo info = UIDNA_INFO_INITIALIZER;
        int32_t length = uidna_nameToASCII_UTF8(
            idna.get(), domain.data(), static_cast<int32_t>(domain.size()), output.data(),
            static_cast<int32_t>(output.size()), &info, &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            output.resize(static_cast<std::size_t>(length));
            continue;
        }
        if (U_FAILURE(status) || (info.errors & ~ignored_errors) != 0) return std::nullopt;
        output.resize(static_cast<std::size_t>(length));
        return output;
    }
}

bool is_ascii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string ascii_lowercased(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = static_cast<char>(ascii_lowercase(static_cast<unsigned char>(c)));
    return result;
}

bool is_forbidden_domain_code_point(char c) {
    auto byte = static_cast<unsigned char>(c);
    return byte <= 0x20 || byte == 0x7F ||
           std::string_view("#%/:<>?@[\\]^|").find(c) != std::string_view::npos;
}

}  // namespace

std::optional<std::string> domain_to_ascii(std::string_view domain) {
    // 4-6. An ASCII domain is only lower-cased, whatever Unicode ToASCII would say of it:
    // browsers accept xn-- labels that do not decode, and so must we.
    std::string result;
    if (is_ascii(domain)) {
        result = ascii_lowercased(domain);
    } else {
        auto converted = unicode_to_ascii(domain);
        if (!converted) return std::nullopt;
        result = std::move(*converted);
    }
    // 7-8.
    if (result.empty()) return std::nullopt;
    if (std::any_of(result.begin(), result.end(), is_forbidden_domain_code_point))
        return std::nullopt;
    return result;
}

}  // namespace url
