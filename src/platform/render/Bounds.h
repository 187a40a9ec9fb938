#pragma once
// The box type lives in core so that physics and rendering share it.
#include "platform/core/Bounds.h"
