// The programs' temporary folder: one private folder of this process under
// $TMPDIR (mode 0700), made on first use and removed with its content at
// exit, so that fixed file names in it cannot be planted by anyone else.
#pragma once

#include <string>

namespace ornivel {

// The folder, ending in "/"; empty when it cannot be made.
const std::string& PrivateTempFolder();

}  // namespace ornivel
