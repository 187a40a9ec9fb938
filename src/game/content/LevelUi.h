#pragma once
// The screen panels of a level scene (main menu, HUD, win, lose, settings), built in code.

namespace tt::game {

class UIManager;

/// Creates the level canvas with its panels and a UIManager wired to them.
UIManager* BuildLevelUi();

}  // namespace tt::game
