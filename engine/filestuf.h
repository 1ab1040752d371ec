// Whole-file reading and writing, the byte-substituted form of the editor's
// own files, a file search and re-creation of a file. Paths are native paths
// with "/" between folders.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "types.h"

namespace ornivel {

// Attribute bits of FindFiles, with the values of the desktop platform the
// stored settings and callers were made for.
constexpr int faArchive = 32;    // every entry that is not a folder
constexpr int faDirectory = 16;
constexpr int faAnyFile = 63;

// Writes all Size bytes to the descriptor, going on after short writes;
// false when the file takes no more (a full disk) or fails.
bool WriteAll(int Fd, const char* Data, std::size_t Size);

// Reads up to Size bytes, going on after short reads, until the end of the
// file or a failure; the number of bytes read.
std::size_t ReadFull(int Fd, char* Data, std::size_t Size);

// The whole file; a file that cannot be opened or read gives an empty string,
// so an empty file and a missing one look alike.
std::string ReadFileToString(const std::string& FileName);

// The whole of a regular file of at most Limit bytes; empty for anything
// else (a device, a pipe, a folder, a larger file), which is refused before
// a byte of it is read and without waiting for a writer.
std::string ReadRegularFile(const std::string& FileName, std::uint64_t Limit);

// Replaces the file with the bytes of S. The bytes go to a new file beside it
// that takes the old one's place only when every byte is written and flushed,
// so a failure leaves an existing file as it was and returns false. The new
// file keeps the old one's permission bits (and owner and group where that is
// allowed); a new file gets the usual mode. Saving to a symbolic link writes
// its target and keeps the link, where the kernel would follow the link: not
// another user's link in a sticky world-writable folder, whether it is the
// file's name or a folder on the way. A file of several hard links is written
// in place, so that all its names keep showing one content; meanwhile a
// flushed copy of the old content waits beside it as "NAME.<digits>.bak",
// which a save killed during the rewrite leaves behind for the user (and a
// failure that cannot put the old content back names in its reason). A file
// without write permission (or without any write bit) is refused. Hidden
// temporary files of this user that killed saves to the same name left
// behind, older than this program, are removed.
bool WriteStringToFile(const std::string& FileName, const std::string& S);

// Why the last failed write of this thread failed: the system's reason ("No
// space left on device", "Permission denied", "Read-only file system") or a
// refusal's own ("file is read-only"). WriteStringToFile sets it when it
// fails; SetLastWriteError sets it (empty: no reason known) and returns false.
const std::string& LastWriteError();
bool SetLastWriteError(std::string Reason);

// Deletes the file when it exists and creates it anew, empty, for writing;
// returns the open file descriptor (the caller closes it), or -1.
int CreateNewFile(const std::string& FileName);

// The program's fixed byte substitution: each byte's bits in reverse order,
// XOR 0xA5. It is its own inverse, so one routine both scrambles and
// unscrambles. The result has the length of S.
std::string ScrambleString(std::string S);

// ReadFileToString, then ScrambleString.
std::string ReadScrambledFile(const std::string& FileName);
// ScrambleString of S, then WriteStringToFile; its result.
bool WriteScrambledFile(const std::string& FileName, const std::string& S);

// The entries matching Mask, a path whose last part may hold the wildcards
// "*" and "?" ("*.*" matches every name), relative to Mask's folder. Names
// beginning with "." are skipped. Folders get " (directory)" appended unless
// Attr is exactly faDirectory; an entry is listed when its attributes share a
// bit with Attr or Attr is faAnyFile. With Recurse the subfolders follow, each
// found name as folder + "/" + name; links to folders are not descended into.
TFiles FindFiles(const std::string& Mask, int Attr, bool Recurse);

}  // namespace ornivel
