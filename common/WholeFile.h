#pragma once

#include <string>
#include <string_view>

namespace kav {

// Writes `bytes` to the file at `path` whole or not at all: into a new
// temporary file in the same folder, each step checked (write, sync, close),
// then renamed over `path`. On any failure the file at `path` is as it was,
// the temporary file is gone, and the result is the errno of the step that
// failed; 0 when written.
//
// A symbolic link is followed: the file it names is replaced and the link
// stays. A replaced file keeps its permissions (and its owner, where the
// system allows). An existing file that may not be written is not replaced
// (EACCES), as writing it in place would have failed too. What cannot be
// replaced by a rename - a device, a pipe, a terminal, anything under /dev
// or /proc (the program's own descriptors among them) - is written in
// place, each step checked all the same.
int writeWholeFile(const std::string& path, std::string_view bytes);

// Writes all of `bytes` to the descriptor `fd`, through short writes and
// interruptions; 0, or the errno of the write that failed.
int writeAll(int fd, std::string_view bytes);

} // namespace kav
