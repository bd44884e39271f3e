#pragma once

// A file written whole or not at all.

#include <string>
#include <string_view>

namespace kav::calc {

// Writes `text` to `path`: into a new file in the same folder, flushed,
// synced and closed, then renamed over `path`. On any failure the file at
// `path` is as it was, the new file is removed, and `error` says why. The
// file gets the permissions a newly created one would (0666 less the umask).
bool writeWholeFile(const std::string& path, std::string_view text, std::string& error);

} // namespace kav::calc
