// The temporary folder and folders of this process alone made in it.
#pragma once

#include <string>

namespace ornivel {

// $TMPDIR, else /tmp, ending in "/".
std::string TemporaryFolder();

// A new folder under the temporary folder that only this user can enter
// (mode 0700), named Prefix and six random characters; its path ends in "/".
// Empty when it cannot be made. Fixed names in a shared folder would let
// anyone plant a file or a link there first.
std::string MakePrivateFolder(const std::string& Prefix);

}  // namespace ornivel
