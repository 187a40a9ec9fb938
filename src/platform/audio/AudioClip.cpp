/*
 * Takes over the samples and computes the length once, dividing in double before narrowing: 22050
 * samples at 44100 Hz give 0.5 s.
 */
#include "platform/audio/AudioClip.h"

#include "platform/core/Assert.h"

namespace tt {

AudioClip::AudioClip(std::string name, int sampleRate, std::vector<int16_t> samples)
    : name_(std::move(name)), sampleRate_(sampleRate), samples_(std::move(samples)) {
    TT_ASSERT(sampleRate_ > 0, "a clip needs a positive sample rate");
    length_ = static_cast<float>(static_cast<double>(samples_.size()) / sampleRate_);
}

}  // namespace tt
