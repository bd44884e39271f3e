#pragma once

// A file written whole or not at all, and every byte of a text to a file
// descriptor.

#include <string>
#include <string_view>

namespace kav::calc {

// Writes `text` to `path`: into a new file in the same folder, flushed,
// synced and closed, then renamed over `path`. On any failure the file at
// `path` is as it was, the new file is removed, and `error` says why. The
// file gets the permissions a newly created one would (0666 less the umask).
bool writeWholeFile(const std::string& path, std::string_view text, std::string& error);

// Writes every byte of `text` to `fd`, again after an interruption or a
// short write. 0, or the errno of the write that failed.
int writeAll(int fd, std::string_view text);

} // namespace kav::calc
