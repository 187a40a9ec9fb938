#pragma once

#include "platform/core/Result.h"

namespace tt::storage {

using tt::Error;
using tt::Result;
using tt::Status;

}  // namespace tt::storage
