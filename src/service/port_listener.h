#pragma once

#include <sys/types.h>

#include <cstdint>
#include <set>
#include <string_view>
#include <vector>

#include "base/unique_fd.h"

namespace service {

// Whether the connections the windows make to 127.0.0.1:`port` can reach no process but
// `pid`: there is a socket listening there, and every socket that would take such a
// connection (bound to the IPv4 loopback address or to a wildcard address) is one of the
// process's own. Another user's program that took the port while the service was away
// fails this.
bool port_held_only_by(pid_t pid, std::uint16_t port);

// Copies of the sockets of the process behind `process_fd` (its process descriptor) that
// take connections to 127.0.0.1:`port`. While a copy is open the port stays bound after the
// process has ended, so no other program can take it and nothing sent to it can reach one:
// connections wait unanswered until the copies are closed. Empty when the system does not
// let us copy them.
std::vector<base::UniqueFd> hold_listening_sockets(int process_fd, std::uint16_t port);

// The inodes of the listening sockets in a socket table of the kernel (the text of
// /proc/net/tcp or /proc/net/tcp6) that would take a connection to 127.0.0.1:`port`.
std::set<unsigned long> loopback_listener_inodes(std::string_view table, std::uint16_t port);

}  // namespace service
