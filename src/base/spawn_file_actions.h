#pragma once

#include <spawn.h>

#include <filesystem>

namespace base {

// posix_spawn file actions, carried out in the order they are added.
class SpawnFileActions {
public:
    SpawnFileActions();
    ~SpawnFileActions();
    SpawnFileActions(const SpawnFileActions&) = delete;
    SpawnFileActions& operator=(const SpawnFileActions&) = delete;

    // 0 once the actions could be made, else the error number; each action added returns 0
    // or an error number too, as posix_spawn does.
    int failure() const { return failure_; }
    int change_directory(const std::filesystem::path& directory);
    int duplicate(int fd, int target);
    // Every child of the shell starts with its standard streams and nothing else, whatever
    // WebKit, GLib or whoever started the shell left open without close-on-exec. Added last,
    // after the duplicates onto the standard streams.
    int close_all_but_standard_streams();

    const posix_spawn_file_actions_t* get() const { return &actions_; }

private:
    posix_spawn_file_actions_t actions_;
    int failure_;
};

}  // namespace base
