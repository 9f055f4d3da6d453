/*
 * Applies the tablet size and position once on waking; on a phone, or without a rectangle, the
 * object stays as the scene set it.
 */
#include "game/menus/AdjustView.h"

#include "game/core/HardwareUtils.h"

#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"

// Exactly 3.0 inches already counts as a tablet.
bool AdjustView::IsPhone() { return Kestrune::HardwareUtils::DisplayHeightInInch() < PHONE_MAX_INCHES; }

void AdjustView::Awake()
{
    if (IsPhone()) return;
    auto* rect = GetComponent<engine::RectTransform>();
    if (!rect) {
        engine::Log::Error("AdjustView: " + Owner().Name() + " has no interface rectangle");
        return;
    }
    rect->SetAnchoredPosition(_positionOnTablet);
    rect->SetSizeDelta(_sizeOnTablet);
}
