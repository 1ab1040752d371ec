// The writing side of the setup tools' files, for making installations and
// test files: pair files, scrambled configurations, entry streams and data
// files split at a chosen size, plain or in either container form.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pair_file.h"
#include "unscramble.h"

namespace ornivel::setup_writer {

// The bytes of a pair file holding Pairs in order.
std::string PairFileBytes(const TPVPList& Pairs);

// The inverse of Unscramble: each output byte is the plain byte plus the key;
// the key then grows by the output byte.
std::string Scramble(const std::string& Plain, std::uint8_t Key = kConfigStartValue);

// A configuration file: the pair file of Pairs, scrambled.
std::string ConfigurationBytes(const TPVPList& Pairs);

enum class TDataForm { Plain, Container, LegacyContainer };

// Content in a container of that form; the legacy form holds at most
// 16,777,215 bytes (ERangeError beyond). Plain gives Content itself.
std::string ContainerBytes(const std::string& Content, TDataForm Form);

// One entry: the content length, two zero bytes, the content.
std::string EntryBytes(const std::string& Content);

// The entries of Contents spread over data files of at most SplitSize bytes
// each (at least the header size): a header always lies whole in one data
// file, a data file with no room for another header ends early, content goes
// on in the next one. The contents of the data files, in order.
std::vector<std::string> SplitEntries(const std::vector<std::string>& Contents,
                                      std::size_t SplitSize);

// Writes Files as data files 1, 2, ... of Form into Folder (ending in "/"),
// "kzdata<N>.kd2" for the containers, "kidata<N>.kd2" for plain ones.
// EInOutError when a file cannot be written.
void WriteDataFiles(const std::string& Folder, const std::vector<std::string>& Files,
                    TDataForm Form);

}  // namespace ornivel::setup_writer
