#pragma once

#include <string>
#include <string_view>

#include "base/result.h"
#include "base/unique_fd.h"

namespace shell {

// What every private folder's name starts with; mkdtemp adds six letters or digits.
inline constexpr std::string_view private_folder_prefix = ".corvel-download-";

// Whether `name` is what mkdtemp makes of the private folders' pattern.
bool is_private_folder_name(std::string_view name);

// A folder only this user can enter, inside another folder, held open and locked (flock) for
// as long as this object lives, so that a sweep by another instance of the program leaves it
// alone. What is inside is reached through `fd()`, never by a path another user could change.
// When the object goes, the folder goes with whatever is in it.
class PrivateFolder {
public:
    // Makes the folder with mkdtemp in `parent_path`, and checks that what it then opens
    // under that name, through the parent folder it opened first, is the folder it made: a
    // directory, not a link, owned by this user, mode 0700.
    static base::Result<PrivateFolder> make(const std::string& parent_path);

    // Takes the folder called `name` in `parent`, on the same conditions, unless another
    // program holds its lock.
    static base::Result<PrivateFolder> take(int parent, const std::string& name);

    PrivateFolder(PrivateFolder&&) = default;
    PrivateFolder& operator=(PrivateFolder&& other) noexcept;
    ~PrivateFolder();

    int parent() const { return parent_.get(); }
    int fd() const { return fd_.get(); }
    const std::string& name() const { return name_; }

private:
    PrivateFolder(base::UniqueFd parent, base::UniqueFd fd, std::string name);
    void remove();

    base::UniqueFd parent_;
    base::UniqueFd fd_;
    std::string name_;
};

}  // namespace shell
