#pragma once

#include <functional>
#include <string>

namespace tt::storage {

/// Receives one information line per call; the engine log plugs in here. May be empty.
using LogSink = std::function<void(std::string)>;

}  // namespace tt::storage
