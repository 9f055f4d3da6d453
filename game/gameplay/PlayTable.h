#pragma once

#include "engine/scene/Component.h"

// The table the pieces lie on: a picture behind everything of the board that covers the main
// camera's whole view, whatever the zoom and the screen's shape, so the board never shows a bare
// edge. It follows the camera (the view, not the world), scaled by the cover rule with a small
// margin, so a zoom running this frame does not uncover an edge.
class PlayTable : public engine::Component {
public:
    // Below the snap preview, which lies below every piece.
    static constexpr int SORTING_ORDER = -100;
    // Share of the view added on each side.
    static constexpr float MARGIN = 0.03f;

protected:
    void Start() override;
    void Update() override;

private:
    void Cover();
};
