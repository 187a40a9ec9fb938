#pragma once
// --frame-stats FILE: one line per frame with the time of its update, its render and the whole
// frame in milliseconds, and a summary (mean, P50, P90, P99 of each) when the run ends.

#include <cstdio>
#include <string>
#include <vector>

namespace tt::app {

class FrameStatsLog {
public:
    FrameStatsLog() = default;
    ~FrameStatsLog();
    FrameStatsLog(const FrameStatsLog&) = delete;
    FrameStatsLog& operator=(const FrameStatsLog&) = delete;

    /// Creates `path`; an existing file is never overwritten. False with `error` set.
    bool Open(const std::string& path, std::string& error);
    bool isOpen() const { return file_ != nullptr; }
    /// One frame: `renderMs` is part of `totalMs`; the update is the rest.
    void Add(double renderMs, double totalMs);
    /// "frame stats: N frames (ms): update mean … P50 … P90 … P99 …; render …; total …".
    std::string Summary() const;

private:
    std::FILE* file_ = nullptr;
    std::vector<double> update_, render_, total_;
};

}  // namespace tt::app
