#include "service/spawn.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "base/child_signals.h"
#include "base/pipe.h"
#include "base/spawn_file_actions.h"
#include "service/process_descriptor.h"

namespace service {
namespace {

using base::Pipe;

// A null-terminated array of C strings over strings that outlive it.
class CStringArray {
public:
    explicit CStringArray(const std::vector<std::string>& strings) {
        for (const std::string& text : strings)
            pointers_.push_back(const_cast<char*>(text.c_str()));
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

int prepare(base::SpawnFileActions& actions, const ProcessDescription& description,
            const Pipe& input, const Pipe& output, const Pipe& error) {
    if (int failure = actions.failure()) return failure;
    if (!description.working_directory.empty()) {
        if (int failure = actions.change_directory(description.working_directory)) return failure;
    }
    if (int failure = actions.duplicate(input.read.get(), STDIN_FILENO)) return failure;
    if (int failure = actions.duplicate(output.write.get(), STDOUT_FILENO)) return failure;
    if (int failure = actions.duplicate(error.write.get(), STDERR_FILENO)) return failure;
    return actions.close_all_but_standard_streams();
}

}  // namespace

base::Result<ChildProcess> spawn_with_pipes(const ProcessDescription& description) {
    // The shell's ends are close-on-exec: the child gets its ends only as its standard
    // streams, and no later child of the shell inherits any of them.
    auto input = base::make_pipe();
    if (!input) return std::move(input).error();
    auto output = base::make_pipe();
    if (!output) return std::move(output).error();
    auto error = base::make_pipe();
    if (!error) return std::move(error).error();

    base::SpawnFileActions actions;
    if (int failure = prepare(actions, description, *input, *output, *error)) {
        return base::os_error(failure);
    }
    const base::ChildSignals signals;
    if (signals.failure()) return base::os_error(signals.failure());
    const std::vector<std::string> arguments = argument_texts(description);
    const std::vector<std::string> environment = environment_texts(description);
    pid_t pid = 0;
    const int failure =
        ::posix_spawn(&pid, description.program.c_str(), actions.get(), signals.get(),
                      CStringArray(arguments).get(), CStringArray(environment).get());
    if (failure != 0) return base::os_error(failure);
    auto process = open_process_descriptor(pid);
    if (!process) {
        // Not yet reaped, so the id still names our child alone.
        ::kill(pid, SIGKILL);
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        return std::move(process).error();
    }
    return ChildProcess(pid, std::move(process).value(), std::move(input->write),
                        std::move(output->read), std::move(error->read));
}

}  // namespace service
