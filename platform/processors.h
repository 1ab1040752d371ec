// The processors this process may run on, which worker pools size
// themselves by.
#pragma once

namespace ornivel {

// The processors this process may run on (at least one): a CPU set
// (taskset, a container's quota of cores) makes them fewer than the machine
// has.
unsigned UsableProcessors();

}  // namespace ornivel
