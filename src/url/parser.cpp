#include "url/parser.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

#include "url/code_points.h"
#include "url/path.h"
#include "url/percent_encoding.h"
#include "url/scheme.h"

namespace url {

namespace {

constexpr char32_t end_of_input = 0xFFFFFFFF;

// Steps 1-3 of the basic URL parser: no leading or trailing C0 control or space, and no
// ASCII tab or newline anywhere.
std::u32string clean_input(std::string_view input) {
    std::u32string code_points = decode_utf8(input);
    auto first = std::find_if_not(code_points.begin(), code_points.end(), is_c0_control_or_space);
    auto last = std::find_if_not(code_points.rbegin(), std::make_reverse_iterator(first),
                                 is_c0_control_or_space)
                    .base();
    std::u32string cleaned;
    cleaned.reserve(static_cast<std::size_t>(last - first));
    std::copy_if(first, last, std::back_inserter(cleaned),
                 [](char32_t c) { return !is_ascii_tab_or_newline(c); });
    return cleaned;
}

// The state machine of the basic URL parser. Each state method runs one step for the
// code point c at the pointer and says whether parsing goes on.
class BasicUrlParser {
public:
    BasicUrlParser(std::u32string input, const Url::Record* base)
        : input_(std::move(input)), base_(base) {}

    std::optional<Url::Record> run() {
        // 9. Run the state machine until a run leaves the pointer at the end of the input.
        for (;; ++pointer_) {
            if (run_state() == Step::failure) return std::nullopt;
            if (pointer_ >= static_cast<std::ptrdiff_t>(input_.size())) break;
        }
        return std::move(url_);
    }

private:
    enum class State {
        scheme_start,
        scheme,
        no_scheme,
        special_relative_or_authority,
        path_or_authority,
        relative,
        relative_slash,
        special_authority_slashes,
        special_authority_ignore_slashes,
        authority,
        host,
        port,
        file,
        file_slash,
        file_host,
        path_start,
        path,
        opaque_path,
        query,
        fragment,
    };
    enum class Step { next, failure };

    Step run_state() {
        switch (state_) {
            case State::scheme_start: return scheme_start_state();
            case State::scheme: return scheme_state();
            case State::no_scheme: return no_scheme_state();
            case State::special_relative_or_authority: return special_relative_or_authority_state();
            case State::path_or_authority: return path_or_authority_state();
            case State::relative: return relative_state();
            case State::relative_slash: return relative_slash_state();
            case State::special_authority_slashes: return special_authority_slashes_state();
            case State::special_authority_ignore_slashes:
                return special_authority_ignore_slashes_state();
            case State::authority: return authority_state();
            case State::host: return host_state();
            case State::port: return port_state();
            case State::file: return file_state();
            case State::file_slash: return file_slash_state();
            case State::file_host: return file_host_state();
            case State::path_start: return path_start_state();
            case State::path: return path_state();
            case State::opaque_path: return opaque_path_state();
            case State::query: return query_state();
            case State::fragment: return fragment_state();
        }
        return Step::failure;
    }

    // --- The pointer and what it sees.

    char32_t c() const {
        return pointer_ < static_cast<std::ptrdiff_t>(input_.size())
                   ? input_[static_cast<std::size_t>(pointer_)]
                   : end_of_input;
    }
    std::u32string_view from_pointer() const {
        return std::u32string_view(input_).substr(static_cast<std::size_t>(pointer_));
    }
    bool remaining_starts_with(char32_t next) const {
        auto following = static_cast<std::size_t>(pointer_ + 1);
        return following < input_.size() && input_[following] == next;
    }
    bool is_special() const { return is_special_scheme(url_.scheme); }
    // The code points that end an authority, a host or a port.
    bool at_end_of_authority() const {
        char32_t current = c();
        return current == end_of_input || current == U'/' || current == U'?' || current == U'#' ||
               (is_special() && current == U'\\');
    }
    // A slash, or a backslash in a special URL: both end a path segment there.
    bool at_path_separator() const { return c() == U'/' || (is_special() && c() == U'\\'); }

    // --- Copying parts of the base.

    void copy_base_authority() {
        url_.username = base_->username;
        url_.password = base_->password;
        url_.host = base_->host;
        url_.port = base_->port;
    }
    void start_query() {
        url_.query = std::string();
        state_ = State::query;
    }
    void start_fragment() {
        url_.fragment = std::string();
        state_ = State::fragment;
    }

