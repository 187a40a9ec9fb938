#pragma once
// A sound clip held in memory: mono 16-bit samples at a fixed rate. Clips are shared, immutable
// assets; components hold them as ClipRef, where null means "no clip assigned".

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tt {

class AudioClip {
public:
    AudioClip(std::string name, int sampleRate, std::vector<int16_t> samples);

    const std::string& name() const { return name_; }
    int sampleRate() const { return sampleRate_; }
    const std::vector<int16_t>& samples() const { return samples_; }
    /// Seconds of sound: samples / rate.
    float length() const { return length_; }

private:
    std::string name_;
    int sampleRate_;
    std::vector<int16_t> samples_;
    float length_;
};

using ClipRef = std::shared_ptr<const AudioClip>;

}  // namespace tt
