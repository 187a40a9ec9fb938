#pragma once
// Names drawn with the engine's random generator, so a seeded run draws the same names. Each call
// is recorded to the event log.

#include "platform/services/EventLog.h"
#include "platform/services/PseudonymSource.h"

namespace tt::services {

class RandomPseudonymSource final : public PseudonymSource {
public:
    explicit RandomPseudonymSource(EventLog& log) : log_(log) {}

    std::vector<std::string> GetRandomNames(const NamePool& pool, int count) override;

private:
    EventLog& log_;
};

}  // namespace tt::services
