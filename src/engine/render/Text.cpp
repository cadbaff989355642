#include "engine/render/Text.h"

#include <SDL.h>

namespace eng::text {

struct TextEngine::Impl {};

TextBlock::~TextBlock() {
    if (surface_) SDL_FreeSurface(surface_);
}
int TextBlock::pixelWidth() const { return surface_ ? surface_->w : 0; }
int TextBlock::pixelHeight() const { return surface_ ? surface_->h : 0; }
int TextBlock::linkAt(gfx::Vec2) const { return -1; }
bool TextBlock::complete() const { return true; }

TextEngine& TextEngine::instance() {
    static TextEngine e;
    return e;
}
TextEngine::TextEngine() : impl_(std::make_unique<Impl>()) {}
TextEngine::~TextEngine() = default;
TextBlockPtr TextEngine::layout(std::span<const TextRun>, const TextParams&) {
    return std::shared_ptr<TextBlock>(new TextBlock);
}
TextBlockPtr TextEngine::layout(std::string_view text, float size, gfx::Color color, const TextParams& params,
                                bool bold) {
    TextRun r{std::string(text), size, color, bold, false, -1};
    return layout(std::span<const TextRun>(&r, 1), params);
}
gfx::Vec2 TextEngine::measure(std::span<const TextRun> runs, const TextParams& params) {
    return layout(runs, params)->contentSize;
}
std::string TextEngine::fontFor(char32_t, bool) { return {}; }
bool TextEngine::available() { return false; }
std::size_t TextEngine::cacheSize() const { return 0; }
void TextEngine::setCacheCapacity(std::size_t) {}
void TextEngine::clearCache() {}
std::uint64_t TextEngine::layoutsComputed() const { return 0; }
void TextEngine::addFontDirectory(const std::string&) {}

}  // namespace eng::text
