#include <cstddef>
#include <optional>
#include <utility>

#include "url/code_points.h"
#include "url/ip_address.h"

namespace url {

namespace {

constexpr char32_t end_of_input = 0xFFFFFFFF;

// Reads the IPv6 address text code point by code point, as the IPv6 parser's pointer does.
class Ipv6Reader {
public:
    explicit Ipv6Reader(std::u32string_view input) : input_(input) {}

    char32_t c() const { return pointer_ < input_.size() ? input_[pointer_] : end_of_input; }
    bool remaining_starts_with(char32_t next) const {
        return pointer_ + 1 < input_.size() && input_[pointer_ + 1] == next;
    }
    void advance(std::size_t count = 1) { pointer_ += count; }
    void back(std::size_t count) { pointer_ -= count; }

private:
    std::u32string_view input_;
    std::size_t pointer_ = 0;
};

// Step 6.5 of the IPv6 parser: an IPv4 address in the last two pieces. On success the
// pieces are filled and piece_index points past them.
bool parse_embedded_ipv4(Ipv6Reader& reader, Ipv6Address& address, std::size_t& piece_index) {
    // 6.5.3. The IPv4 part needs two pieces.
    if (piece_index > 6) return false;
    // 6.5.4-5.
    int numbers_seen = 0;
    while (reader.c() != end_of_input) {
        // 6.5.5.2. Parts after the first follow a dot.
        if (numbers_seen > 0) {
            if (reader.c() != U'.' || numbers_seen >= 4) return false;
            reader.advance();
        }
        // 6.5.5.3-4. A decimal number without leading zeros, at most 255.
        if (!is_ascii_digit(reader.c())) return false;
        std::optional<unsigned> ipv4_piece;
        while (is_ascii_digit(reader.c())) {
            unsigned number = reader.c() - U'0';
            if (!ipv4_piece) {
                ipv4_piece = number;
            } else if (*ipv4_piece == 0) {
                return false;
            } else {
                ipv4_piece = *ipv4_piece * 10 + number;
            }
            if (*ipv4_piece > 255) return false;
            reader.advance();
        }
        // 6.5.5.5-7.
        address.pieces[piece_index] =
            static_cast<std::uint16_t>(address.pieces[piece_index] * 0x100 + *ipv4_piece);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) ++piece_index;
    }
    // 6.5.6. Exactly four parts.
    return numbers_seen == 4;
}

// Finds the first longest run of at least two zero pieces, which serializes as "::".
std::optional<std::size_t> compressed_piece_index(const Ipv6Address& address) {
    std::optional<std::size_t> longest_index;
    std::size_t longest_size = 1;
    std::optional<std::size_t> found_index;
    std::size_t found_size = 0;
    for (std::size_t piece_index = 0; piece_index < 8; ++piece_index) {
        if (address.pieces[piece_index] != 0) {
            if (found_size > longest_size) {
                longest_index = found_index;
                longest_size = found_size;
            }
            found_index.reset();
            found_size = 0;
        } else {
            if (!found_index) found_index = piece_index;
            ++found_size;
        }
    }
    if (found_size > longest_size) return found_index;
    return longest_index;
}

}  // namespace

std::optional<Ipv6Address> parse_ipv6(std::u32string_view input) {
    // 1-4.
    Ipv6Address address{};
    std::size_t piece_index = 0;
    std::optional<std::size_t> compress;
    Ipv6Reader reader(input);
    // 5. A leading "::".
    if (reader.c() == U':') {
        if (!reader.remaining_starts_with(U':')) return std::nullopt;
        reader.advance(2);
        compress = ++piece_index;
    }
    // 6.
    while (reader.c() != end_of_input) {
        // 6.1.
        if (piece_index == 8) return std::nullopt;
        // 6.2. A second colon in a row: the compressed run.
        if (reader.c() == U':') {
            if (compress) return std::nullopt;
            reader.advance();
            compress = ++piece_index;
            continue;
        }
        // 6.3-4. Up to four hex digits.
        unsigned value = 0;
        std::size_t length = 0;
        while (length < 4 && is_ascii_hex_digit(reader.c())) {
            value = value * 0x10 + hex_value(reader.c());
            reader.advance();
            ++length;
        }
        // 6.5. A dot: those digits begin an IPv4 address.
        if (reader.c() == U'.') {
            if (length == 0) return std::nullopt;
            reader.back(length);
            if (!parse_embedded_ipv4(reader, address, piece_index)) return std::nullopt;
            break;
        }
        // 6.6. A colon ends the piece, but not the address.
        if (reader.c() == U':') {
            reader.advance();
            if (reader.c() == end_of_input) return std::nullopt;
        } else if (reader.c() != end_of_input) {
            // 6.7.
            return std::nullopt;
        }
        // 6.9-10.
        address.pieces[piece_index] = static_cast<std::uint16_t>(value);
        ++piece_index;
    }
    // 7. Move the pieces after the compressed run to the end.
    if (compress) {
        std::size_t swaps = piece_index - *compress;
        piece_index = 7;
        while (piece_index != 0 && swaps > 0) {
            std::swap(address.pieces[piece_index], address.pieces[*compress + swaps - 1]);
            --piece_index;
            --swaps;
        }
    } else if (piece_index != 8) {
        // 8.
        return std::nullopt;
    }
    return address;
}

std::string serialize_ipv6(const Ipv6Address& address) {
    static constexpr char hex_digits[] = "0123456789abcdef";
    std::string output;
    auto compress = compressed_piece_index(address);
    bool ignore0 = false;
    for (std::size_t piece_index = 0; piece_index < 8; ++piece_index) {
        std::uint16_t piece = address.pieces[piece_index];
        if (ignore0 && piece == 0) continue;
        ignore0 = false;
        if (compress == piece_index) {
            output += piece_index == 0 ? "::" : ":";
            ignore0 = true;
            continue;
        }
        // The shortest lower-case hex form.
        bool leading = true;
        for (int shift = 12; shift >= 0; shift -= 4) {
            unsigned digit = (piece >> shift) & 0xF;
            if (leading && digit == 0 && shift != 0) continue;
            leading = false;
            output.push_back(hex_digits[digit]);
        }
        if (piece_index != 7) output.push_back(':');
    }
    return output;
}

}  // namespace url
