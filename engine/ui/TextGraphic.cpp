#include "engine/ui/TextGraphic.h"

#include "engine/core/Log.h"
#include "engine/Engine.h"
#include "engine/render/Texture.h"
#include "engine/render/text/FontLibrary.h"
#include "engine/render/text/LineBreak.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawContext.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// The topmost canvas above an object: its scale is the one the screen applies.
const Canvas* RootCanvasOf(const SceneObject& object)
{
    const Canvas* found = nullptr;
    for (const SceneObject* o = &object; o; o = o->Parent()) {
        if (const Canvas* c = o->GetComponent<Canvas>()) found = c;
    }
    return found;
}

// Half a pixel of slack so that rounding inside the layout never counts as overflow.
constexpr float FIT_SLACK = 0.5f;

} // namespace

TextGraphic::TextGraphic() { SetRaycastTarget(false); }

std::string TextGraphic::OneWordPerLine(const std::string& utf8, const std::string& language)
{
    const auto decoded = TextLayout::DecodeUtf8(utf8);
    std::vector<char32_t> codePoints;
    codePoints.reserve(decoded.size());
    for (const auto& [cp, offset] : decoded) codePoints.push_back(cp);
    const std::vector<bool> breaks = LineBreak::BreaksBefore(codePoints, language);
    std::string out;
    out.reserve(utf8.size() * 2);
    for (std::size_t i = 0; i < decoded.size(); ++i) {
        const std::size_t begin = decoded[i].second;
        const std::size_t end = i + 1 < decoded.size() ? decoded[i + 1].second : utf8.size();
        if (LineBreak::IsSpace(decoded[i].first)) {
            out += '\n';
            continue;
        }
        if (breaks[i] && !out.empty() && out.back() != '\n') out += '\n';
        out.append(utf8, begin, end - begin);
    }
    return out;
}

void TextGraphic::SetText(std::string text)
{
    if (text == _text) return;
    _text = std::move(text);
    _dirty = true;
    _warnedOverflow = false;
}

void TextGraphic::SetFontSize(float size)
{
    if (size == _fontSize) return;
    _fontSize = size;
    _dirty = true;
}

void TextGraphic::SetMinFontSize(float size)
{
    _minFontSize = size;
    _dirty = true;
}

void TextGraphic::SetAutoShrink(bool shrink)
{
    _autoShrink = shrink;
    _dirty = true;
}

void TextGraphic::SetWrap(bool wrap)
{
    _wrap = wrap;
    _dirty = true;
}

void TextGraphic::SetAlignment(TextAlignment alignment)
{
    _alignment = alignment;
    _dirty = true;
}

void TextGraphic::SetVerticalAlign(engine::VerticalAlignment alignment) { _verticalAlignment = alignment; }

void TextGraphic::SetLineSpacing(float spacing)
{
    _lineSpacing = spacing;
    _dirty = true;
}

void TextGraphic::SetBold(bool bold)
{
    _bold = bold;
    _dirty = true;
}

void TextGraphic::SetLanguage(std::string language)
{
    _language = std::move(language);
    _dirty = true;
}

std::string TextGraphic::EffectiveLanguage() const
{
    if (!_language.empty()) return _language;
    if (const UiSystem* ui = GetEngine().Service<UiSystem>()) return ui->Language();
    return "en";
}

float TextGraphic::AppliedFontSize()
{
    Refresh();
    return _appliedSize;
}

Vector2 TextGraphic::TextSize()
{
    Refresh();
    return _layoutScale > 0.0f ? _layout.Size / _layoutScale : Vector2{};
}

bool TextGraphic::Overflows()
{
    Refresh();
    return _overflows;
}

void TextGraphic::Refresh()
{
    const Canvas* canvas = RootCanvasOf(Owner());
    const float scale = canvas && canvas->ScaleFactor() > 0.0f ? canvas->ScaleFactor() : 1.0f;
    const Vector2 size = Rect().Size();
    const std::string language = EffectiveLanguage();
    if (!_dirty && scale == _layoutScale && size == _laidOutRectSize && language == _laidOutLanguage) return;
    _dirty = false;
    _layoutScale = scale;
    _laidOutRectSize = size;
    _laidOutLanguage = language;

    const float wrapPx = _wrap && size.x > 0.0f ? size.x * scale : 0.0f;
    Fit(size * scale, wrapPx, language);
    if (wrapPx > 0.0f) BalanceLines(wrapPx, language);
}

void TextGraphic::BalanceLines(float wrapPx, const std::string& language)
{
    // Lines of even length: of the wrap widths that keep the number of lines, the one whose
    // shortest line is longest next to its widest, so no word or character is left alone on a
    // line. Never narrower than the widest word, which would then break inside.
    const std::size_t lineCount = _layout.Lines.size();
    if (lineCount < 2 || _layout.Glyphs.empty()) return;
    auto evenness = [](const TextLayoutResult& layout) {
        float shortest = 0.0f, widest = 0.0f;
        bool first = true;
        for (const TextLine& line : layout.Lines) {
            if (line.GlyphCount == 0) continue; // an empty line of the text's own
            shortest = first ? line.Width : std::min(shortest, line.Width);
            widest = std::max(widest, line.Width);
            first = false;
        }
        return widest > 0.0f ? shortest / widest : 1.0f;
    };
    const float px = _appliedSize * _layoutScale;
    const float narrowest = std::max(LayoutAt(px, 0.0f, language, true).Size.x + FIT_SLACK, 0.5f * wrapPx);
    constexpr int STEPS = 12;
    // A narrower width must make the lines clearly more even to be taken.
    float bestEvenness = evenness(_layout) + 0.05f;
    for (int step = 1; step <= STEPS; ++step) {
        const float width = wrapPx - (wrapPx - narrowest) * float(step) / float(STEPS);
        if (width <= 0.0f) break;
        TextLayoutResult candidate = LayoutAt(px, width, language, false);
        if (candidate.Lines.size() > lineCount) break; // narrower still only adds lines
        const float e = evenness(candidate);
        if (e > bestEvenness) {
            bestEvenness = e;
            _layout = std::move(candidate);
        }
    }
}