    // --- The states.

    Step scheme_start_state() {
        // 1. A scheme starts with a letter...
        if (is_ascii_alpha(c())) {
            buffer_.push_back(ascii_lowercase(c()));
            state_ = State::scheme;
        } else {
            // 2. ...otherwise the input has no scheme.
            state_ = State::no_scheme;
            --pointer_;
        }
        return Step::next;
    }

    Step scheme_state() {
        // 1.
        if (is_ascii_alphanumeric(c()) || c() == U'+' || c() == U'-' || c() == U'.') {
            buffer_.push_back(ascii_lowercase(c()));
            return Step::next;
        }
        // 3. Not a scheme after all: start over without one.
        if (c() != U':') {
            buffer_.clear();
            state_ = State::no_scheme;
            pointer_ = -1;
            return Step::next;
        }
        // 2.2-2.4.
        url_.scheme = to_ascii_string(buffer_);
        buffer_.clear();
        if (url_.scheme == "file") {
            // 2.5.
            state_ = State::file;
        } else if (is_special() && base_ && base_->scheme == url_.scheme) {
            // 2.6.
            state_ = State::special_relative_or_authority;
        } else if (is_special()) {
            // 2.7.
            state_ = State::special_authority_slashes;
        } else if (remaining_starts_with(U'/')) {
            // 2.8.
            state_ = State::path_or_authority;
            ++pointer_;
        } else {
            // 2.9.
            url_.opaque_path = std::string();
            state_ = State::opaque_path;
        }
        return Step::next;
    }

    Step no_scheme_state() {
        // 1. A relative reference needs a base that can be one.
        if (!base_ || (base_->has_opaque_path() && c() != U'#')) return Step::failure;
        if (base_->has_opaque_path()) {
            // 2. Only a fragment can follow an opaque path.
            url_.scheme = base_->scheme;
            url_.opaque_path = base_->opaque_path;
            url_.query = base_->query;
            start_fragment();
        } else if (base_->scheme != "file") {
            // 3.
            state_ = State::relative;
            --pointer_;
        } else {
            // 4.
            state_ = State::file;
            --pointer_;
        }
        return Step::next;
    }

    Step special_relative_or_authority_state() {
        if (c() == U'/' && remaining_starts_with(U'/')) {
            // 1.
            state_ = State::special_authority_ignore_slashes;
            ++pointer_;
        } else {
            // 2.
            state_ = State::relative;
            --pointer_;
        }
        return Step::next;
    }

    Step path_or_authority_state() {
        if (c() == U'/') {
            // 1.
            state_ = State::authority;
        } else {
            // 2.
            state_ = State::path;
            --pointer_;
        }
        return Step::next;
    }

    Step relative_state() {
        // 2.
        url_.scheme = base_->scheme;
        // 3-4.
        if (at_path_separator()) {
            state_ = State::relative_slash;
            return Step::next;
        }
        // 5.1. Everything of the base but its fragment.
        copy_base_authority();
        url_.path = base_->path;
        url_.query = base_->query;
        if (c() == U'?') {
            // 5.2.
            start_query();
        } else if (c() == U'#') {
            // 5.3.
            start_fragment();
        } else if (c() != end_of_input) {
            // 5.4. A relative path replaces the base's last segment.
            url_.query.reset();
            shorten_path(url_);
            state_ = State::path;
            --pointer_;
        }
        return Step::next;
    }

    Step relative_slash_state() {
        if (at_path_separator() && is_special()) {
            // 1.
            state_ = State::special_authority_ignore_slashes;
        } else if (c() == U'/') {
            // 2.
            state_ = State::authority;
        } else {
            // 3. An absolute path on the base's authority.
            copy_base_authority();
            state_ = State::path;
            --pointer_;
        }
        return Step::next;
    }

    Step special_authority_slashes_state() {
        if (c() == U'/' && remaining_starts_with(U'/')) {
            // 1.
            ++pointer_;
        } else {
            // 2.
            --pointer_;
        }
        state_ = State::special_authority_ignore_slashes;
        return Step::next;
    }

    Step special_authority_ignore_slashes_state() {
        // 1. Any number of slashes and backslashes may come before the authority.
        if (c() != U'/' && c() != U'\\') {
            state_ = State::authority;
            --pointer_;
        }
        return Step::next;
    }

