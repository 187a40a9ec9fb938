/*
 * Each effect is a function that layers tones and filtered noise into one buffer, and MakeBank
 * lists these functions with a name, a length, a peak level and a loop flag. Nothing is
 * synthesised until Render calls a recipe's function; it then fits the length, fades one-shots,
 * scales to the peak and converts to 16-bit samples. Gains inside an effect therefore set only the
 * balance between its layers. Noise seeds are fixed numbers, so a recipe renders the same clip
 * each time.
 */
#include "SoundBank.h"

#include <algorithm>
#include <cmath>

namespace tt::synth {

namespace {

// ---- effects -------------------------------------------------------------------------------

Buffer Click() {
    // The pitch drops within 30 ms while the level dies away, which is heard as a tap rather than
    // a note.
    Buffer b = Sweep(0.09, Wave::Sine, 1300, 480, 0.03, 0.002, 0.018);
    Buffer air = NoiseBurst(0.09, 11, 0.0005, 0.004);
    Filter(air, Pass::Low, 3000, 3000);
    MixAt(b, air, 0, 0.3f);
    return b;
}

// The brightness scales the noise band and the body's partials together, so one number makes a
// piece sound smaller or larger: 1.3 moves the body from 190 to 247 Hz.
Buffer WoodCrack(uint32_t seed, double seconds, float bright) {
    Buffer b = NoiseBurst(seconds, seed, 0.0008, 0.025);
    Filter(b, Pass::Band, 1300 * bright, 900 * bright, 1.6);
    Buffer body = Partials(seconds, 190 * bright,
                           {{1.0, 0.8f, 0.06}, {2.3, 0.5f, 0.04}, {4.1, 0.35f, 0.025}, {6.2, 0.2f, 0.015}});
    MixAt(b, body, 0, 0.9f);
    return b;
}

Buffer Wood() {
    Buffer b = WoodCrack(21, 0.35, 1.0f);
    // The second, higher crack starts 45 ms late and ends at 0.295 s, inside the 0.35 s buffer, so
    // MixAt cuts nothing.
    MixAt(b, WoodCrack(22, 0.25, 1.3f), 0.045, 0.45f);
    return b;
}

Buffer WallBreak() {
    Buffer b = Sweep(1.4, Wave::Sine, 95, 34, 0.5, 0.004, 0.38);
    Buffer rumble = NoiseBurst(1.4, 31, 0.01, 0.35);
    Filter(rumble, Pass::Low, 500, 120, 0.8);
    // The low-pass removes most of the noise's energy, hence a gain above 1.
    MixAt(b, rumble, 0, 2.2f);
    Noise n(32);
    for (int i = 0; i < 9; ++i) {
        // Cracks come about 70 ms apart with up to 50 ms of jitter. The last starts by 0.64 s and
        // ends by 0.84 s, well within the buffer. The time is drawn before the brightness from the
        // same source, so swapping the draws changes the sound.
        const double at = 0.03 + 0.07 * i + n.Range(0, 0.05);
        MixAt(b, WoodCrack(40 + static_cast<uint32_t>(i), 0.2, static_cast<float>(n.Range(0.6, 1.1))), at,
              0.5f * std::pow(0.8f, static_cast<float>(i)));
    }
    return b;
}

// Higher partials get shorter decays, so the strike is bright and the tail settles on the lowest
// tone: with tau 0.45 the top one has only 0.045.
std::vector<Partial> BellPartials(double tau) {
    return {{1.0, 1.0f, tau},
            {2.0, 0.45f, tau * 0.6},
            {2.76, 0.3f, tau * 0.4},
            {5.4, 0.15f, tau * 0.2},
            {8.93, 0.08f, tau * 0.1}};
}

Buffer Bell(double seconds, double midi, double tau) {
    return Partials(seconds, NoteHz(midi), BellPartials(tau));
}

Buffer ChestOpen() {
    Buffer b = Silence(1.3);
    const double notes[] = {84, 88, 91, 96};  // C6 E6 G6 C7
    // Each bell is shortened by its own start time, so all four end with the buffer.
    for (int i = 0; i < 4; ++i) MixAt(b, Bell(1.3 - 0.07 * i, notes[i], 0.45), 0.07 * i, 1.0f - 0.1f * i);
    // At this pitch, about 3136 Hz, the top bell partial would lie near 28 kHz, so Partials skips
    // it.
    MixAt(b, Bell(0.9, 103, 0.2), 0.32, 0.25f);  // sparkle
    return b;
}

Buffer Success() {
    Buffer b = Silence(1.0);
    MixAt(b, Bell(1.0, 79, 0.3), 0.0, 0.8f);     // G5
    MixAt(b, Bell(0.88, 84, 0.35), 0.12, 0.9f);  // C6
    MixAt(b, Bell(0.76, 88, 0.4), 0.24, 0.8f);   // E6
    MixAt(b, Bell(0.76, 91, 0.4), 0.24, 0.6f);   // G6
    return b;
}

// The variant indexes both tables unchecked and must be 0 to 3.
Buffer Sword(int variant) {
    static const double kBase[] = {2150, 2480, 1870, 2760};
    static const double kSpread[] = {1.0, 1.06, 0.95, 1.1};
    const double base = kBase[variant];
    // The spread shifts four of the upper partials but not the base or the low 0.52 one, so
    // variants differ in timbre as well as pitch.
    const double s = kSpread[variant];
    Buffer b = Partials(0.45, base,
                        {{1.0, 1.0f, 0.11},
                         {1.41 * s, 0.7f, 0.09},
                         {2.17 * s, 0.5f, 0.07},
                         {2.63 * s, 0.4f, 0.05},
                         {3.39 * s, 0.25f, 0.035},
                         {0.52, 0.35f, 0.05}},
                        0.0008);
    Buffer hit = NoiseBurst(0.45, 60 + static_cast<uint32_t>(variant), 0.0005, 0.014);
    Filter(hit, Pass::High, 2500, 2500);
    MixAt(b, hit, 0, 1.2f);
    if (variant % 2 == 1) {  // some clashes ring twice, as blades slide apart
        Buffer ring = Partials(0.3, base * 1.12, {{1.0, 0.6f, 0.06}, {1.9, 0.3f, 0.04}}, 0.001);
        MixAt(b, ring, 0.06, 0.5f);
    }
    return b;
}

Buffer Swish(double seconds, uint32_t seed, double c0, double c1, double skew, double q) {
    // No attack and a huge tau leave the noise at an even level, so Hump alone shapes the
    // loudness.
    Buffer b = NoiseBurst(seconds, seed, 0.0, 1e9);
    Filter(b, Pass::Band, c0, c1, q);
    Hump(b, 2.0, skew);
    return b;
}

// The variant must be 0 to 2. It also raises the skew from 0.8 to 1.1, moving the swish's peak
// from about 0.09 to 0.12 s.
Buffer GrassCut(int variant) {
    static const double kFrom[] = {2400, 3000, 2000};
    static const double kTo[] = {6200, 5200, 5600};
    Buffer b = Swish(0.22, 70 + static_cast<uint32_t>(variant), kFrom[variant], kTo[variant],
                     0.8 + 0.15 * variant, 1.4);
    Buffer snip = NoiseBurst(0.22, 80 + static_cast<uint32_t>(variant), 0.0003, 0.004);
    Filter(snip, Pass::High, 4000, 4000);
    // The snip lands just after the swish's peak. MixAt drops the part past the end, which has
    // long since decayed with a tau of 4 ms.
    MixAt(b, snip, 0.12 + 0.02 * variant, 0.35f);
    return b;
}

Buffer Move() {
    return Swish(0.32, 90, 380, 1700, 0.7, 1.1);
}

Buffer Death(int variant) {
    static const double kFrom[] = {540, 450, 620};
    static const double kTo[] = {150, 125, 190};
    Buffer b = Sweep(0.4, Wave::Triangle, kFrom[variant], kTo[variant], 0.22, 0.004, 0.11);
    Filter(b, Pass::Low, 2200, 900, 0.9);
    // A short low thump under the falling tone gives the hit its weight.
    MixAt(b, Sweep(0.4, Wave::Sine, 120, 55, 0.08, 0.001, 0.05), 0, 0.9f);
    Buffer puff = NoiseBurst(0.4, 100 + static_cast<uint32_t>(variant), 0.002, 0.03);
    Filter(puff, Pass::Low, 1500, 600);
    MixAt(b, puff, 0, 0.5f);
    return b;
}

Buffer Clap() {
    Buffer b = Silence(1.6);
    Noise n(120);
    for (int i = 0; i < 70; ++i) {
        // Denser at first, thinning out as the crowd stops.
        const double at = 1.3 * std::pow(n.Range(0, 1), 1.6);
        // Every clap has its own seed; with a shared one, all would be the same noise and differ
        // only in filter and level.
        Buffer c = NoiseBurst(0.05, 200 + static_cast<uint32_t>(i), 0.0006, 0.009);
        const double centre = n.Range(900, 2200);
        Filter(c, Pass::Band, centre, centre, 1.8);
        // The latest clap starts at 1.3 s and lasts 0.05 s, so it fits the 1.6 s buffer. The power
        // of 1.6 puts about half of the claps in the first 0.43 s.
        MixAt(b, c, at, static_cast<float>(n.Range(0.4, 1.0)));
    }
    FadeEdges(b, 0.0, 0.3);
    return b;
}

// The index must be 0 to 5, one step of the scale each.
Buffer MileStone(int index) {
    static const double kScale[] = {72, 74, 76, 79, 81, 84};  // C5 D5 E5 G5 A5 C6: a rising scale
    const double hz = NoteHz(kScale[index]);
    Buffer b = Partials(0.6, hz, {{1.0, 1.0f, 0.22}, {3.93, 0.25f, 0.05}, {9.2, 0.06f, 0.02}}, 0.002);
    // A faint bell an octave up, 12 semitones, adds sparkle to the start.
    MixAt(b, Bell(0.6, kScale[index] + 12, 0.12), 0, 0.2f);
    return b;
}

Buffer Win() {
    Buffer b = Silence(2.2);
    struct N {
        double at, midi, hold;
    };
    // G4 C5 E5 G5 .. E5 G5, then a held C major chord.
    const N lead[] = {{0.0, 67, 0.1},   {0.15, 72, 0.1}, {0.3, 76, 0.1},
                      {0.45, 79, 0.25}, {0.8, 76, 0.1},  {0.95, 79, 0.9}};
    // The extra 0.2 s leaves room for the 0.12 s release in Brass; without it the note would be
    // cut off.
    for (const N& n : lead) MixAt(b, Brass(n.hold + 0.2, NoteHz(n.midi), n.hold), n.at, 0.8f);
    for (double midi : {60.0, 64.0, 67.0}) MixAt(b, Brass(1.1, NoteHz(midi), 0.9), 0.95, 0.35f);
    Buffer cymbal = NoiseBurst(1.2, 130, 0.01, 0.35);
    Filter(cymbal, Pass::High, 6000, 6000);
    MixAt(b, cymbal, 0.95, 0.15f);
    return b;
}

// ---- music ---------------------------------------------------------------------------------

constexpr double kBeat = 0.5;  // 120 beats a minute
// The root and chord tables in Music hold one entry per bar and its melody is written for 32
// beats, so changing this means rewriting them too.
constexpr int kBars = 8;
constexpr double kMusicSeconds = kBars * 4 * kBeat;

// Everything is mixed with wrap on, so a tail that crosses 16 s continues at the start and the
// loop has no gap. The last bar's pickup, for instance, starts at 15.75 s and its final 0.15 s
// sounds at the beginning.
Buffer Music() {
    Buffer b = Silence(kMusicSeconds);
    // C  Am  F  G  C  Am  Dm  G, as MIDI roots and chord tones.
    const int roots[kBars] = {48, 45, 41, 43, 48, 45, 50, 43};
    const int chords[kBars][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62},
                                  {60, 64, 67}, {57, 60, 64}, {62, 65, 69}, {55, 59, 62}};
    // Each pluck, hat and snare takes the next seed, so repeated notes are not identical. Adding
    // or removing one shifts the seeds of everything noisy after it.
    uint32_t seed = 300;
    for (int bar = 0; bar < kBars; ++bar) {
        const double t0 = bar * 4 * kBeat;
        // Bass: root on 1 and 3, a fifth as pickup before the next bar.
        for (int beat : {0, 2}) {
            // Equal start and end frequencies make the sweep a steady note.
            Buffer bass = Sweep(1.0, Wave::Triangle, NoteHz(roots[bar]), NoteHz(roots[bar]), 1, 0.005, 0.35);
            Filter(bass, Pass::Low, 600, 600);
            MixAt(b, bass, t0 + beat * kBeat, 0.55f, true);
        }
        Buffer pickup =
            Sweep(0.4, Wave::Triangle, NoteHz(roots[bar] + 7), NoteHz(roots[bar] + 7), 1, 0.005, 0.15);
        MixAt(b, pickup, t0 + 3.5 * kBeat, 0.35f, true);
        // Plucked arpeggio in eighths.
        const int pattern[8] = {0, 1, 2, 1, 0, 2, 1, 2};
        for (int e = 0; e < 8; ++e) {
            // The second half of the bar moves up an octave: the first bar plays 60, 64, 67, 64,
            // then 72, 79, 76, 79.
            const int midi = chords[bar][pattern[e]] + (e >= 4 ? 12 : 0);
            MixAt(b, Pluck(0.9, NoteHz(midi), seed++, 0.4f), t0 + e * kBeat / 2, 0.22f, true);
        }
        // Soft kick on 1 and 3, hats off the beat, a brushed snare on 2 and 4.
        for (int beat : {0, 2})
            MixAt(b, Sweep(0.25, Wave::Sine, 140, 48, 0.06, 0.001, 0.07), t0 + beat * kBeat, 0.5f, true);
        // Odd eighths are the ones between beats.
        for (int e = 1; e < 8; e += 2) {
            Buffer hat = NoiseBurst(0.05, seed++, 0.0005, 0.012);
            Filter(hat, Pass::High, 7000, 7000);
            MixAt(b, hat, t0 + e * kBeat / 2, 0.12f, true);
        }
        for (int beat : {1, 3}) {
            Buffer snare = NoiseBurst(0.2, seed++, 0.001, 0.05);
            Filter(snare, Pass::Band, 1800, 1400, 0.8);
            MixAt(b, snare, t0 + beat * kBeat, 0.2f, true);
        }
    }
    // A light lead: one phrase a bar, in C major pentatonic, answering itself in the second half.
    struct N {
        double beat, midi, len;
    };
    const N melody[] = {
        {0, 76, 1},  {1, 79, 1},  {2, 81, 1.5}, {3.5, 79, 0.5}, {4, 76, 2},      {6, 74, 1},
        {7, 72, 1},  {8, 74, 1},  {9, 76, 1},   {10, 79, 2},    {12, 74, 1.5},   {13.5, 72, 0.5},
        {14, 74, 2}, {16, 76, 1}, {17, 79, 1},  {18, 84, 1.5},  {19.5, 81, 0.5}, {20, 79, 2},
        {22, 76, 1}, {23, 74, 1}, {24, 77, 1},  {25, 76, 1},    {26, 74, 2},     {28, 72, 1},
        {29, 74, 1}, {30, 72, 2},
    };
    for (const N& n : melody) {
        // Holding 85% of the written length separates the notes: one beat holds for 0.425 s. The
        // 0.25 s release follows, and the buffer's extra 0.3 s has room for it.
        const double hold = n.len * kBeat * 0.85;
        Buffer lead = Silence(hold + 0.3);
        const double hz = NoteHz(n.midi);
        for (size_t i = 0; i < lead.size(); ++i) {
            const double t = static_cast<double>(i) / kSampleRate;
            // The second factor eases a held note from full level towards 0.7, giving it a soft
            // accent.
            const float env = Gate(t, 0.02, hold, 0.25) * (0.7f + 0.3f * Decay(t, 0.3));
            // The pitch is constant here, so hz * t can serve directly as the phase in cycles.
            lead[i] =
                env * (0.8f * Oscillator(Wave::Sine, hz * t) + 0.2f * Oscillator(Wave::Triangle, 2 * hz * t));
        }
        MixAt(b, lead, n.beat * kBeat, 0.3f, true);
    }
    return b;
}

// The lengths repeat those used inside the effect functions and must be kept in step, as Render
// cuts or pads to the value given here.
std::vector<SoundRecipe> MakeBank() {
    std::vector<SoundRecipe> bank = {
        {"click", 0.09, 0.9f, false, Click},
        {"wood", 0.35, 0.9f, false, Wood},
        {"wall_break", 1.4, 0.9f, false, WallBreak},
        {"chest_open", 1.3, 0.85f, false, ChestOpen},
        {"success", 1.0, 0.85f, false, Success},
        {"move", 0.32, 0.8f, false, Move},
        {"clap", 1.6, 0.85f, false, Clap},
        {"win", 2.2, 0.85f, false, Win},
        {"bg_music", kMusicSeconds, 0.7f, true, Music},
    };
    // Names count from 1 while variants count from 0, so sword_1 is variant 0. The lambdas capture
    // i by value because they run after the loop has ended.
    for (int i = 0; i < 4; ++i)
        bank.push_back({"sword_" + std::to_string(i + 1), 0.45, 0.85f, false, [i] { return Sword(i); }});
    for (int i = 0; i < 3; ++i)
        bank.push_back(
            {"grass_cut_" + std::to_string(i + 1), 0.22, 0.8f, false, [i] { return GrassCut(i); }});
    for (int i = 0; i < 3; ++i)
        bank.push_back({"death_" + std::to_string(i + 1), 0.4, 0.85f, false, [i] { return Death(i); }});
    for (int i = 0; i < 6; ++i)
        bank.push_back(
            {"milestone_" + std::to_string(i + 1), 0.6, 0.85f, false, [i] { return MileStone(i); }});
    return bank;
}

}  // namespace

const std::vector<SoundRecipe>& SoundBank() {
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid.
    static const std::vector<SoundRecipe> bank = MakeBank();
    return bank;
}

AudioClip Render(const SoundRecipe& recipe) {
    Buffer b = recipe.render();
    // The length is settled first, because the fade must act on the clip's real last samples.
    b.resize(SampleCount(recipe.seconds), 0.f);
    // Loops already join end to start; a one-shot must not end on a step.
    if (!recipe.loops) FadeEdges(b, 0.0, std::min(0.005, recipe.seconds / 4));
    // Scaling comes after the fade, so the peak is measured on the final shape.
    Normalize(b, recipe.peak);
    // The clamp keeps the rounded value inside the 16-bit range; a peak of 0.9 becomes 29490.
    std::vector<int16_t> samples(b.size());
    for (size_t i = 0; i < b.size(); ++i)
        samples[i] = static_cast<int16_t>(std::lround(std::clamp(b[i], -1.f, 1.f) * 32767.f));
    return AudioClip(recipe.name, kSampleRate, std::move(samples));
}

}  // namespace tt::synth
