// The numbered data files beside the configuration: data file N is
// "kzdata<N>.kd2" (a compressed container) when that exists, else
// "kidata<N>.kd2" (plain). Each is staged in the private temporary folder
// before it is read, so that every data file reads the same way.
#pragma once

#include <functional>
#include <string>

#include "errors.h"

namespace ornivel {

// A data file that is missing or cannot be staged or opened; Number is its
// number, counted from 1.
class EDataFileError : public Exception {
 public:
  explicit EDataFileError(int Number)
      : Exception("Could not read data file " + std::to_string(Number)), Number(Number) {}
  int Number;
};

// "kzdata<N>.kd2" or "kidata<N>.kd2" in SourceDir (a folder ending in "/").
std::string CompressedDataFileName(const std::string& SourceDir, int N);
std::string PlainDataFileName(const std::string& SourceDir, int N);
// Data file N exists in one form or the other.
bool DataFileExists(const std::string& SourceDir, int N);
// The largest N for which data files 1 to N all exist.
int CountDataFiles(const std::string& SourceDir);

// The staging file, "kipwell.tmp" in the private temporary folder.
std::string StagingFileName();

// Shows a status line ("Decompressing (N/Count) ...").
using TStatusText = std::function<void(const std::string& Text)>;

// Index is the zero-based number of the data file read last (-1 before the
// first). Increments it and reads data file Index + 1 whole, a compressed one
// inflated, into Bytes; false when that data file is missing or is no file.
// Count only goes into the status text ("Decompressing (N/Count) ..."). A
// data file lying in the temporary folder itself is deleted once read. A
// container that cannot be read raises its error.
bool ReadNextDataFile(const std::string& SourceDir, int& Index, int Count, const TStatusText& Status,
                      std::string& Bytes);
// The same, staging the bytes in the staging file: a read-only handle of
// it, or -1 when the data file is missing or cannot be staged or opened.
int OpenNextDataFile(const std::string& SourceDir, int& Index, int Count,
                     const TStatusText& Status);

}  // namespace ornivel
