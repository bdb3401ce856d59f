#pragma once
// The persistent sound player: one playback source per named sound.
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/media/audio.h"

class Sound {
public:
    std::string name;
    engine::AudioClipRef clip;
    float volume = 0.75f;
    float pitch = 1.0f;
    bool loop = false;
    std::string mixerGroup;  // playback always goes to the manager's group instead
    engine::AudioSource* source = nullptr;
};

class AudioManager : public engine::ComponentOf<AudioManager, engine::Behaviour> {
public:
    static inline AudioManager* instance = nullptr;

    std::string mixerGroup = "Master";
    // The scene may set the list; left empty, it holds every sound of the game, synthesized.
    std::vector<Sound> sounds;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void Play(const std::string& sound);
    void Stop(const std::string& sound);
    void PlayMusic();  // unless "musicOff" is present
    void StopMusic();
    void PlayButtonClick();

    const Sound* Find(const std::string& sound) const;

private:
    // The named sound's source; warns when there is no such sound.
    engine::AudioSource* SourceOf(const std::string& sound) const;
    bool _duplicate = false;
};