    Step authority_state() {
        if (c() == U'@') {
            // 1. What came so far is user information; a later "@" makes it part of it.
            if (at_sign_seen_) buffer_.insert(0, U"%40");
            at_sign_seen_ = true;
            for (char32_t code_point : buffer_) append_user_information(code_point);
            buffer_.clear();
        } else if (at_end_of_authority()) {
            // 2. No user information without a host; the host is read again from its start.
            if (at_sign_seen_ && buffer_.empty()) return Step::failure;
            pointer_ -= static_cast<std::ptrdiff_t>(buffer_.size()) + 1;
            buffer_.clear();
            state_ = State::host;
        } else {
            // 3.
            buffer_.push_back(c());
        }
        return Step::next;
    }

    // Step 1.4 of the authority state: the first ":" separates user name and password.
    void append_user_information(char32_t code_point) {
        if (code_point == U':' && !password_token_seen_) {
            password_token_seen_ = true;
            return;
        }
        std::string& target = password_token_seen_ ? url_.password : url_.username;
        append_utf8_percent_encoded(target, code_point, userinfo_encode_set);
    }

    Step host_state() {
        if (c() == U':' && !inside_brackets_) {
            // 2. The host ends at a port.
            if (buffer_.empty()) return Step::failure;
            if (!set_host_from_buffer()) return Step::failure;
            state_ = State::port;
        } else if (at_end_of_authority()) {
            // 3. The host ends at the path, query or fragment.
            --pointer_;
            if (is_special() && buffer_.empty()) return Step::failure;
            if (!set_host_from_buffer()) return Step::failure;
            state_ = State::path_start;
        } else {
            // 4. Colons inside brackets belong to an IPv6 address.
            if (c() == U'[') inside_brackets_ = true;
            if (c() == U']') inside_brackets_ = false;
            buffer_.push_back(c());
        }
        return Step::next;
    }

    bool set_host_from_buffer() {
        auto host = parse_host(buffer_, !is_special());
        if (!host) return false;
        url_.host = std::move(*host);
        buffer_.clear();
        return true;
    }

    Step port_state() {
        // 1.
        if (is_ascii_digit(c())) {
            buffer_.push_back(c());
            return Step::next;
        }
        // 3. Anything else than digits is no port.
        if (!at_end_of_authority()) return Step::failure;
        // 2.1. A port is a 16-bit number; the scheme's default port is no port.
        if (!buffer_.empty()) {
            auto port = port_from_buffer();
            if (!port) return Step::failure;
            url_.port = *port == default_port(url_.scheme) ? std::nullopt : port;
            buffer_.clear();
        }
        // 2.3.
        state_ = State::path_start;
        --pointer_;
        return Step::next;
    }

    std::optional<std::uint16_t> port_from_buffer() const {
        std::uint32_t port = 0;
        for (char32_t digit : buffer_) {
            port = port * 10 + (digit - U'0');
            if (port > 0xFFFF) return std::nullopt;
        }
        return static_cast<std::uint16_t>(port);
    }

    Step file_state() {
        // 1-2.
        url_.scheme = "file";
        url_.host = EmptyHost{};
        if (c() == U'/' || c() == U'\\') {
            // 3.
            state_ = State::file_slash;
        } else if (base_ && base_->scheme == "file") {
            // 4. Relative to a file base.
            url_.host = base_->host;
            url_.path = base_->path;
            url_.query = base_->query;
            if (c() == U'?') {
                start_query();
            } else if (c() == U'#') {
                start_fragment();
            } else if (c() != end_of_input) {
                // 4.4. A drive letter starts a path of its own.
                url_.query.reset();
                if (!starts_with_windows_drive_letter(from_pointer())) {
                    shorten_path(url_);
                } else {
                    url_.path.clear();
                }
                state_ = State::path;
                --pointer_;
            }
        } else {
            // 5.
            state_ = State::path;
            --pointer_;
        }
        return Step::next;
    }

    Step file_slash_state() {
        if (c() == U'/' || c() == U'\\') {
            // 1.
            state_ = State::file_host;
            return Step::next;
        }
        // 2.1. An absolute path keeps the base's host, and its drive letter unless it names one.
        if (base_ && base_->scheme == "file") {
            url_.host = base_->host;
            if (!starts_with_windows_drive_letter(from_pointer()) && !base_->path.empty() &&
                is_normalized_windows_drive_letter(base_->path[0])) {
                url_.path.push_back(base_->path[0]);
            }
        }
        // 2.2.
        state_ = State::path;
        --pointer_;
        return Step::next;
    }

