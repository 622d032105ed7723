#pragma once
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

// Mounts a file system of `bytes` (tmpfs) on `dir`, seen by this process alone: in a mount
// namespace of its own, which root may make, else also in a user namespace of its own,
// which anyone may where the kernel allows it. For a forked child of a test, which must be
// single-threaded for the second way; the mount ends with it. Empty, or why it could not.
inline std::string MountSmallDisk(const std::string& dir, size_t bytes) {
  auto failed = [](const char* what) { return std::string(what) + ": " + std::strerror(errno); };
  if (unshare(CLONE_NEWNS) != 0) {
    const std::string map = "0 " + std::to_string(getuid()) + " 1";
    const std::string groups = "0 " + std::to_string(getgid()) + " 1";
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return failed("no mount namespace of its own");
    auto write = [](const char* file, const std::string& text) {
      const int fd = open(file, O_WRONLY);
      const bool ok = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
      if (fd >= 0) close(fd);
      return ok;
    };
    if (!write("/proc/self/setgroups", "deny") || !write("/proc/self/uid_map", map) ||
        !write("/proc/self/gid_map", groups))
      return failed("no user mapping");
  }
  if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return failed("mounts stay shared");
  const std::string size = "size=" + std::to_string(bytes);
  if (mount("tmpfs", dir.c_str(), "tmpfs", 0, size.c_str()) != 0) return failed("no tmpfs");
  return {};
}
