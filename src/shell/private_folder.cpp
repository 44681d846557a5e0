/*
 * Makes or adopts a locked folder only this user can enter, and removes it with its contents when
 * its owning object ends. make creates the folder by path with mkdtemp, and take adopts an
 * existing one by name; both then reopen it through the parent's descriptor with open_private,
 * which checks the folder and takes its flock. remove empties the folder through its own
 * descriptor, and unlinks the name from the parent only while that name still leads to the same
 * directory.
 */
#include "shell/private_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <utility>

#include "shell/folder_entries.h"

namespace shell {
namespace {

// mkdtemp replaces exactly six trailing X characters, so every name ends in six random letters or
// digits.
constexpr std::size_t random_letters = 6;

bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

base::Result<base::UniqueFd> duplicate(int fd) {
    // take only borrows `parent`; the copy gives the folder a descriptor of its own to keep.
    base::UniqueFd copy(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
    if (!copy.valid()) return base::os_error(errno);
    return copy;
}

// `name` in `parent` as the private folder it must be: a directory reached without following
// a link, this user's, mode 0700, its lock held by nobody else.
base::Result<base::UniqueFd> open_private(int parent, const std::string& name) {
    base::UniqueFd fd(
        ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.valid()) return base::os_error(errno);
    struct stat facts = {};
    if (::fstat(fd.get(), &facts) != 0) return base::os_error(errno);
    // Masking with 07777 also counts the setuid, setgid and sticky bits, so only a plain 0700
    // passes.
    if (facts.st_uid != ::geteuid() || (facts.st_mode & 07777) != 0700) {
        return base::Error("the folder for the unfinished file is not private");
    }
    // With LOCK_NB the call fails at once, with EWOULDBLOCK, when another open description holds
    // the lock.
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) return base::os_error(errno);
    return fd;
}

}  // namespace

bool is_private_folder_name(std::string_view name) {
    if (!name.starts_with(private_folder_prefix)) return false;
    const std::string_view letters = name.substr(private_folder_prefix.size());
    if (letters.size() != random_letters) return false;
    for (const char letter : letters) {
        if (!std::isalnum(static_cast<unsigned char>(letter))) return false;
    }
    return true;
}

PrivateFolder::PrivateFolder(base::UniqueFd parent, base::UniqueFd fd, std::string name)
    : parent_(std::move(parent)), fd_(std::move(fd)), name_(std::move(name)) {}

base::Result<PrivateFolder> PrivateFolder::make(const std::string& parent_path) {
    base::UniqueFd parent(::open(parent_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!parent.valid()) return base::os_error(errno);
    std::string pattern =
        parent_path + "/" + std::string(private_folder_prefix) + std::string(random_letters, 'X');
    if (!::mkdtemp(pattern.data())) return base::os_error(errno);
    // The last prefix-plus-six characters of the path, which is the folder's name within the
    // parent.
    std::string name =
        pattern.substr(pattern.size() - private_folder_prefix.size() - random_letters);
    auto fd = open_private(parent.get(), name);
    if (!fd) {
        // rmdir takes an empty directory only and follows no link.
        ::rmdir(pattern.c_str());
        return std::move(fd).error();
    }
    return PrivateFolder(std::move(parent), std::move(fd).value(), std::move(name));
}

base::Result<PrivateFolder> PrivateFolder::take(int parent, const std::string& name) {
    auto own_parent = duplicate(parent);
    if (!own_parent) return std::move(own_parent).error();
    auto fd = open_private(parent, name);
    if (!fd) return std::move(fd).error();
    return PrivateFolder(std::move(own_parent).value(), std::move(fd).value(), name);
}

PrivateFolder& PrivateFolder::operator=(PrivateFolder&& other) noexcept {
    remove();
    parent_ = std::move(other.parent_);
    fd_ = std::move(other.fd_);
    name_ = std::move(other.name_);
    return *this;
}

PrivateFolder::~PrivateFolder() {
    remove();
}

// The engine writes files only; an empty folder goes too. The folder's name is removed only
// while it still leads to this folder.
void PrivateFolder::remove() {
    if (!fd_.valid()) return;
    for (const std::string& name : folder_entries(fd_.get())) {
        // A directory fails a plain unlinkat with EISDIR and is retried as a directory, which
        // removes it only if it is empty.
        if (::unlinkat(fd_.get(), name.c_str(), 0) != 0 && errno == EISDIR) {
            ::unlinkat(fd_.get(), name.c_str(), AT_REMOVEDIR);
        }
    }
    struct stat ours = {};
    struct stat named = {};
    // Comparing device and inode keeps a name that was replaced after make or take from being
    // removed.
    if (::fstat(fd_.get(), &ours) == 0 &&
        ::fstatat(parent_.get(), name_.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        same_file(ours, named)) {
        ::unlinkat(parent_.get(), name_.c_str(), AT_REMOVEDIR);
    }
    // After the reset, a later remove does nothing, such as the destructor's after a
    // move-assignment.
    fd_.reset();
    parent_.reset();
}

}  // namespace shell