    Step file_host_state() {
        if (c() != end_of_input && c() != U'/' && c() != U'\\' && c() != U'?' && c() != U'#') {
            // 2.
            buffer_.push_back(c());
            return Step::next;
        }
        // 1.
        --pointer_;
        if (is_windows_drive_letter(buffer_)) {
            // 1.1. file://c:/ names a drive, not a host; the buffer becomes the first segment.
            state_ = State::path;
        } else if (buffer_.empty()) {
            // 1.2.
            url_.host = EmptyHost{};
            state_ = State::path_start;
        } else {
            // 1.3. localhost is the same as no host.
            auto host = parse_host(buffer_, !is_special());
            if (!host) return Step::failure;
            auto* domain = std::get_if<Domain>(&*host);
            url_.host =
                domain && domain->name == "localhost" ? Host(EmptyHost{}) : std::move(*host);
            buffer_.clear();
            state_ = State::path_start;
        }
        return Step::next;
    }

    Step path_start_state() {
        if (is_special()) {
            // 1.
            state_ = State::path;
            if (c() != U'/' && c() != U'\\') --pointer_;
        } else if (c() == U'?') {
            // 2.
            start_query();
        } else if (c() == U'#') {
            // 3.
            start_fragment();
        } else if (c() != end_of_input) {
            // 4.
            state_ = State::path;
            if (c() != U'/') --pointer_;
        }
        return Step::next;
    }

    Step path_state() {
        // 2. Inside a segment.
        if (c() != end_of_input && !at_path_separator() && c() != U'?' && c() != U'#') {
            std::string encoded;
            append_utf8_percent_encoded(encoded, c(), path_encode_set);
            buffer_.append(encoded.begin(), encoded.end());
            return Step::next;
        }
        // 1. The end of a segment.
        end_path_segment();
        if (c() == U'?') start_query();
        if (c() == U'#') start_fragment();
        return Step::next;
    }

    // Steps 1.2-1.5 of the path state: ".." goes up, "." stays, anything else is appended.
    void end_path_segment() {
        if (is_double_dot_segment(buffer_)) {
            shorten_path(url_);
            if (!at_path_separator()) url_.path.emplace_back();
        } else if (is_single_dot_segment(buffer_)) {
            if (!at_path_separator()) url_.path.emplace_back();
        } else {
            // A drive letter written c| becomes c: as a file URL's first segment.
            if (url_.scheme == "file" && url_.path.empty() && is_windows_drive_letter(buffer_)) {
                buffer_[1] = U':';
            }
            url_.path.push_back(to_ascii_string(buffer_));
        }
        buffer_.clear();
    }

    Step opaque_path_state() {
        std::string& path = *url_.opaque_path;
        if (c() == U'?') {
            // 1.
            start_query();
        } else if (c() == U'#') {
            // 2.
            start_fragment();
        } else if (c() == U' ') {
            // 3. A space before a query or fragment is encoded, so that it survives trimming.
            bool before_query_or_fragment =
                remaining_starts_with(U'?') || remaining_starts_with(U'#');
            path += before_query_or_fragment ? "%20" : " ";
        } else if (c() != end_of_input) {
            // 4.
            append_utf8_percent_encoded(path, c(), c0_control_encode_set);
        }
        return Step::next;
    }

    Step query_state() {
        // 2-3. With UTF-8 as the only encoding, each code point can be encoded as it comes
        // instead of gathering the whole query first.
        if (c() == U'#') {
            start_fragment();
        } else if (c() != end_of_input) {
            append_utf8_percent_encoded(*url_.query, c(),
                                        is_special() ? special_query_encode_set : query_encode_set);
        }
        return Step::next;
    }

    Step fragment_state() {
        // 1.
        if (c() != end_of_input)
            append_utf8_percent_encoded(*url_.fragment, c(), fragment_encode_set);
        return Step::next;
    }

    std::u32string input_;
    const Url::Record* base_;
    Url::Record url_;
    State state_ = State::scheme_start;
    std::ptrdiff_t pointer_ = 0;
    std::u32string buffer_;
    bool at_sign_seen_ = false;
    bool inside_brackets_ = false;
    bool password_token_seen_ = false;
};

}  // namespace

std::optional<Url::Record> basic_url_parse(std::string_view input, const Url::Record* base) {
    return BasicUrlParser(clean_input(input), base).run();
}

}  // namespace url
