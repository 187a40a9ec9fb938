#pragma once
// No device: voices are only bookkept (headless runs, tests, machines without sound).

#include "platform/audio/AudioBackend.h"

namespace tt {

class SilentAudioBackend final : public AudioBackend {
public:
    const char* Name() const override { return "silent"; }
};

}  // namespace tt
