// tt_synth: renders the game's sound clips into a folder of WAV files.
//   tt_synth --out DIR [--names a,b,c]
// --names is the list the build expects; a difference from the bank is an error, so the build's
// outputs and the bank cannot drift apart.

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <system_error>

#include "SoundBank.h"
#include "platform/audio/WavCodec.h"
#include "platform/storage/AtomicFile.h"

namespace {

// Returns the exit status so that main can end with "return Usage()": 2 means a bad command line,
// 1 a failed check or write.
int Usage() {
    std::fprintf(stderr, "usage: tt_synth --out DIR [--names NAME,NAME,...]\n       tt_synth --list\n");
    return 2;
}

// Splits on commas into a set, so order and repeats don't matter and empty pieces are dropped:
// "a,,b," gives {a, b}. Names are not trimmed, so a space after a comma becomes part of the name.
std::set<std::string> SplitNames(std::string_view list) {
    std::set<std::string> out;
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(',', start);
        if (end == std::string_view::npos) end = list.size();
        if (end > start) out.emplace(list.substr(start, end - start));
        // After the last piece this is size + 1, which ends the loop.
        start = end + 1;
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path out;
    std::string names;
    bool haveNames = false, list = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        // An option given last, without its value, fails this test and ends up reported as an
        // unknown argument.
        if (a == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else if (a == "--names" && i + 1 < argc) {
            names = argv[++i];
            // Kept apart from the string so that an empty list is still compared with the bank.
            haveNames = true;
        } else if (a == "--list") {
            list = true;
        } else {
            std::fprintf(stderr, "tt_synth: unknown argument \"%s\"\n", argv[i]);
            return Usage();
        }
    }
    const auto& bank = tt::synth::SoundBank();
    // Listing needs no --out and writes nothing.
    if (list) {
        for (const auto& r : bank) std::printf("%s\n", r.name.c_str());
        return 0;
    }
    if (out.empty()) return Usage();

    // Runs before the folder is touched, so a mismatch leaves no output behind.
    if (haveNames) {
        std::set<std::string> expected = SplitNames(names), actual;
        for (const auto& r : bank) actual.insert(r.name);
        if (expected != actual) {
            // With a bank of {a, b} and a build list of {b, c} this becomes " +a -c": plus is only
            // in the bank, minus only in the build's list.
            std::string diff;
            for (const auto& n : actual)
                if (!expected.count(n)) diff += " +" + n;
            for (const auto& n : expected)
                if (!actual.count(n)) diff += " -" + n;
            std::fprintf(stderr,
                         "tt_synth: the build's sound list differs from the bank (bank vs build:%s)\n",
                         diff.c_str());
            return 1;
        }
    }

    std::error_code ec;
    // A folder that already exists is not an error.
    std::filesystem::create_directories(out, ec);
    if (ec) {
        std::fprintf(stderr, "tt_synth: cannot create %s: %s\n", out.string().c_str(), ec.message().c_str());
        return 1;
    }
    for (const auto& recipe : bank) {
        const auto bytes = tt::EncodeWav(tt::synth::Render(recipe));
        const auto path = out / (recipe.name + ".wav");
        if (auto st = tt::storage::AtomicWriteFile(path, bytes); !st) {
            std::fprintf(stderr, "tt_synth: cannot write %s: %s\n", path.string().c_str(),
                         st.ErrorMessage().c_str());
            // Stops at the first failure; clips written earlier stay in the folder.
            return 1;
        }
    }
    std::printf("tt_synth: wrote %zu clips to %s\n", bank.size(), out.string().c_str());
    return 0;
}
