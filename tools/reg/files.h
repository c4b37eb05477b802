#pragma once

// The files export writes and import reads, whatever kind of file a path names. A fault ends the
// command as a Failure (arguments.h) that names the file.

#include <cstddef>
#include <iosfwd>
#include <string>

// The largest file import reads. An export of the fullest hive is a few megabytes; a file past
// this is no export, and a stream without end (/dev/zero) is refused once it passes it instead of
// being read until memory runs out.
inline constexpr std::size_t importSizeLimit = std::size_t{1} << 30;

// Writes `bytes` to `path`:
// - "-" is standard output (`standardOutput`);
// - a regular file, or none yet, is replaced whole: the bytes go to a file beside it that is then
//   renamed over it, so a failure leaves the old file. The new file keeps the old one's mode,
//   owner and group; one that did not exist gets 0666 less the umask, as any tool's new file. A
//   file whose owner cannot be kept (it is another user's and we are not root) is written in place
//   instead, so that it stays that user's;
// - a symbolic link is followed, through any number of links, and its target written as above;
// - a FIFO or a character device is written as a stream, in place;
// - anything else (a directory, a block device, a socket) is refused.
void writeExportFile(const std::string& path, const std::string& bytes,
                     std::ostream& standardOutput);

// The whole content of `path`, read as a stream and refused as soon as it passes `limit` bytes
// (a regular file larger than that is refused before reading). A directory is refused as one.
std::string readImportFile(const std::string& path, std::size_t limit = importSizeLimit);
