# Where the synthesiser writes the game's sound clips; read by tools/synth and src/platform/audio.
set(TT_SOUNDS_DIR "${CMAKE_BINARY_DIR}/content/sounds")
