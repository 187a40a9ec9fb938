#pragma once
// Size of the drawable surface in pixels. The window writes it on open and resize; headless runs
// keep the design size.

namespace tt {

struct Screen {
    static inline int width = 540;
    static inline int height = 960;
    /// Design size of the game (9:16), the default window size.
    static constexpr int kDesignWidth = 540;
    static constexpr int kDesignHeight = 960;
};

}  // namespace tt
