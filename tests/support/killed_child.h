// Work done in a child process that is killed at a chosen moment, for what a
// kill leaves behind.
#pragma once

#include <functional>

namespace ornivel::test {

// Runs Work in a child process; the child is killed (SIGKILL, nothing
// tidied) the moment Work calls the function it is given. Returns once the
// child has ended; true when it was killed there.
bool RunKilledMidway(const std::function<void(const std::function<void()>& Kill)>& Work);

}  // namespace ornivel::test
