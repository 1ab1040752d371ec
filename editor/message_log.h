// The message log's entry point: commands add lines (the export's sections)
// without knowing the log window. The window installs itself as the sink when
// it is made; tests install a recorder. Without a sink lines are dropped.
#pragma once

#include <functional>
#include <string>

namespace ornivel {

using TLogSink = std::function<void(const std::string& Line)>;
// Null: no sink.
void SetLogSink(TLogSink Sink);

// Appends one line (code page 1252 text) to the log.
void AddLogMessage(const std::string& Line);

}  // namespace ornivel
