#include "service/spawn.h"

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "base/child_signals.h"

namespace service {
namespace {

struct Pipe {
    base::UniqueFd read;
    base::UniqueFd write;
};

// Both ends close-on-exec: the child gets its ends only as its standard streams, and no
// later child of the shell inherits any of them.
base::Result<Pipe> make_pipe() {
    std::array<int, 2> ends{};
    if (::pipe2(ends.data(), O_CLOEXEC) != 0) return base::os_error(errno);
    return Pipe{base::UniqueFd(ends[0]), base::UniqueFd(ends[1])};
}

class FileActions {
public:
    FileActions() { ::posix_spawn_file_actions_init(&actions_); }
    ~FileActions() { ::posix_spawn_file_actions_destroy(&actions_); }
    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;

    // Each call returns 0 or an error number, as posix_spawn does.
    int change_directory(const std::filesystem::path& directory) {
        return ::posix_spawn_file_actions_addchdir_np(&actions_, directory.c_str());
    }
    int duplicate(int fd, int target) {
        return ::posix_spawn_file_actions_adddup2(&actions_, fd, target);
    }
    int close_from(int lowest) {
        return ::posix_spawn_file_actions_addclosefrom_np(&actions_, lowest);
    }
    const posix_spawn_file_actions_t* get() const { return &actions_; }

private:
    posix_spawn_file_actions_t actions_;
};

// A null-terminated array of C strings over strings that outlive it.
class CStringArray {
public:
    explicit CStringArray(const std::vector<std::string>& strings) {
        for (const std::string& text : strings) pointers_.push_back(const_cast<char*>(text.c_str()));
        pointers_.push_back(nullptr);
    }
    char* const* get() const { return pointers_.data(); }

private:
    std::vector<char*> pointers_;
};

std::vector<std::string> argument_texts(const ProcessDescription& description) {
    std::vector<std::string> texts{description.program.native()};
    texts.insert(texts.end(), description.arguments.begin(), description.arguments.end());
    return texts;
}

std::vector<std::string> environment_texts(const ProcessDescription& description) {
    std::vector<std::string> texts;
    for (const auto& [name, value] : description.environment) texts.push_back(name + "=" + value);
    return texts;
}

int prepare(FileActions& actions, const ProcessDescription& description, const Pipe& input,
            const Pipe& output, const Pipe& error) {
    if (!description.working_directory.empty()) {
        if (int failure = actions.change_directory(description.working_directory)) return failure;
    }
    if (int failure = actions.duplicate(input.read.get(), STDIN_FILENO)) return failure;
    if (int failure = actions.duplicate(output.write.get(), STDOUT_FILENO)) return failure;
    if (int failure = actions.duplicate(error.write.get(), STDERR_FILENO)) return failure;
    // Whatever started the shell may have left descriptors open without close-on-exec;
    // they are not the service's to hold.
    return actions.close_from(STDERR_FILENO + 1);
}

}  // namespace

base::Result<ChildProcess> spawn_with_pipes(const ProcessDescription& description) {
    auto input = make_pipe();
    if (!input) return std::move(input).error();
    auto output = make_pipe();
    if (!output) return std::move(output).error();
    auto error = make_pipe();
    if (!error) return std::move(error).error();

    FileActions actions;
    if (int failure = prepare(actions, description, *input, *output, *error)) {
        return base::os_error(failure);
    }
    const std::vector<std::string> arguments = argument_texts(description);
    const std::vector<std::string> environment = environment_texts(description);
    pid_t pid = 0;
    const int failure =
        ::posix_spawn(&pid, description.program.c_str(), actions.get(), base::ChildSignals().get(),
                      CStringArray(arguments).get(), CStringArray(environment).get());
    if (failure != 0) return base::os_error(failure);
    return ChildProcess(pid, std::move(input->write), std::move(output->read),
                        std::move(error->read));
}

}  // namespace service
