// levelSelection: a self-contained quick-play screen. A main page, a mission page, a level page
// in three sub-pages, a vehicle page that plays only the trucks the player owns, a sound toggle
// and a loading overlay; it saves "Level", "CarNo" and the truck played ("Vehicle"), and loads
// "Gameplay".
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/media/audio.h"
#include "engine/media/material.h"
#include "engine/scenes/reflect.h"

class levelSelection : public engine::Component {
public:
    static void reflect(engine::TypeBuilder<levelSelection> t);

    using ObjectRef = engine::Ref<engine::Object>;

    ObjectRef main, mission, levelsel;
    ObjectRef SoundOn, SoundOff;
    ObjectRef loding;
    ObjectRef Tractor1, Tractor2, Tractor3;
    ObjectRef Next, Back;
    ObjectRef VechilePannel;
    ObjectRef LockedButton, LockedButton2;  // lock notes of the second and third truck
    ObjectRef PlayButton;                   // ours: the truck page's PLAY, off for a locked truck
    ObjectRef Lnext1, Lnext2, Lback1, Lback2;
    ObjectRef one, two, three;  // level sub-pages
    std::vector<ObjectRef> b;   // level buttons: Button, child 0 lock icon; empty: those of the sub-pages
    engine::Ref<engine::AudioSource> aud;
    std::shared_ptr<engine::AudioClip> clip;
    int num = 0;  // truck shown, 0..2
    std::shared_ptr<engine::Material> Tractor1_M;
    std::vector<std::shared_ptr<engine::Texture>> Tractor1_T;

    void awake() override;
    void start() override;

    void ActiveMissionFromMain();
    void ActiveLevelFromMain();
    void BackToMissionFromLevel();
    void BackMainFromMission();
    void BackMainFromLevel();
    void setlevel(int a);
    void BackVechile();
    void PlayGame();
    void AdShow();
    void PlayAudio();
    void OpenUrl(std::string url);
    void Quit();
    void Back1();
    void Back2();
    void next2();
    void Sound(float sound);
    void SetSound();
    void NextCar();
    void BackCar();
    void SetTractorTexture(int a);

    engine::Routine Loadding();
    engine::Routine LoaddingAD();

private:
    void ShowSubPage(int page);
    void ShowSound(float volume);
    void ShowCar(int car);
    void ShowOnlyCar(int car);  // -1: none
    float unmuted_volume_ = 1;  // what the sound toggle turns back on to
};
