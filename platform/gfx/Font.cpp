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

Font Font::withSize(double size) const { return Font(name_, face_, size); }

std::string Font::familyName() const { return face_ ? face_->family : std::string(); }
bool Font::isBold() const { return face_ && face_->weight >= 600; }
bool Font::isItalic() const { return face_ && face_->italic; }
double Font::ascender() const { return face_ ? face_->ascender * size_ : size_ * 0.8; }
double Font::descender() const { return face_ ? face_->descender * size_ : -size_ * 0.2; }
double Font::lineHeight() const { return ascender() - descender(); }
double Font::capHeight() const { return face_ ? face_->capHeight * size_ : size_ * 0.7; }

std::string Font::description() const {
    std::ostringstream o;
    o << name_ << " " << size_ << "pt";
    return o.str();
}

}  // namespace gfx
