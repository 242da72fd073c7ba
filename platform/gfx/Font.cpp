/*
 * Resolves font names to registered faces and scales the faces' per-point metrics to the font's
 * size. A font made with a face keeps it. One made without a face asks the shared registry again
 * each time its face is needed, so its weight and metrics can change once a face is registered.
 */
#include "gfx/Font.h"

#include "gfx/FontBackend.h"
#include "gfx/FontRegistry.h"

#include <sstream>

namespace gfx {

std::optional<Font> Font::named(const std::string& name, double size) {
    auto face = FontRegistry::shared()->faceNamed(name);
    if (!face) return std::nullopt;
    return Font(name, std::move(face), size);
}

Font Font::systemFont(double size) {
    // The face stays null here, so face() looks "System" up when asked.
    if (size < 0) return Font("System", nullptr, 12);  // the fallback of the fallback
    if (auto face = FontRegistry::shared()->faceNamed("System")) return Font("System", face, size);
    return Font("System", FontRegistry::shared()->defaultFace(), size);
}

Font Font::boldSystemFont(double size) {
    if (auto face = FontRegistry::shared()->faceNamed("System-Bold")) return Font("System-Bold", face, size);
    return systemFont(size);
}

Font Font::italicSystemFont(double size) {
    if (auto face = FontRegistry::shared()->faceNamed("System-Italic")) return Font("System-Italic", face, size);
    return systemFont(size);
}

// Copies the stored face, not the resolved one, so a font without a face stays open to a later
// registration.
Font Font::withSize(double size) const { return Font(name_, face_, size); }

std::shared_ptr<const FontFace> Font::face() const {
    if (face_) return face_;
    const auto& registry = FontRegistry::shared();
    if (auto f = registry->faceNamed(name_)) return f;
    return registry->defaultFace();
}

std::string Font::familyName() const {
    auto f = face();
    return f ? f->family : std::string();
}
bool Font::isBold() const {
    auto f = face();
    return f && f->weight >= 600;
}
int Font::weight() const {
    auto f = face();
    return f ? f->weight : 400;
}

bool Font::isItalic() const {
    auto f = face();
    return f && f->italic;
}
// Without any registered face the metrics are rough proportions of the size.
double Font::ascender() const {
    auto f = face();
    return f ? f->metrics().ascender * size_ : size_ * 0.8;
}
double Font::descender() const {
    auto f = face();
    return f ? f->metrics().descender * size_ : -size_ * 0.2;
}
// The descender is negative, so subtracting it adds its depth: without a face at 12 points, 9.6 -
// (-2.4) = 12.
double Font::lineHeight() const { return ascender() - descender(); }
double Font::capHeight() const {
    auto f = face();
    return f ? f->metrics().capHeight * size_ : size_ * 0.7;
}

std::string Font::description() const {
    std::ostringstream o;
    o << name_ << " " << size_ << "pt";
    return o.str();
}

}  // namespace gfx
