#include "service/port_listener.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "base/unique_fd.h"
#include "test_support.h"

namespace {

// Port 8080 is 1F90; the kernel prints IPv4 addresses as the word in memory order.
constexpr const char* tcp_table =
    "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  "
    "timeout inode\n"
    "   0: 0100007F:1F90 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1000 0 101 1\n"
    "   1: 00000000:1F90 00000000:0000 0A 00000000:00000000 00:00000000 00000000 65534 0 102 1\n"
    "   2: 0100007F:1F90 0100007F:C350 01 00000000:00000000 00:00000000 00000000  1000 0 103 1\n"
    "   3: 0200007F:1F90 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1000 0 104 1\n"
    "   4: 0100007F:1F91 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1000 0 105 1\n"
    "   5: 0100007F:1F90 0100007F:C351 06 00000000:00000000 00:00000000 00000000     0 0 0 3\n";

constexpr const char* tcp6_table =
    "  sl  local_address                         remote_address                        st "
    "tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n"
    "   0: 00000000000000000000000000000000:1F90 00000000000000000000000000000000:0000 0A "
    "00000000:00000000 00:00000000 00000000 1000 0 201 1\n"
    "   1: 00000000000000000000000001000000:1F90 00000000000000000000000000000000:0000 0A "
    "00000000:00000000 00:00000000 00000000 1000 0 202 1\n"
    "   2: 0000000000000000FFFF00000100007F:1F90 00000000000000000000000000000000:0000 0A "
    "00000000:00000000 00:00000000 00000000 1000 0 203 1\n";

TEST(LoopbackListenerInodes, AreTheListeningSocketsThatAConnectionTo127001WouldReach) {
    // Loopback and wildcard listeners count; a connection, another loopback address, another
    // port and IPv6's own loopback do not.
    EXPECT_EQ(service::loopback_listener_inodes(tcp_table, 8080),
              (std::set<unsigned long>{101, 102}));
    EXPECT_EQ(service::loopback_listener_inodes(tcp_table, 8081), (std::set<unsigned long>{105}));
    EXPECT_EQ(service::loopback_listener_inodes(tcp6_table, 8080),
              (std::set<unsigned long>{201, 203}));
    EXPECT_TRUE(service::loopback_listener_inodes(tcp_table, 80).empty());
    EXPECT_TRUE(service::loopback_listener_inodes("", 8080).empty());
}

// A socket of this process listening on an ephemeral loopback port.
struct Listener {
    Listener() : socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        EXPECT_EQ(::bind(socket.get(), reinterpret_cast<sockaddr*>(&address), length), 0);
        EXPECT_EQ(::listen(socket.get(), 1), 0);
        EXPECT_EQ(::getsockname(socket.get(), reinterpret_cast<sockaddr*>(&address), &length), 0);
        port = ntohs(address.sin_port);
    }
    base::UniqueFd socket;
    std::uint16_t port = 0;
};

TEST(PortHeldOnlyBy, IsTrueOnlyForTheProcessThatListens) {
    Listener listener;
    service::ChildProcess other = service_test::start_fixture("silent.sh");

    EXPECT_TRUE(service::port_held_only_by(::getpid(), listener.port));
    EXPECT_FALSE(service::port_held_only_by(other.pid(), listener.port));

    const std::uint16_t port = listener.port;
    listener.socket.reset();
    EXPECT_FALSE(service::port_held_only_by(::getpid(), port)) << "nobody listens any more";
}

// Whether another socket could listen on 127.0.0.1:`port` now.
bool port_is_free(std::uint16_t port) {
    base::UniqueFd other(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return ::bind(other.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
}

TEST(HoldListeningSockets, KeepTheEndedProcesssPortUntilTheyAreClosed) {
    for (const bool hold : {false, true}) {
        Listener listener;
        const std::uint16_t port = listener.port;
        // Only the child keeps the listening socket.
        const pid_t child = ::fork();
        if (child == 0) {
            ::pause();
            ::_exit(0);
        }
        ASSERT_GT(child, 0);
        listener.socket.reset();
        base::UniqueFd process(static_cast<int>(::syscall(SYS_pidfd_open, child, 0)));
        ASSERT_GE(process.get(), 0) << "pidfd_open";

        std::vector<base::UniqueFd> held;
        if (hold) held = service::hold_listening_sockets(process.get(), port);
        EXPECT_EQ(held.size(), hold ? 1u : 0u);
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);

        EXPECT_EQ(port_is_free(port), !hold) << (hold ? "held" : "not held");
        held.clear();
        EXPECT_TRUE(port_is_free(port)) << "once the copies are closed";
    }
}

}  // namespace
