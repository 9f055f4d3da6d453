#pragma once

#include "engine/scene/Component.h"

// Keeps a 4:3 backdrop covering the whole screen: scales its object by the title's cover rule
// whenever the screen's size changes (a resized window, full screen switched on or off, a turned
// device), so no bar of bare canvas shows at the sides or the top.
class CoverBackground : public engine::Component {
protected:
    void Start() override;
    void Update() override;

private:
    void Apply();

    int _width = -1;
    int _height = -1;
};
