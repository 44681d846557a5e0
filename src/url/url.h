#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace url {

// A URL record of the WHATWG URL Standard, as the basic URL parser produces it.
// The getters return what the Standard's URL API (the JavaScript URL class) returns.
class Url {
public:
    std::string href() const;      // the URL serializer's output
    std::string protocol() const;  // scheme followed by ":"
    std::string username() const;
    std::string password() const;
    std::string host() const;      // serialized host, then ":" and the port when there is one
    std::string hostname() const;  // serialized host
    std::string port() const;      // decimal port, or "" when the URL has none
    std::string pathname() const;
    std::string search() const;  // "?" and the query, or "" when the query is null or empty
    std::string hash() const;    // "#" and the fragment, or "" when it is null or empty

    const std::string& scheme() const;                 // lower case, without ":"
    bool has_host() const;                             // the host is not null
    std::optional<std::uint16_t> port_number() const;  // null once the default is dropped

    // Implementation details are the parser's: the record's fields live here.
    struct Record;
    explicit Url(std::shared_ptr<const Record> record);

private:
    friend base::Result<Url> parse(std::string_view input, const Url* base);

    std::shared_ptr<const Record> record_;
};

// The basic URL parser of the Standard, without state override, with an optional base.
base::Result<Url> parse(std::string_view input, const Url* base = nullptr);

// The ASCII serialization of the URL's origin: "null" for an opaque origin.
std::string origin_of(const Url& url);

// "file://" followed by "/" and each component of an absolute path, percent-encoded.
// Empty when the path is not absolute.
std::optional<std::string> file_url_from_path(std::string_view absolute_path);

}  // namespace url
