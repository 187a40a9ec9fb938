/*
 * Plays the game's sound effects and its background music, each behind a switch kept in the
 * preferences. The effect methods check that a clip exists, pick one at random where there are
 * variants, and pass it to CRPlaySound, which applies the overlap limit and the volume. Music
 * takes a separate path: Start and the music switch both end in UpdateBgMusic, which brings the
 * source in line with the current setting.
 */
#include "game/meta/AudioManager.h"

#include "game/shared/Services.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/routine/Routine.h"
#include "platform/routine/RoutineSystem.h"
#include "platform/routine/Wait.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SingleInstance.h"

namespace tt::game {

void AudioManager::Awake() {
    if (!SingleInstance<AudioManager>::Claim(this, sharedInstance)) return;
    DontDestroyOnLoad(gameObject());
    // Both switches default to 1, so a player with no stored choice hears everything.
    isAudioOn = Prefs().GetInt("AUDIO_STATUS", 1) == 1;
    isMusicOn = Prefs().GetInt("MUSIC_STATUS", 1) == 1;
}

void AudioManager::OnDestroy() {
    SingleInstance<AudioManager>::Release(this, sharedInstance);
}

void AudioManager::Start() {
    UpdateBgMusic();
}

// The clips are not visited; AssignDefaultClips is what fills them.
void AudioManager::Visit(FieldVisitor& v) {
    v("maxSimultaneousSounds", maxSimultaneousSounds);
    v("ratioForSoundDelay", ratioForSoundDelay);
    v("woodvolume", woodvolume);
    v("clickvolume", clickvolume);
    v("wallBreakvolume", wallBreakvolume);
    v("chestOpenVolume", chestOpenVolume);
    v("successvolume", successvolume);
    v("fightSwordvolume", fightSwordvolume);
    v("cutSwordvolume", cutSwordvolume);
    v("movevolume", movevolume);
    v("stickmanDeathvolume", stickmanDeathvolume);
    v("clapvolume", clapvolume);
    v("mileStonevolume", mileStonevolume);
    v("bgMusicVolume", bgMusicVolume);
    v("sfxAudioSrc", sfxAudioSrc);
    v("bgAudioSrc", bgAudioSrc);
}

void AudioManager::AssignDefaultClips() {
    AudioSystem* sys = AudioSystem::Current();
    if (!sys) return;
    auto find = [&](const std::string& name) { return sys->clips().Find(name); };
    // Collects numbered variants from 1 up and skips missing ones: with "sword_2" absent, the list
    // holds three sounds. PickRandom therefore works on whatever was found.
    auto list = [&](const std::string& prefix, int count) {
        std::vector<Sound> out;
        for (int i = 1; i <= count; ++i)
            if (ClipRef c = find(prefix + std::to_string(i))) out.push_back({c, 0});
        return out;
    };
    winSfx.clip = find("win");
    woodSfx.clip = find("wood");
    clickSfx.clip = find("click");
    wallBreakSfx.clip = find("wall_break");
    chestOpenSfx.clip = find("chest_open");
    successSfx.clip = find("success");
    moveSfx.clip = find("move");
    clap.clip = find("clap");
    fightSwordSfx = list("sword_", 4);
    cutGrassSfx = list("grass_cut_", 3);
    stickmanDeath = list("death_", 3);
    mileStoneSfx = list("milestone_", 8);
    bgMusic = find("bg_music");
}

// The play count of a sound is raised here and lowered by a delayed routine, so it tells how many
// recent copies are still holding a slot.
void AudioManager::CRPlaySound(Sound& sound, float volumeScale, bool scaled, bool isMove) {
    if (!isAudioOn) return;
    if (sound.simultaneousPlayCount >= maxSimultaneousSounds) return;
    // A move sound does not overlap itself at all, whatever the general limit is.
    if (isMove && sound.simultaneousPlayCount > 0) return;
    sound.simultaneousPlayCount += 1;
    // The count already includes this copy, so the divisor is at least 1. With woodvolume 0.369, a
    // third overlapping copy plays at 0.123.
    float v = scaled ? volumeScale / static_cast<float>(sound.simultaneousPlayCount) : volumeScale;
    if (sfxAudioSrc) sfxAudioSrc->PlayOneShot(sound.clip, v);
    // A slot is held for part of the clip only: at ratio 0.7, a 1 s clip frees its slot after 0.7
    // s. A clip without a length frees it after a zero wait.
    const float hold = (sound.clip ? sound.clip->length() : 0.f) * ratioForSoundDelay;
    // The routine keeps this address until the hold ends, so the Sound must stay where it is in
    // memory; growing or replacing its list in the meantime would break that.
    Sound* target = &sound;
    StartRoutine(*this, [](Sound* s, float wait) -> Routine {
        co_await Seconds(wait);
        s->simultaneousPlayCount -= 1;
    }(target, hold));
}

// Returns a pointer into the list, not a copy, so that the throttle count is kept on the stored
// variant. An empty list gives null, which callers must check.
AudioManager::Sound* AudioManager::PickRandom(std::vector<Sound>& list) {
    if (list.empty()) return nullptr;
    return &list[static_cast<size_t>(Random::Range(0, static_cast<int>(list.size())))];
}

void AudioManager::PlayWood() {
    if (!woodSfx.clip) return Log::Info("INSERT WOOD SFX!");
    CRPlaySound(woodSfx, woodvolume, true, false);
}

void AudioManager::PlayClick() {
    if (!clickSfx.clip) return Log::Info("INSERT CLICK SFX!");
    CRPlaySound(clickSfx, clickvolume, true, false);
}

void AudioManager::PlayWallBreak() {
    if (!wallBreakSfx.clip) return;
    CRPlaySound(wallBreakSfx, wallBreakvolume, true, false);
}

void AudioManager::PlayChestOpen() {
    if (!chestOpenSfx.clip) return Log::Info("INSERT Chest SFX!");
    // Not scaled, so overlapping copies keep their full volume.
    CRPlaySound(chestOpenSfx, chestOpenVolume, false, false);
}

void AudioManager::PlayFightSword() {
    Sound* s = PickRandom(fightSwordSfx);
    if (!s || !s->clip) return Log::Info("INSERT FIGHT SFX!");
    CRPlaySound(*s, fightSwordvolume, true, false);
}

void AudioManager::PlayCutSword() {
    Sound* s = PickRandom(cutGrassSfx);
    if (!s || !s->clip) return Log::Info("INSERT CUT SFX!");
    CRPlaySound(*s, cutSwordvolume, true, false);
}

void AudioManager::PlaySuccess() {
    if (!successSfx.clip) return Log::Info("INSERT SUCESS SFX!");
    CRPlaySound(successSfx, successvolume, true, false);
}

void AudioManager::PlayMove() {
    if (!moveSfx.clip) return Log::Info("INSERT MOVE SFX!");
    CRPlaySound(moveSfx, movevolume, true, true);
}

void AudioManager::PlayWin() {
    if (!winSfx.clip) return Log::Info("INSERT WIN SFX!");
    CRPlaySound(winSfx, 1.f, true, false);
}

void AudioManager::PlayStickmanDeath() {
    Sound* s = PickRandom(stickmanDeath);
    if (!s || !s->clip) return;
    CRPlaySound(*s, stickmanDeathvolume, true, false);
}

void AudioManager::PlayMileStoneSound(int i) {
    if (mileStoneSfx.empty()) return Log::Info("INSERT MILESTONE SFX!");
    // -1 asks for silence; other indexes out of range fall back to the first sound.
    if (i == -1) return;
    if (i < 0 || i >= static_cast<int>(mileStoneSfx.size())) i = 0;
    // The last milestone also gets the clap: with eight sounds that is index 7, while index 8 has
    // already become 0 above.
    if (i == static_cast<int>(mileStoneSfx.size()) - 1 && clap.clip)
        CRPlaySound(clap, clapvolume, true, false);
    CRPlaySound(mileStoneSfx[static_cast<size_t>(i)], mileStonevolume, false, false);
}

void AudioManager::SwitchAudioStatus() {
    // Only later effects are affected; nothing here stops a sound that is already playing.
    isAudioOn = !isAudioOn;
    (void)Prefs().SetInt("AUDIO_STATUS", isAudioOn ? 1 : 0);
}

void AudioManager::SwitchMusicStatus() {
    isMusicOn = !isMusicOn;
    (void)Prefs().SetInt("MUSIC_STATUS", isMusicOn ? 1 : 0);
    UpdateBgMusic();
}

// Calling this with music on assigns the clip again and calls Play, so it is meant for a change of
// setting, not for every frame.
void AudioManager::UpdateBgMusic() {
    if (!isMusicOn) {
        if (bgAudioSrc) bgAudioSrc->Stop();
        return;
    }
    if (!bgMusic) {
        Log::Info("INSERT BG MUSIC!");
        return;
    }
    if (!bgAudioSrc) return;
    bgAudioSrc->clip = bgMusic;
    bgAudioSrc->volume = bgMusicVolume;
    bgAudioSrc->loop = true;
    bgAudioSrc->Play();
}

}  // namespace tt::game
