#include "url/url.h"

#include <utility>

#include "url/parser.h"
#include "url/record.h"
#include "url/serializer.h"

namespace url {

// The getters are those of the URL class of the WHATWG URL Standard.

Url::Url(std::shared_ptr<const Record> record) : record_(std::move(record)) {}

std::string Url::href() const {
    return serialize_url(*record_);
}

std::string Url::protocol() const {
    return record_->scheme + ":";
}

std::string Url::username() const {
    return record_->username;
}

std::string Url::password() const {
    return record_->password;
}

std::string Url::host() const {
    if (!record_->host) return {};
    if (!record_->port) return serialize_host(*record_->host);
    return serialize_host(*record_->host) + ":" + std::to_string(*record_->port);
}

std::string Url::hostname() const {
    return record_->host ? serialize_host(*record_->host) : std::string();
}

std::string Url::port() const {
    return record_->port ? std::to_string(*record_->port) : std::string();
}

std::string Url::pathname() const {
    return serialize_path(*record_);
}

std::string Url::search() const {
    if (!record_->query || record_->query->empty()) return {};
    return "?" + *record_->query;
}

std::string Url::hash() const {
    if (!record_->fragment || record_->fragment->empty()) return {};
    return "#" + *record_->fragment;
}

const std::string& Url::scheme() const {
    return record_->scheme;
}

bool Url::has_host() const {
    return record_->host.has_value();
}

std::optional<std::uint16_t> Url::port_number() const {
    return record_->port;
}

base::Result<Url> parse(std::string_view input, const Url* base) {
    auto record = basic_url_parse(input, base ? base->record_.get() : nullptr);
    if (!record) return base::Error("invalid URL");
    return Url(std::make_shared<const Url::Record>(std::move(*record)));
}

}  // namespace url
