#pragma once

#include <sys/types.h>

#include <cstdint>
#include <set>
#include <string_view>

namespace service {

// Whether the connections the windows make to 127.0.0.1:`port` can reach no process but
// `pid`: there is a socket listening there, and every socket that would take such a
// connection (bound to the IPv4 loopback address or to a wildcard address) is one of the
// process's own. Another user's program that took the port while the service was away
// fails this.
bool port_held_only_by(pid_t pid, std::uint16_t port);

// The inodes of the listening sockets in a socket table of the kernel (the text of
// /proc/net/tcp or /proc/net/tcp6) that would take a connection to 127.0.0.1:`port`.
std::set<unsigned long> loopback_listener_inodes(std::string_view table, std::uint16_t port);

}  // namespace service
