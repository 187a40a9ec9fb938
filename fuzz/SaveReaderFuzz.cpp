// libFuzzer entry for the save-file reader: any input must give an error or a record that our own
// writer and reader carry through unchanged; crashes and sanitizer reports are the findings.
#include <cstddef>
#include <cstdint>
#include <span>

#include "game/flow/PlayerSaveCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using tt::game::PlayerSaveCodec;
    auto record = PlayerSaveCodec::Read(std::span(data, size));
    if (record) {
        auto again = PlayerSaveCodec::Read(PlayerSaveCodec::Write(record.Value()));
        if (!again || !(again.Value() == record.Value())) __builtin_trap();
    }
    return 0;
}
