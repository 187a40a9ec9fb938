/*
 * Each frame's timings go to the open text file at once and also into three parallel vectors, from
 * which the closing summary computes means and percentiles.
 */
#include "FrameStatsLog.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <numeric>

namespace tt::app {

namespace {

// Nearest rank: the smallest value with at least p of the frames at or below it.
double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    // With five values and p = 0.5, ceil(2.5) gives rank 3, so index 2, the median; the clamp
    // keeps p = 0 from underflowing the index.
    const auto rank = static_cast<size_t>(std::ceil(p * static_cast<double>(values.size())));
    return values[std::clamp<size_t>(rank, 1, values.size()) - 1];
}

std::string Describe(const char* name, const std::vector<double>& v) {
    const double mean =
        v.empty() ? 0 : std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
    char buf[160];
    std::snprintf(buf, sizeof buf, "%s mean %.3f P50 %.3f P90 %.3f P99 %.3f", name, mean, Percentile(v, 0.5),
                  Percentile(v, 0.9), Percentile(v, 0.99));
    return buf;
}

}  // namespace

FrameStatsLog::~FrameStatsLog() {
    if (file_) std::fclose(file_);
}

bool FrameStatsLog::Open(const std::string& path, std::string& error) {
    // The "x" mode makes creation fail with EEXIST if the file is there, with no gap between a
    // check and the open.
    file_ = std::fopen(path.c_str(), "wx");
    if (!file_) {
        error = errno == EEXIST ? path + ": already exists; --frame-stats will not overwrite it"
                                : path + ": cannot create (" + std::strerror(errno) + ")";
        return false;
    }
    std::fputs("# frame update_ms render_ms total_ms\n", file_);
    return true;
}

void FrameStatsLog::Add(double renderMs, double totalMs) {
    // A render time above the total would give a negative update, so it is floored at zero.
    const double update = std::max(totalMs - renderMs, 0.0);
    update_.push_back(update);
    render_.push_back(renderMs);
    total_.push_back(totalMs);
    // The size is read after the push, so frames are numbered from 1.
    if (file_) std::fprintf(file_, "%zu %.4f %.4f %.4f\n", total_.size(), update, renderMs, totalMs);
}

std::string FrameStatsLog::Summary() const {
    return "frame stats: " + std::to_string(total_.size()) + " frames (ms): " + Describe("update", update_) +
           "; " + Describe("render", render_) + "; " + Describe("total", total_);
}

}  // namespace tt::app
