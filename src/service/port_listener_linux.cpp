#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <system_error>

#include "service/port_listener.h"

namespace service {
namespace {

// The kernel prints addresses as the hexadecimal words of the address in memory order, so
// on a little-endian machine 127.0.0.1 reads 0100007F.
constexpr std::array<std::string_view, 5> addresses_reaching_loopback = {
    "0100007F",                          // 127.0.0.1
    "00000000",                          // 0.0.0.0
    "00000000000000000000000000000000",  // ::, which takes IPv4 too unless it is IPv6-only
    "0000000000000000FFFF00000100007F",  // ::ffff:127.0.0.1
    "0000000000000000FFFF000000000000",  // ::ffff:0.0.0.0
};
constexpr std::string_view listening_state = "0A";

bool reaches_loopback(std::string_view address) {
    for (std::string_view each : addresses_reaching_loopback) {
        if (address == each) return true;
    }
    return false;
}

std::string read_whole(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The process's open descriptors that are sockets, with their inodes: their links read
// "socket:[inode]".
std::map<int, unsigned long> sockets_of(pid_t pid) {
    std::map<int, unsigned long> sockets;
    std::error_code error;
    const std::filesystem::path folder = "/proc/" + std::to_string(pid) + "/fd";
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        std::error_code link_error;
        const std::string target = std::filesystem::read_symlink(entry.path(), link_error);
        unsigned long inode = 0;
        char close = 0;
        if (!link_error && std::sscanf(target.c_str(), "socket:[%lu%c", &inode, &close) == 2 &&
            close == ']') {
            sockets.emplace(std::stoi(entry.path().filename().string()), inode);
        }
    }
    return sockets;
}

std::set<unsigned long> loopback_listeners(std::uint16_t port) {
    std::set<unsigned long> listeners = loopback_listener_inodes(read_whole("/proc/net/tcp"), port);
    listeners.merge(loopback_listener_inodes(read_whole("/proc/net/tcp6"), port));
    return listeners;
}

// The process a process descriptor refers to, from its "Pid:" line in our fdinfo; 0 when it
// cannot be read, -1 once the process has been reaped.
pid_t pid_behind(int process_fd) {
    std::istringstream info(read_whole("/proc/self/fdinfo/" + std::to_string(process_fd)));
    std::string line;
    while (std::getline(info, line)) {
        if (line.starts_with("Pid:")) return static_cast<pid_t>(std::stol(line.substr(4)));
    }
    return 0;
}

}  // namespace

std::set<unsigned long> loopback_listener_inodes(std::string_view table, std::uint16_t port) {
    std::set<unsigned long> inodes;
    std::istringstream lines{std::string(table)};
    std::string line;
    std::getline(lines, line);  // the heading
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout;
        unsigned long inode = 0;
        if (!(fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >>
              timeout >> inode)) {
            continue;
        }
        const auto colon = local.find(':');
        if (colon == std::string::npos || state != listening_state) continue;
        unsigned long local_port = 0;
        std::istringstream(local.substr(colon + 1)) >> std::hex >> local_port;
        if (local_port == port && reaches_loopback(std::string_view(local).substr(0, colon))) {
            inodes.insert(inode);
        }
    }
    return inodes;
}

bool port_held_only_by(pid_t pid, std::uint16_t port) {
    const std::set<unsigned long> listeners = loopback_listeners(port);
    if (listeners.empty()) return false;
    std::set<unsigned long> own;
    for (const auto& [fd, inode] : sockets_of(pid)) own.insert(inode);
    for (const unsigned long inode : listeners) {
        if (!own.contains(inode)) return false;
    }
    return true;
}

// pidfd_getfd (Linux 5.6) copies a descriptor of a process we may trace, our child; the copy
// is closed on exec.
std::vector<base::UniqueFd> hold_listening_sockets(int process_fd, std::uint16_t port) {
    std::vector<base::UniqueFd> held;
    const pid_t pid = pid_behind(process_fd);
    if (pid <= 0) return held;
    const std::set<unsigned long> listeners = loopback_listeners(port);
    for (const auto& [fd, inode] : sockets_of(pid)) {
        if (!listeners.contains(inode)) continue;
        const long copy = ::syscall(SYS_pidfd_getfd, process_fd, fd, 0);
        if (copy >= 0) held.emplace_back(static_cast<int>(copy));
    }
    return held;
}

}  // namespace service
