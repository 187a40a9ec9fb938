#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "game/flow/PlayerSaveRecord.h"
#include "platform/storage/Result.h"

namespace tt::game {

/// The save file's encoding: one MS-NRBF object graph of the class "GameData+PlayerData", laid out
/// byte for byte as the format's standard writer lays it out.
class PlayerSaveCodec {
public:
    static constexpr std::string_view kClassName = "GameData+PlayerData";
    static constexpr std::string_view kLibraryName =
        "TroopTrain, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

    /// The whole file for `record`.
    static std::vector<std::uint8_t> Write(const PlayerSaveRecord& record,
                                           std::string_view libraryName = kLibraryName);

    /// Parses a whole file. Accepts any library name and the members in any stored order; anything
    /// else that is not a save record (other records, other types, trailing bytes) is an error whose
    /// message names the byte offset. Never reads or allocates past what `bytes` holds.
    static storage::Result<PlayerSaveRecord> Read(std::span<const std::uint8_t> bytes);
};

}  // namespace tt::game
