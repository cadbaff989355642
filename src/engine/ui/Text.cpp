#include "engine/ui/Text.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Screen.h"

namespace eng {

namespace {
float gSizeScale = 1;
}  // namespace

void Text::setSizeScale(float scale) {
    gSizeScale = std::clamp(scale, 0.5f, 2.f);
}

float Text::sizeScale() {
    return gSizeScale;
}

// Copies the settings only. The parse and layout caches start empty, so a copy lays itself out on
// first use. A new setting must be listed here too, or copies would fall back to its default.
Text::Text(const Text& o)
    : Graphic(o),
      IPointerClickHandler(o),
      text(o.text),
      fontSize(o.fontSize),
      bold(o.bold),
      alignment(o.alignment),
      wrap(o.wrap),
      richText(o.richText),
      lineSpacing(o.lineSpacing),
      bestFit(o.bestFit),
      minSize(o.minSize),
      maxSize(o.maxSize),
      icon(o.icon),
      iconGap(o.iconGap) {}

const ui::RichText& Text::parsed() {
    // Only the string and the markup switch count here. Size, weight and colour are applied later
    // in runs(), so changing them does not parse the text again.
    if (cachedText_ != text || cachedRich_ != richText || (parsed_.runs.empty() && !text.empty())) {
        cachedText_ = text;
        cachedRich_ = richText;
        if (richText) {
            parsed_ = ui::parseRichText(text);
        } else {
            parsed_ = {};
            if (!text.empty()) {
                ui::RichRun r;
                r.text = text;
                parsed_.runs.push_back(std::move(r));
            }
        }
    }
    return parsed_;
}

std::vector<text::TextRun> Text::runs(bool forShadow) const {
    std::vector<text::TextRun> out;
    out.reserve(parsed_.runs.size());
    // Alpha goes into the draw tint so fades do not lay the text out again.
    const Color own = drawColor();
    for (const auto& r : parsed_.runs) {
        text::TextRun t;
        t.text = r.text;
        t.size = (r.size > 0 ? r.size * sizeScale() : baseSize()) * fit_;
        if (forShadow)
            t.color = {1, 1, 1, 1};
        else if (r.hasColor)
            t.color = {r.color.r / 255.f, r.color.g / 255.f, r.color.b / 255.f, r.color.a / 255.f};
        else
            t.color = {own.r, own.g, own.b, 1};
        t.bold = bold || r.bold;
        t.italic = r.italic;
        t.link = r.link;
        out.push_back(std::move(t));
    }
    return out;
}

text::TextParams Text::params() const {
    text::TextParams p;
    const Vec2 size = node() ? node()->rectSize() : Vec2{};
    p.width = std::max(0.f, size.x - iconReserve());
    p.height = size.y;
    // Relies on TextAnchor listing its values row by row: MiddleRight is 5, so 5 % 3 = 2 is the
    // right column and 5 / 3 = 1 the middle row.
    const int a = static_cast<int>(alignment);
    p.hAlign = static_cast<text::HAlign>(a % 3);
    p.vAlign = static_cast<text::VAlign>(a / 3);
    p.wrap = wrap;
    p.lineSpacing = lineSpacing;
    p.scale = Screen::scale();
    return p;
}

Node* Text::iconNode() const {
    Node* n = node();
    if (icon.empty() || !n || !n->parent()) return nullptr;
    Node* i = n->parent()->find(icon);
    return i && i != n && i->activeSelf() ? i : nullptr;
}

float Text::iconReserve() const {
    const Node* i = iconNode();
    return i ? i->rectSize().x + iconGap : 0;
}

float Text::smallestSize() const {
    // The bounds come from the text's own sizes: a larger text setting never lets a text shrink
    // further than it would without it.
    const float own = ownSize();
    if (!bestFit) return std::min(fontSize, baseSize());
    const float least = minSize > 0 ? std::min(minSize, own) : std::min(own, std::max(18.f, own * 0.6f));
    return std::min(least, baseSize());
}

void Text::refresh() {
    parsed();
    const auto p = params();
    const Color own = drawColor();
    std::string key = fmt::format("{}|{}|{}|{}|{}|{}|{}|{}|{}|{}|{}|{}|{}|{}|{}|{}", text, richText, fontSize,
                                  bold, p.width, p.height, static_cast<int>(alignment), wrap, lineSpacing,
                                  p.scale, own.r, own.g * 7 + own.b, bestFit, minSize, maxSize, sizeScale());
    if (key == blockKey_ && block_) return;
    blockKey_ = std::move(key);
    fit_ = 1;
    if ((bestFit || sizeScale() != 1) && p.width > 0) {
        auto full = runs(false);
        fit_ = text::TextEngine::instance().fitScale(full, p, smallestSize() / baseSize());
    }
    auto r = runs(false);
    block_ = text::TextEngine::instance().layout(r, p);
    shadowBlock_.reset();
}

float Text::fittedSize() {
    refresh();
    return baseSize() * fit_;
}

void Text::applyLayout() {
    Node* i = iconNode();
    Node* n = node();
    if (!i || !n || text.empty()) return;
    refresh();
    // The icon sits a gap before the text's left edge; the text box already leaves room for it.
    const Rect r = n->rect();
    const float textLeft = r.x + iconReserve() + (block_ ? block_->bounds.x : 0);
    // The label and its icon have different local spaces, so the point goes through world space
    // into the icon's parent.
    const Vec2 world = n->transformPoint({textLeft - iconGap, r.y + r.height / 2});
    Node* parent = i->parent();
    const Vec2 local = parent ? parent->inverseTransformPoint(world) : world;
    const Rect ir = i->rect();
    Vec3 pos = i->localPosition();
    // Puts the icon's right edge on that point whatever its pivot: a 30 wide icon pivoted at its
    // centre has its right edge at 15, so its position lands 15 further left. Only x changes.
    pos.x = local.x - (ir.x + ir.width);
    i->setLocalPosition(pos);
}

const text::TextBlock* Text::block() {
    refresh();
    return block_.get();
}

Vec2 Text::preferredSize() {
    refresh();
    return block_ ? Vec2{block_->contentSize.x, block_->contentSize.y} : Vec2{};
}

void Text::draw(DrawContext& ctx) {
    Node* n = node();
    const Color c = drawColor();
    if (!n || text.empty() || c.a * ctx.alpha <= 0 || !ctx.renderer) return;
    refresh();
    if (!block_) return;
    gfx::Quad q = Screen::outputQuad(*n);
    if (const float reserve = iconReserve(); reserve > 0) {
        // The block covers the rect right of the icon.
        const float f = std::clamp(reserve / std::max(1.f, n->rectSize().x), 0.f, 1.f);
        q = gfx::Quad{{q.at(f, 0), q.at(1, 0), q.at(1, 1), q.at(f, 1)}};
    }
    if (const Shadow* s = Shadow::of(*this)) {
        if (!shadowBlock_) {
            auto r = runs(true);
            auto p = params();
            p.shadowOffset = {s->effectDistance.x, -s->effectDistance.y};
            shadowBlock_ = text::TextEngine::instance().layout(r, p);
        }
        gfx::Quad sq = q;
        const float k = Screen::scale();
        for (auto& p : sq.p) {
            // effectDistance has y pointing up while output y runs down: (2, -3) at scale 2 moves
            // the shadow 4 right and 6 down.
            p.x += s->effectDistance.x * k;
            p.y -= s->effectDistance.y * k;
        }
        ctx.renderer->drawText(*shadowBlock_, sq, s->shadowColor(c, ctx.alpha));
    }
    // The runs carry their own colours, so the tint is white and adds only the alpha.
    ctx.renderer->drawText(*block_, q, gfx::Color{1, 1, 1, c.a * ctx.alpha});
}

LinkInfo Text::linkAt(Vec2 world) {
    LinkInfo info;
    Node* n = node();
    if (!n) return info;
    refresh();
    if (!block_ || parsed_.links.empty()) return info;
    // Box-relative layout units: origin at the rect's top-left, y down.
    const Vec2 local = n->inverseTransformPoint(world);
    const Rect r = n->rect();
    // The reserve comes off x because the block starts right of the icon. For a rect from y -20 to
    // 20, a local y of 15 is 5 below the top.
    const Vec2 p{local.x - r.x - iconReserve(), (r.y + r.height) - local.y};
    const int idx = block_->linkAt({p.x, p.y});
    if (idx < 0 || static_cast<std::size_t>(idx) >= parsed_.links.size()) return info;
    info.index = idx;
    info.id = parsed_.links[static_cast<std::size_t>(idx)].id;
    info.text = parsed_.links[static_cast<std::size_t>(idx)].text;
    return info;
}

bool Text::wantsPointerClick() const {
    if (!richText) return false;
    // The search for '<' spares plain labels the parse. The const_cast is there because parsed()
    // fills its cache; no layout is needed to know whether links exist.
    return text.find('<') != std::string::npos && const_cast<Text*>(this)->parsed().links.size() > 0;
}

void Text::OnPointerClick(PointerEventData& e) {
    LinkInfo l = linkAt(e.position);
    if (l.index >= 0) onLinkClick.Invoke(l);
}

}  // namespace eng
