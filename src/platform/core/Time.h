#pragma once
// Frame clock. Written by the engine at the start of every frame and fixed step; read everywhere.

namespace tt {

struct Time {
    /// Scaled seconds of this frame (the fixed step inside FixedUpdate).
    static inline float deltaTime = 0.f;
    /// Scaled seconds since the engine started.
    static inline float time = 0.f;
    static inline float unscaledDeltaTime = 0.f;
    static inline float unscaledTime = 0.f;
    /// Real seconds since start: unscaled and unaffected by timeScale.
    static inline float realtimeSinceStartup = 0.f;
    static inline float timeScale = 1.f;
    static inline float fixedDeltaTime = 0.02f;
    /// Scaled time at the start of the current fixed step.
    static inline float fixedTime = 0.f;
    /// Caps the scaled time one frame may hand to fixed steps.
    static inline float maximumDeltaTime = 1.f / 3.f;
    static inline int frameCount = 0;
    /// Window mode caps the frame rate at this (-1: uncapped).
    static inline int targetFrameRate = -1;
    static inline bool inFixedTimeStep = false;

    static void Reset();
};

}  // namespace tt
