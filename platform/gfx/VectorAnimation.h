#pragma once

#include "base/Decoded.h"
#include "gfx/Geometry.h"
#include "gfx/Image.h"

#include <cstddef>
#include <memory>
#include <string>

namespace gfx {

class ImageContext;

// An animation file of the vector format the bundle's animations use (JSON
// of layers of shapes with keyframes), drawn frame by frame. Main thread
// only: drawing a frame moves the animation's shapes to that frame.
class VectorAnimation {
public:
    using Result = base::Decoded<std::shared_ptr<const VectorAnimation>>;
    static constexpr const char* kErrorDomain = "gfx.VectorAnimationErrorDomain";
    enum ErrorCode { NotFound = 1, Unreadable = 2 };

    // The source names the text in errors (a path, a bundle name).
    static Result fromJSON(const std::string& text, const std::string& source);
    static Result contentsOfFile(const std::string& path);
    // "<name>.json" of the main bundle's "animations" folder (or its top
    // folder), read once and kept per name.
    static Result named(const std::string& name);

    ~VectorAnimation();
    VectorAnimation(const VectorAnimation&) = delete;
    VectorAnimation& operator=(const VectorAnimation&) = delete;

    const std::string& source() const { return source_; }
    // The canvas the file declares, in points.
    Size size() const { return size_; }
    double frameRate() const { return frameRate_; }
    std::size_t frameCount() const { return frameCount_; }
    // Seconds from the first frame to the end of the last.
    double duration() const { return frameRate_ > 0 ? double(frameCount_) / frameRate_ : 0; }
    // The frame shown at a progress from 0 (the first frame) to 1 (the
    // last); values beyond are held at either end, and a value that is not
    // a number shows the first frame.
    std::size_t frameAtProgress(double progress) const;

    // The frame as an image of that size in points (the canvas scaled to
    // fit, centred), at the scale; none for an empty or too large size.
    ImagePtr frameImage(std::size_t frame, Size size, double scale) const;
    // The frame drawn into the rectangle of the context, at the context's
    // resolution.
    void drawFrame(ImageContext& context, std::size_t frame, const Rect& rect) const;

private:
    struct Impl;
    explicit VectorAnimation(std::unique_ptr<Impl> impl, std::string source);
    std::unique_ptr<Impl> impl_;
    std::string source_;
    Size size_;
    double frameRate_ = 0;
    std::size_t frameCount_ = 0;
};

}  // namespace gfx
