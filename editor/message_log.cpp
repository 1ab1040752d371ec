/*
 * Holds one process-wide sink in a function-local static; AddLogMessage drops lines while none is
 * set.
 */
#include "message_log.h"

#include <utility>

namespace ornivel {

namespace {

TLogSink& Sink() {
  static TLogSink S;
  return S;
}

}  // namespace

void SetLogSink(TLogSink S) { Sink() = std::move(S); }

void AddLogMessage(const std::string& Line) {
  if (Sink()) Sink()(Line);
}

}  // namespace ornivel
