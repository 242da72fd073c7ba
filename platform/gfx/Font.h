#pragma once

#include <memory>
#include <optional>
#include <string>

namespace gfx {

struct FontFace;

// A font: a registered face at a size in points. Fonts come only from the
// font registry, never from the system, so measurements are the same on
// every machine.
class Font {
public:
    // The font of that name (a face's PostScript or full name, or an alias of
    // the registry) at the size; none when no registered face has the name.
    static std::optional<Font> named(const std::string& name, double size);
    // The platform's text fonts ("System", "System-Bold", "System-Italic");
    // they are aliases of registered faces, and when those are missing the
    // font still exists and lays out with whatever face is registered.
    static Font systemFont(double size);
    static Font boldSystemFont(double size);
    static Font italicSystemFont(double size);

    // The name it was asked for by (an alias stays the alias).
    const std::string& fontName() const { return name_; }
    std::string familyName() const;
    double pointSize() const { return size_; }
    Font withSize(double size) const;
    bool isBold() const;  // semibold and heavier
    int weight() const;   // 100 thin .. 400 regular .. 700 bold .. 900 black
    bool isItalic() const;

    // Metrics in points at this size.
    double ascender() const;
    double descender() const;  // negative, below the baseline
    double lineHeight() const;  // ascender - descender
    double leading() const { return 0; }
    double capHeight() const;

    bool operator==(const Font& o) const { return name_ == o.name_ && size_ == o.size_ && face_ == o.face_; }
    std::string description() const;  // "<name> <size>pt"

    // The face it draws with: its own, or for a platform font made before
    // any face was registered, the registry's face of its name (else the
    // first registered face) at the time of asking.
    std::shared_ptr<const FontFace> face() const;

private:
    Font(std::string name, std::shared_ptr<const FontFace> face, double size)
        : name_(std::move(name)), face_(std::move(face)), size_(size) {}
    std::string name_;
    std::shared_ptr<const FontFace> face_;  // none: the registry's default face
    double size_;
};

}  // namespace gfx
