// The setup programs' notice of a damaged registry file, shown in a box.
#pragma once

#include <QString>

namespace ornivel {

// From now on each damaged hive that is set aside is told in a warning box
// of that caption, in the window thread (a worker's notice is shown once the
// window thread gets to it): a user who started the program from the menu
// sees no standard error stream.
void ShowRegistryNoticesInBoxes(const QString& Caption);

}  // namespace ornivel
