#include "shell/webkitgtk/page_processes_linux.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace shell::webkitgtk {
namespace {

// The kernel keeps 15 bytes of a process name.
constexpr std::string_view web_process_name = "WebKitWebProces";
constexpr std::string_view sandbox_name = "bwrap";
constexpr unsigned long exiting_flag = 0x4;  // PF_EXITING in the kernel's task flags

struct ProcessState {
    pid_t pid = 0;
    std::string name;
    char state = '?';
    pid_t parent = 0;
    unsigned long flags = 0;
};

// /proc/PID/stat: "pid (name) state ppid pgrp session tty_nr tpgid flags …"; the name may
// hold spaces and parentheses, so it ends at the last ')'.
std::optional<ProcessState> read_state(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    const std::string text((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    const auto open = text.find('(');
    const auto close = text.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open)
        return std::nullopt;
    ProcessState process{.pid = pid, .name = text.substr(open + 1, close - open - 1)};
    std::istringstream rest(text.substr(close + 1));
    long ignored = 0;
    rest >> process.state >> process.parent >> ignored >> ignored >> ignored >> ignored >>
        process.flags;
    if (!rest) return std::nullopt;
    return process;
}

std::vector<ProcessState> all_processes() {
    std::vector<ProcessState> processes;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        const bool is_number = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
            return c >= '0' && c <= '9';
        });
        if (!is_number) continue;
        // A process may end between the listing and the read.
        if (auto process = read_state(static_cast<pid_t>(std::stol(name)))) {
            processes.push_back(std::move(*process));
        }
    }
    return processes;
}

bool descends_from(pid_t pid, pid_t ancestor, const std::unordered_map<pid_t, pid_t>& parents) {
    // Bounded by the table's size, should a reused number ever make a loop of it.
    for (std::size_t steps = 0; steps <= parents.size(); ++steps) {
        const auto parent = parents.find(pid);
        if (parent == parents.end() || parent->second <= 0) return false;
        if (parent->second == ancestor) return true;
        pid = parent->second;
    }
    return false;
}

bool on_its_way_out(const ProcessState& process) {
    return process.state == 'Z' || process.state == 'X' || (process.flags & exiting_flag) != 0;
}

bool is_ending(const ProcessState& process, const std::unordered_set<pid_t>& parents_of_some) {
    if (process.name == web_process_name) return on_its_way_out(process);
    if (process.name == sandbox_name) {
        return on_its_way_out(process) || !parents_of_some.contains(process.pid);
    }
    return false;
}

}  // namespace

bool page_process_ending() {
    const std::vector<ProcessState> processes = all_processes();
    std::unordered_map<pid_t, pid_t> parents;
    std::unordered_set<pid_t> parents_of_some;
    for (const ProcessState& process : processes) {
        parents.emplace(process.pid, process.parent);
        parents_of_some.insert(process.parent);
    }
    const pid_t self = getpid();
    return std::any_of(processes.begin(), processes.end(), [&](const ProcessState& process) {
        return is_ending(process, parents_of_some) && descends_from(process.pid, self, parents);
    });
}

}  // namespace shell::webkitgtk