void TextGraphic::Fit(Vector2 sizePx, float wrapPx, const std::string& language)
{
    const float scale = _layoutScale;
    const float widthPx = sizePx.x;
    const float heightPx = sizePx.y;
    const float fullSize = std::isfinite(_fontSize) ? std::max(_fontSize, 0.0f) : 0.0f;

    auto layoutAt = [&](float px) { return LayoutAt(px, wrapPx, language, false); };
    auto fits = [&](float px, const TextLayoutResult& layout) {
        if (layout.Size.x > widthPx + FIT_SLACK || layout.Size.y > heightPx + FIT_SLACK) return false;
        // Wrapping breaks a word that is wider than the line; a smaller size is better than that.
        if (wrapPx > 0.0f && LayoutAt(px, 0.0f, language, true).Size.x > widthPx + FIT_SLACK) return false;
        return true;
    };

    const float fullPx = fullSize * scale;
    _appliedSize = fullSize;
    _layout = layoutAt(fullPx);
    _overflows = false;
    if (_text.empty() || fullPx <= 0.0f) return;
    // A rectangle with no area is not laid out yet (or hidden by design); nothing to fit into.
    if (widthPx <= 0.0f || heightPx <= 0.0f) return;
    if (fits(fullPx, _layout)) return;
    if (!_autoShrink) {
        _overflows = true;
        return;
    }

    // The largest whole pixel size that fits, down to the smallest allowed one.
    const float minUnits = std::clamp(std::isfinite(_minFontSize) ? _minFontSize : 1.0f, 1.0f / scale, fullSize);
    int lo = std::max(1, int(std::ceil(minUnits * scale - 1e-3f)));
    int hi = int(std::ceil(fullPx)) - 1;
    int best = -1;
    TextLayoutResult bestLayout;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        TextLayoutResult candidate = layoutAt(float(mid));
        if (fits(float(mid), candidate)) {
            best = mid;
            bestLayout = std::move(candidate);
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    if (best > 0) {
        _layout = std::move(bestLayout);
        _appliedSize = float(best) / scale;
        return;
    }
    const float smallestPx = std::max(1.0f, std::ceil(minUnits * scale - 1e-3f));
    _layout = layoutAt(smallestPx);
    _appliedSize = smallestPx / scale;
    _overflows = true;
    if (!_warnedOverflow) {
        _warnedOverflow = true;
        Log::Warning(std::string(KindName()) + ": the text of " + Owner().Name() +
                     " does not fit its rectangle even at the smallest size");
    }
}

void TextGraphic::Populate(UiDrawContext& context)
{
    Refresh();
    if (_layout.Glyphs.empty() || _layoutScale <= 0.0f) return;
    // The glyph pages go to the GPU once the whole interface is drawn, like every other texture
    // of its quads: a page uploaded here would be uploaded again by each later text of the frame
    // that adds glyphs to it.
    FontLibrary& fonts = FontLibrary::Shared();
    const float k = 1.0f / _layoutScale;
    const engine::Rect r = Rect().GetRect();
    const float boxWidth = _layout.BoxWidth * k;
    const float height = _layout.Size.y * k;
    float hf = 0.0f;
    if (_alignment == TextAlignment::Center) hf = 0.5f;
    if (_alignment == TextAlignment::Right) hf = 1.0f;
    float vf = 0.0f;
    if (_verticalAlignment == engine::VerticalAlignment::Middle) vf = 0.5f;
    if (_verticalAlignment == engine::VerticalAlignment::Bottom) vf = 1.0f;
    const float left = r.x + (r.width - boxWidth) * hf;
    const float top = r.YMax() - (r.height - height) * vf;
    const Material* material = fonts.TextMaterial().get();
    // Drawn at the size it was rasterised at (no rotation, no extra scale, no pressed button
    // around it), glyphs go on whole pixels and stay as sharp as the atlas has them.
    const Vector3 lossy = Transform().LossyScale();
    const bool upright = context.Scales.empty() && Transform().Rotation() == 0.0f &&
                         std::abs(lossy.x - _layoutScale) <= 1e-4f * _layoutScale &&
                         std::abs(lossy.y - _layoutScale) <= 1e-4f * _layoutScale;
    for (const GlyphQuad& g : _layout.Glyphs) {
        if (!g.Page) continue;
        if (upright) {
            const Vector2 topLeft = context.ToScreen(Rect(), {left + g.Position.x * k, top + g.Position.y * k});
            const float sx = std::round(topLeft.x);
            const float sy = std::round(topLeft.y);
            context.AddScreenQuad(*this,
                                  {Vector2{sx, sy - g.Size.y}, Vector2{sx + g.Size.x, sy - g.Size.y},
                                   Vector2{sx + g.Size.x, sy}, Vector2{sx, sy}},
                                  g.Page, g.Uv, GlyphTint(g), material);
            continue;
        }
        const float x0 = left + g.Position.x * k;
        const float y1 = top + g.Position.y * k;
        const float x1 = x0 + g.Size.x * k;
        const float y0 = y1 - g.Size.y * k;
        context.AddQuad(*this, {Vector2{x0, y0}, Vector2{x1, y0}, Vector2{x1, y1}, Vector2{x0, y1}}, g.Page, g.Uv,
                        GlyphTint(g), material);
    }
}

} // namespace engine
