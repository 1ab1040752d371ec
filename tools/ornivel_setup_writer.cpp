// ornivel-setup-writer: makes the files the setup tools read, for developers
// and tests (never installed).
//   ornivel-setup-writer pairs OUT NAME=VALUE ...
//   ornivel-setup-writer config OUT NAME=VALUE ...
//   ornivel-setup-writer data FOLDER SIZE plain|container|legacy FILE ...
// A VALUE of "@PATH" is the content of the file PATH.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "errors.h"
#include "filestuf.h"
#include "setup_writer.h"

namespace {

using namespace ornivel;
using namespace ornivel::setup_writer;

// Returns 2 so that main can return it directly for every bad command line.
int Usage() {
  std::cerr << "usage: ornivel-setup-writer pairs OUT NAME=VALUE ...\n"
               "       ornivel-setup-writer config OUT NAME=VALUE ...\n"
               "       ornivel-setup-writer data FOLDER SIZE plain|container|legacy FILE ...\n"
               "A VALUE of @PATH is the content of the file PATH.\n";
  return 2;
}

// An empty read is accepted only for an existing regular file. An empty file gives "", while a
// missing or unreadable path throws EInOutError and main exits with 1.
std::string Content(const std::string& Path) {
  const std::string content = ReadFileToString(Path);
  if (content.empty() && !std::filesystem::is_regular_file(Path)) throw EInOutError("Could not read " + Path);
  return content;
}

// The split is at the first '=', so "A=b=c" gives name "A" and value "b=c", and "=v" gives an
// empty name. An argument with no '=' throws EConvertError.
TPVPList Pairs(int Argc, char** Argv, int First) {
  TPVPList pairs;
  for (int i = First; i < Argc; ++i) {
    const std::string argument = Argv[i];
    const auto equals = argument.find('=');
    if (equals == std::string::npos) throw EConvertError("Not NAME=VALUE: " + argument);
    std::string value = argument.substr(equals + 1);
    if (!value.empty() && value[0] == '@') value = Content(value.substr(1));
    pairs.push_back({argument.substr(0, equals), value});
  }
  return pairs;
}

void Write(const std::string& FileName, const std::string& Bytes) {
  if (!WriteStringToFile(FileName, Bytes)) throw EInOutError("Could not write " + FileName);
}

}  // namespace

// Exit codes: 2 for a bad command line, 1 for any exception from reading, parsing or writing, 0
// when the file or files are written.
int main(int Argc, char** Argv) {
  if (Argc < 3) return Usage();
  const std::string command = Argv[1];
  try {
    if (command == "pairs") {
      Write(Argv[2], PairFileBytes(Pairs(Argc, Argv, 3)));
    } else if (command == "config") {
      Write(Argv[2], ConfigurationBytes(Pairs(Argc, Argv, 3)));
    } else if (command == "data" && Argc >= 5) {
      std::string folder = Argv[2];
      if (folder.back() != '/') folder += '/';
      char* end = nullptr;
      // A size of 0 or non-digit text is a usage error. A size that is positive but below the
      // entry header size passes here and makes SplitEntries throw ERangeError, giving exit code
      // 1.
      const unsigned long long size = std::strtoull(Argv[3], &end, 10);
      if (*end != '\0' || size == 0) return Usage();
      const std::string form = Argv[4];
      if (form != "plain" && form != "container" && form != "legacy") return Usage();
      std::vector<std::string> contents;
      for (int i = 5; i < Argc; ++i) contents.push_back(Content(Argv[i]));
      WriteDataFiles(folder, SplitEntries(contents, size),
                     form == "plain"       ? TDataForm::Plain
                     : form == "container" ? TDataForm::Container
                                           : TDataForm::LegacyContainer);
    } else {
      return Usage();
    }
  } catch (const std::exception& error) {
    std::cerr << "ornivel-setup-writer: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
