// Coroutine frames from size-class block pools.

#include <cstddef>
#include <memory>
#include <new>

#include "platform/core/BlockPool.h"
#include "platform/routine/Routine.h"

namespace tt::routine_detail {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPoolFrames = false;  // keep every frame visible to the leak and use-after-free checks
#else
constexpr bool kPoolFrames = true;
#endif

constexpr std::size_t kFrameClass = 64;    // bytes per size class
constexpr std::size_t kFrameClasses = 16;  // pooled up to 1 KiB

// One block pool per size class; a pool takes memory only once its class is used.
class FramePool {
public:
    FramePool() {
        // Line-aligned, so a frame spans no more cache lines than its size needs.
        for (std::size_t cls = 0; cls < kFrameClasses; ++cls)
            pools_[cls] = std::make_unique<BlockPool>((cls + 1) * kFrameClass, kFrameClass);
    }
    void* Alloc(std::size_t cls) { return pools_[cls]->Alloc(); }
    void Free(void* p, std::size_t cls) { pools_[cls]->Free(p); }

private:
    std::unique_ptr<BlockPool> pools_[kFrameClasses];
};

FramePool& Frames() {
    // Never destroyed: frames may be freed during static destruction.
    static FramePool* pool = new FramePool();
    return *pool;
}

}  // namespace

void* AllocFrame(std::size_t size) {
    const std::size_t cls = (size + kFrameClass - 1) / kFrameClass - 1;
    if (!kPoolFrames || size == 0 || cls >= kFrameClasses) return ::operator new(size);
    return Frames().Alloc(cls);
}

void FreeFrame(void* p, std::size_t size) noexcept {
    const std::size_t cls = (size + kFrameClass - 1) / kFrameClass - 1;
    if (!kPoolFrames || size == 0 || cls >= kFrameClasses) return ::operator delete(p);
    Frames().Free(p, cls);
}

}  // namespace tt::routine_detail
