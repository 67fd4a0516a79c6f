/*
 * Lays a marked-up text out into lines of glyphs and pictures, draws the glyphs as quads and
 * answers which link lies under a screen point. A mesh rebuild runs `ProcessText`, a second time
 * if the font atlas moved meanwhile, emits the quads from `lineList` and schedules `LateProcess`,
 * which replaces the object's children with copies of the pictures in `textures`. The hit tests
 * read the boxes and text indices left in `lineList`, so they answer for the last layout.
 * `isBuilding` marks a layout in progress, during which a font rebuild just sets a flag.
 */
#include "ui/ui_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "stage/ui/canvas.h"
#include "stage/ui/rect_transform_utility.h"
#include "stage/ui/utf8.h"

namespace ui {

using stage::CharacterInfo;
using stage::Color;
using stage::Color32;
using stage::FontStyle;
using stage::Ref;
using stage::UIVertex;
using stage::Vector2;
using stage::Vector3;

namespace {
std::size_t FindFrom(std::u32string_view text, std::u32string_view what, std::size_t from)
{
    return from > text.size() ? std::u32string_view::npos : text.find(what, from);
}
} // namespace

UIText::UIText()
{
    // The name must stay equal to the one `OnPopulateMesh` passes to `Invoke`.
    DefineCall("LateProcess", &UIText::LateProcess);
}

// Tries the names in list order and takes the first that fits, not the longest: with "ab" listed
// before "abc", the text "abc" yields "ab". A three-character match at offset 5 leaves `offset` at
// 7, its last character.
Ref<stage::Scenode> UIText::MatchSymbol(std::u32string_view text, int& offset, int textLength) const
{
    if (!altas)
        return {};
    const std::vector<std::u32string>& names = altas->GetMatchNames32();
    const int available = std::min(textLength, static_cast<int>(text.size())) - offset;
    for (std::size_t k = 0; k < names.size(); ++k) {
        const std::u32string& name = names[k];
        // An empty name stands for a destroyed entry and would match everywhere. The signed
        // comparison keeps a negative `available` from turning into a huge unsigned number.
        if (name.empty() || static_cast<long long>(name.size()) > available)
            continue;
        if (text.compare(static_cast<std::size_t>(offset), name.size(), name) != 0)
            continue;
        offset += static_cast<int>(name.size()) - 1;
        return altas->onMatch(altas->names[k]);
    }
    return {};
}

void UIText::GetCharInfo(char32_t ch, FontStyle fontStyleValue, CharacterInfo& info) const
{
    info = CharacterInfo{};
    Ref<stage::Font> f = font();
    if (!f)
        return;
    // Every font here is dynamic: request the glyph at the font size and style, then read it.
    char utf8[5];
    f->RequestCharactersInTexture(std::string_view(utf8, markup::EncodeUtf8(ch, utf8)), fontSize(), fontStyleValue);
    f->GetCharacterInfo(ch, info, fontSize(), fontStyleValue);
}

// ------------------------------------------------------------------------------ layout

void UIText::ProcessText()
{
    needRebuildText = false;
    Ref<stage::Font> f = font();
    if (!f) {
        lineList.clear();
        textures.clear();
        return;
    }
    // The layout clears lineList and textures itself, keeping the lines' storage for reuse.

    atlasMoved = false;
    if (text() != decodedText) {  // decode only a changed text
        decodedText = text();
        codePoints = ToCodePoints(decodedText);
    }
    stage::UIRect* rt = rectTransform();
    RichTextSettings settings;
    settings.rect = rt ? rt->rect() : stage::Rect{0, 0, 0, 0};
    settings.pivotY = rt ? rt->pivot().y : 0.5f;
    settings.fontSize = fontSize();
    settings.fontStyle = fontStyle();
    settings.lineSpacing = lineSpacing();
    settings.wrapping = horizontalOverflow() == stage::HorizontalWrapMode::Wrap;
    settings.truncating = verticalOverflow() == stage::VerticalWrapMode::Truncate;
    settings.richText = supportRichText();
    settings.color = color();
    settings.alignment = static_cast<int>(alignment());
    // Each distinct glyph is requested and read once per run. A request that grows or rebuilds
    // the atlas moves earlier glyphs' UVs: the cache starts again and the run counts as stale.
    glyphCache.clear();
    int atlasVersion = f->textureRebuildCount();
    CharacterInfo info;
    auto glyph = [&](char32_t ch, FontStyle style) -> const CharacterInfo& {
        // The code point fills the low 32 bits and the style the high ones, so U+0041 in style 1
        // has the key 0x100000041.
        const std::uint64_t key = static_cast<std::uint64_t>(ch) | (static_cast<std::uint64_t>(style) << 32);
        auto it = glyphCache.find(key);
        if (it != glyphCache.end())
            return it->second;
        info = CharacterInfo{};
        char utf8[4];
        f->RequestCharactersInTexture(std::string_view(utf8, markup::EncodeUtf8(ch, utf8)), settings.fontSize, style);
        f->GetCharacterInfo(ch, info, settings.fontSize, style);
        if (f->textureRebuildCount() != atlasVersion) {
            atlasVersion = f->textureRebuildCount();
            glyphCache.clear();
            atlasMoved = true;
        }
        // The glyph was read after its request, so it belongs in the emptied cache. Clearing ends
        // the life of references returned earlier; a caller must not keep one across glyph calls.
        return glyphCache.emplace(key, info).first->second;
    };
    auto picture = [&](std::u32string_view t, int& i, int length, LineObject& item, float& w, float& h) {
        Ref<stage::Scenode> found = MatchSymbol(t, i, length);
        if (!found)
            return false;
        const stage::UIRect* pr = dynamic_cast<const stage::UIRect*>(found->transform());
        const stage::Rect r = pr ? pr->rect() : stage::Rect{0, 0, 0, 0};
        w = r.width;
        h = r.height;
        item.sceneObject = std::move(found);
        return true;
    };
    const RichTextMeasures m =
        LayoutRichText(std::u32string_view(codePoints), settings, glyph, picture, lineList, textures, scratch);
    height = m.height;
    width = m.width;
    renderWidth = m.renderWidth;
}

void UIText::OnFontTextureRebuilt()
{
    // Mid-layout, the earlier glyphs' UVs are stale: the rebuild lays the text out once more.
    if (isBuilding)
        needRebuildText = true;
    else
        SetVerticesDirty();
}

void UIText::OnPopulateMesh(stage::VertexHelper& vh)
{
    Ref<stage::Font> f = font();
    if (!f)
        return;
    WatchFont(f.Get());
    // A call arriving in the middle of a layout must not start another over the same `lineList`;
    // it asks the outer run for a second pass.
    if (isBuilding) {
        needRebuildText = true;
        return;
    }
    isBuilding = true;
    ProcessText();
    // The atlas changed under the run (a rebuild tells the listener; a growth only moves UVs):
    // lay out once more with the atlas as it is now.
    if (needRebuildText || atlasMoved)
        ProcessText();
    // The flag makes `LateProcess` act once per rebuild, however many calls are pending.
    needRebuildTexture = true;
    isBuilding = false;
    Invoke("LateProcess", 0.0f);

    vh.Clear();
    for (const std::vector<LineObject>& line : lineList)
        for (const LineObject& item : line) {
            if (!item.font)
                continue;
            vh.AddUIVertexQuad(item.verts);
            if (item.hasEffects)
                vh.AddUIVertexQuad(item.effects);
        }
}

// Removes every live child, including any that `LateProcess` did not make, so a text's object
// cannot keep children of its own across a rebuild.
void UIText::DestroyChildren()
{
    stage::Transform* own = transform();
    if (own == nullptr)
        return;
    // Runs from the last child down, since an immediate destroy takes the child out of the list
    // and would shift the ones after it.
    for (std::size_t k = own->childCount(); k-- > 0;) {
        stage::Transform* child = own->GetChild(k);
        if (child != nullptr && !stage::IsNone(child->scenode()))
            stage::DestroyImmediate(child->scenode());
    }
}

void UIText::LateProcess()
{
    if (!needRebuildTexture)
        return;
    needRebuildTexture = false;
    Ref<stage::Scenode> own(scenode());
    if (!own || own->isDestroying())
        return;
    DestroyChildren();
    for (const LineObject& item : textures) {
        if (!item.sceneObject)
            continue;  // the entry was destroyed since the layout
        Ref<stage::Scenode> clone = stage::Instantiate(*item.sceneObject, own->transform(), false);
        if (!clone)
            continue;
        clone->transform()->SetLocalPosition({item.x, item.y, 0});
        // An entry may be kept inactive as a template; its copy has to show.
        clone->SetActive(true);
    }
}

void UIText::OnDisable()
{
    // Only the component's own switch removes the picture copies; deactivating the object keeps them.
    if (enabled())
        return;
    Ref<stage::Scenode> own(scenode());
    if (own && !own->isDestroying())
        DestroyChildren();
}

// ------------------------------------------------------------------------------ hit tests

int UIText::GetExactCharacterIndex(Vector3 p) const
{
    // The bounds are inclusive, so on an edge shared by two boxes the earlier item wins.
    for (const std::vector<LineObject>& line : lineList)
        for (const LineObject& item : line)
            if (item.x <= p.x && p.x <= item.x + item.width && item.y <= p.y && p.y <= item.y + item.height)
                return item.index;
    return -1;
}

// Works backwards from the character hit: finds the nearest opening tag at or before it, then
// checks that no closing tag lies between. In "[url=abc]hi[/url]" a hit on "h" has index 9; the
// opening is found at 0, the target spans 5 to 7, and the closing tag at 11 is not before 9, so
// "abc" is returned.
std::optional<std::string> UIText::GetUrlAtPosition(Vector2 screenPosition) const
{
    if (text().empty())
        return std::nullopt;
    const std::u32string str = ToCodePoints(text());
    const std::u32string_view t(str);
    stage::UIRect* rt = rectTransform();
    if (rt == nullptr)
        return std::nullopt;
    stage::Canvas* c = canvas();
    const stage::Camera* camera = c ? c->eventCamera() : nullptr;
    Vector2 local;
    if (!stage::RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, screenPosition, camera, local))
        return std::nullopt;
    const int i = GetExactCharacterIndex({local.x, local.y, 0});
    // The boxes come from the last layout, while the text is decoded afresh and may have become
    // shorter.
    if (i < 0 || i >= static_cast<int>(t.size()))
        return std::nullopt;
    static constexpr std::u32string_view OPEN = U"[url=";
    static constexpr std::u32string_view CLOSE = U"[/url]";
    std::size_t start;
    if (t.compare(static_cast<std::size_t>(i), OPEN.size(), OPEN) == 0) {
        start = static_cast<std::size_t>(i);
    } else {
        if (i < 4)
            return std::nullopt;
        // The tag is five characters long, so `i` - 4 is the last start at which it ends no later
        // than `i`.
        start = t.rfind(OPEN, static_cast<std::size_t>(i) - 4);
        if (start == std::u32string_view::npos)
            return std::nullopt;
    }
    const std::size_t s = start + OPEN.size();
    const std::size_t e = FindFrom(t, U"]", s);
    if (e == std::u32string_view::npos)
        return std::nullopt;
    const std::size_t close = FindFrom(t, CLOSE, e);
    // Without a closing tag the link runs to the end of the text.
    if (close != std::u32string_view::npos && close < static_cast<std::size_t>(i))
        return std::nullopt;
    return ToUtf8(t.substr(s, e - s));
}

void UIText::CopyFrom(const stage::Component& source)
{
    Text::CopyFrom(source);
    const auto& s = static_cast<const UIText&>(source);
    altas = s.altas;
}

} // namespace ui
