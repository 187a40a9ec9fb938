#pragma once
// Short sound effects with a per-sound overlap throttle, and the background music.

#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/Component.h"

namespace tt::game {

class AudioManager : public Component {
    TT_COMPONENT(AudioManager)
public:
    struct Sound {
        ClipRef clip;
        int simultaneousPlayCount = 0;
    };

    static inline Ref<AudioManager> sharedInstance;

    int maxSimultaneousSounds = 7;
    float ratioForSoundDelay = 0.7f;
    Sound winSfx;
    Sound woodSfx;
    float woodvolume = 0.369f;
    Sound clickSfx;
    float clickvolume = 0.5f;
    Sound wallBreakSfx;
    float wallBreakvolume = 0.5f;
    Sound chestOpenSfx;
    float chestOpenVolume = 0.5f;
    Sound successSfx;
    float successvolume = 0.5f;
    std::vector<Sound> fightSwordSfx;
    float fightSwordvolume = 0.5f;
    std::vector<Sound> cutGrassSfx;
    float cutSwordvolume = 0.25f;
    Sound moveSfx;
    float movevolume = 0.2f;
    std::vector<Sound> stickmanDeath;
    float stickmanDeathvolume = 0.2f;
    Sound clap;
    float clapvolume = 0.2f;
    std::vector<Sound> mileStoneSfx;
    float mileStonevolume = 0.2f;
    ClipRef bgMusic;
    float bgMusicVolume = 0.5f;
    Ref<AudioSource> sfxAudioSrc;
    Ref<AudioSource> bgAudioSrc;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void PlayWood();
    void PlayClick();
    void PlayWallBreak();
    void PlayChestOpen();
    void PlayFightSword();
    void PlayCutSword();
    void PlaySuccess();
    void PlayMove();
    void PlayWin();
    void PlayStickmanDeath();
    void PlayMileStoneSound(int indexOfSoundToPlay);

    void SwitchAudioStatus();
    void SwitchMusicStatus();
    bool GetAudioStatus() const { return isAudioOn; }
    bool GetMusicStatus() const { return isMusicOn; }
    void UpdateBgMusic();

    /// Fills every clip from the generated clip library by the game's clip names.
    void AssignDefaultClips();

    void Visit(FieldVisitor& v) override;

private:
    /// Plays one copy of `sound` subject to its throttle; `volumeScale` is divided by the copies
    /// playing when `scaled`.
    void CRPlaySound(Sound& sound, float volumeScale, bool scaled, bool isMove);
    Sound* PickRandom(std::vector<Sound>& list);
    bool isAudioOn = true;
    bool isMusicOn = true;
};

}  // namespace tt::game
