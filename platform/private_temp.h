// The programs' temporary folder: one private folder of this process under
// $TMPDIR (mode 0700), made on first use and removed with its content at
// exit, so that fixed file names in it cannot be planted by anyone else.
#pragma once

#include <string>

namespace ornivel {

// The folder, ending in "/"; empty when it cannot be made. The program holds
// a lock file in it while it lives.
const std::string& PrivateTempFolder();

// Removes, with what they hold, the private folders in $TMPDIR that programs
// killed before they could remove them have left: those whose lock file
// nobody holds.
void RemoveStalePrivateFolders();

}  // namespace ornivel
