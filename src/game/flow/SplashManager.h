#pragma once
// The boot scene's loading bar while the first level scene loads in the background.

#include <string>

#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/ui/Image.h"

namespace tt::game {

class SplashManager : public Component {
    TT_COMPONENT(SplashManager)
public:
    static inline Ref<SplashManager> sharedInstance;
    Ref<Image> loadingBar;

    void Awake() override;
    void OnDestroy() override;
    /// Starts the background load of `levelName` with the bar.
    void LoadLevel(const std::string& levelName);

    void Visit(FieldVisitor& v) override { v("loadingBar", loadingBar); }

private:
    Routine LoadRoutine(std::string levelName);
};

}  // namespace tt::game
