#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>

namespace larkspan::platform {

// A path as this operating system spells it: a "\" written by DOS (in a
// DataPath typed on DOS, say) separates directories as "/" does here.
std::string HostPath(std::string_view dosPath);

// The whole content of the file. Missing file: 53; others through the errno table.
std::string ReadWholeFile(const std::string& path);

// Replaces the file's content so that it is never seen half written: the bytes
// go to a temporary file beside it, which is flushed to the disk and renamed
// over the old one. On any failure the old file is as it was and the
// temporary file is gone; the failure is a RunTimeError.
void ReplaceFile(const std::string& path, std::string_view bytes, mode_t mode);

// True when the file can be opened for reading.
bool FileReadable(const std::string& path);

} // namespace larkspan::platform
