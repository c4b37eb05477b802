#include "tools/reg/files.h"

#include "tools/reg/arguments.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <ostream>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void cannotWrite(const std::string& path, const std::string& why) {
    fail("Cannot write the file \"" + path + "\": " + why + ".");
}

[[noreturn]] void cannotRead(const std::string& path, const std::string& why) {
    fail("Cannot read the file \"" + path + "\": " + why + ".");
}

std::string reason(int error) {
    std::string text = std::strerror(error);
    if (!text.empty())
        text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // The result of close(2), which is where some file systems report a failed write.
    int close() {
        int r = ::close(fd_);
        fd_ = -1;
        return r;
    }

private:
    int fd_;
};

// 0 when every byte was written, otherwise the error.
int writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

// The file a chain of symbolic links ends at, which need not exist yet (a link may point at the
// name an export is to make); the path itself when it is no link.
std::filesystem::path followLinks(const std::string& path) {
    std::filesystem::path at = path;
    for (int hops = 0;; ++hops) {
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return at;
        if (hops == 40)
            cannotWrite(path, reason(ELOOP));
        std::error_code error;
        std::filesystem::path next = std::filesystem::read_symlink(at, error);
        if (error)
            cannotWrite(path, error.message());
        at = next.is_absolute() ? next : at.parent_path() / next;
    }
}

// Writes the file where it is: a stream, or a file whose owner a replacement could not keep.
void writeInPlace(const std::string& shown, const std::filesystem::path& file, int flags,
                  std::string_view bytes) {
    Descriptor fd(::open(file.c_str(), O_WRONLY | O_CLOEXEC | flags));
    if (fd.get() < 0)
        cannotWrite(shown, reason(errno));
    if (int error = writeAll(fd.get(), bytes))
        cannotWrite(shown, reason(error));
    if (fd.close() != 0)
        cannotWrite(shown, reason(errno));
}

// Replaces the regular file (or makes it) through a file beside it renamed over it. False, with
// nothing changed, when the old file's owner cannot be given to the new one.
bool replaceWhole(const std::string& shown, const std::filesystem::path& file,
                  const struct stat* old, std::string_view bytes) {
    const std::string temporary = file.string() + ".part";
    ::unlink(temporary.c_str()); // what an interrupted export left
    Descriptor fd(
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (fd.get() < 0)
        cannotWrite(shown, reason(errno));
    auto failed = [&](int error) {
        ::unlink(temporary.c_str());
        cannotWrite(shown, reason(error));
    };
    if (old) {
        struct stat made {};
        if (::fstat(fd.get(), &made) != 0)
            failed(errno);
        if ((made.st_uid != old->st_uid || made.st_gid != old->st_gid) &&
            ::fchown(fd.get(), old->st_uid, old->st_gid) != 0) {
            ::unlink(temporary.c_str());
            return false;
        }
        // After the owner: a change of owner clears the set-id bits.
        if (::fchmod(fd.get(), old->st_mode & 07777) != 0)
            failed(errno);
    }
    if (int error = writeAll(fd.get(), bytes))
        failed(error);
    // On the disk before the rename, so that a crash leaves the old file or the whole new one.
    if (::fsync(fd.get()) != 0 || fd.close() != 0)
        failed(errno);
    if (::rename(temporary.c_str(), file.c_str()) != 0)
        failed(errno);
    return true;
}

std::string kindOf(mode_t mode) {
    if (S_ISDIR(mode))
        return "it is a directory";
    if (S_ISBLK(mode))
        return "it is a block device";
    if (S_ISSOCK(mode))
        return "it is a socket";
    return "it is no file an export can write";
}

} // namespace

void writeExportFile(const std::string& path, const std::string& bytes,
                     std::ostream& standardOutput) {
    if (path == "-") {
        standardOutput << bytes << std::flush;
        if (!standardOutput)
            fail("Cannot write to standard output.");
        return;
    }
    const std::filesystem::path file = followLinks(path);
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) {
        if (errno != ENOENT)
            cannotWrite(path, reason(errno));
        replaceWhole(path, file, nullptr, bytes);
    } else if (S_ISREG(st.st_mode)) {
        if (!replaceWhole(path, file, &st, bytes))
            writeInPlace(path, file, O_TRUNC, bytes);
    } else if (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode)) {
        writeInPlace(path, file, 0, bytes);
    } else {
        cannotWrite(path, kindOf(st.st_mode));
    }
}

std::string readImportFile(const std::string& path, std::size_t limit) {
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        cannotRead(path, reason(errno));
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        cannotRead(path, reason(errno));
    if (S_ISDIR(st.st_mode))
        cannotRead(path, "it is a directory");
    const std::string tooLarge =
        "it is larger than " + std::to_string(limit) + " bytes, which no export is";
    if (S_ISREG(st.st_mode) && static_cast<std::size_t>(st.st_size) > limit)
        cannotRead(path, tooLarge);
    std::string bytes;
    char buffer[65536];
    while (true) {
        ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            cannotRead(path, reason(errno));
        }
        if (n == 0)
            return bytes;
        if (static_cast<std::size_t>(n) > limit - bytes.size())
            cannotRead(path, tooLarge);
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}
