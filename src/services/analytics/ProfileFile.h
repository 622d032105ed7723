#pragma once
#include <cstddef>
#include <string>

// A file that an installer or the player leaves in the profile folder for the game to
// read once at start-up (the deferred link, the attribution response). Only a plain file
// is read, or a link to one: a folder, a named pipe, a device, a socket or a link that
// leads nowhere is named as such, never opened, so nothing can make start-up wait.
class ProfileFile {
 public:
  ProfileFile() = delete;
  enum class Result { Missing, Read, Refused };

  // Missing: there is no such file (nothing to say). Read: `text` holds its first
  // `limit` bytes at most. Refused: `why` says what the path is instead, or why it
  // could not be read.
  static Result Read(const std::string& path, size_t limit, std::string& text, std::string& why);
};
