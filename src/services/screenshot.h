#pragma once
// Developer shortcuts: Z toggles the diagnostic pause, Enter saves a screenshot named
// Screen<counter>_<width>x<height>_<second>.jpg in the data folder's "screenshots" folder.
#include <string>

#include "engine/core/behaviour.h"

class Screenshot : public engine::ComponentOf<Screenshot, engine::Behaviour> {
public:
    static inline Screenshot* instance = nullptr;

    int counter = 1;      // number of the last screenshot; raised before each capture
    bool paused = false;  // the diagnostic pause

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    // The file name for a capture: counter, screen size in pixels, seconds of the local time.
    static std::string FileName(int counter, int width, int height, int second);
    static std::string Folder();  // the device's capture folder
};
