/*
 * Judges a path by its file type before opening it, then reads a bounded prefix into the caller's
 * string. Apart from a missing path, a step that fails fills `why` and gives Refused. Kind only
 * words the file type for those messages.
 */
#include "services/analytics/ProfileFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {
const char* Kind(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "something other than a plain file";
}
}  // namespace

ProfileFile::Result ProfileFile::Read(const std::string& path, size_t limit, std::string& text, std::string& why) {
  text.clear();
  why.clear();
  struct stat st{};
  // lstat looks at the path itself, so ENOENT here means that nothing bears the name; a link whose
  // target is gone gets past this and is refused by the stat below.
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return Result::Missing;
    why = std::string("cannot be read (") + std::strerror(errno) + ")";
    return Result::Refused;
  }
  const bool link = S_ISLNK(st.st_mode);
  if (link && ::stat(path.c_str(), &st) != 0) {
    why = errno == ENOENT ? "a link to nothing" : std::string("cannot be read (") + std::strerror(errno) + ")";
    return Result::Refused;
  }
  if (!S_ISREG(st.st_mode)) {
    why = std::string(link ? "a link to " : "") + Kind(st.st_mode) + ", not read";
    return Result::Refused;
  }
  // Not blocking, and checked again once open: the path may have changed in between.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    why = std::string("cannot be read (") + std::strerror(errno) + ")";
    return Result::Refused;
  }
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    why = std::string(Kind(st.st_mode)) + ", not read";
    ::close(fd);
    return Result::Refused;
  }
  text.resize(limit);
  size_t got = 0;
  // One read may return fewer bytes than asked for, so the loop runs to the limit or the end of
  // the file.
  while (got < limit) {
    const ssize_t n = ::read(fd, text.data() + got, limit - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = std::string("cannot be read (") + std::strerror(errno) + ")";
      ::close(fd);
      text.clear();
      return Result::Refused;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  // Cuts the unused tail: with a limit of 65537, a 10-byte file leaves 10 characters.
  text.resize(got);
  return Result::Read;
}
