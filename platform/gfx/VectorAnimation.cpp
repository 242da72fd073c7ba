/*
 * Reads JSON animations and turns their frames into images, through a renderer module opened with
 * dlopen when it is first needed. fromJSON checks both the renderer and the animation before an
 * object is made, so the drawing methods can count on loaded functions and at least one frame;
 * contentsOfFile and named end in it. drawFrame takes the pixel scale from the context and asks
 * frameImage, which renders into a bitmap and keeps the last image.
 */
#include "gfx/VectorAnimation.h"

#include "base/Bundle.h"
#include "base/FileSystem.h"
#include "base/Shared.h"
#include "gfx/ImageContext.h"
#include "gfx/lottie/RendererModule.h"

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace gfx {

namespace {

// No frame is drawn larger than this many pixels a side.
constexpr int kMaxFramePixels = 4096;

base::ErrorPtr error(VectorAnimation::ErrorCode code, const std::string& text) {
    return base::Error::make(VectorAnimation::kErrorDomain, code, text);
}

// The renderer's module, opened by the first animation read; a failure
// says why for every animation after it.
struct Renderer {
    // decltype takes the signatures from the module's header without needing the functions at link
    // time; dlsym supplies the addresses.
    decltype(&radio_lottie_load) load = nullptr;
    decltype(&radio_lottie_free) free = nullptr;
    decltype(&radio_lottie_describe) describe = nullptr;
    decltype(&radio_lottie_render) render = nullptr;
    // Empty when all four pointers are set; otherwise they are null and this holds the reason.
    std::string failure;
};

// Tries the executable's folder first, then the path compiled in. The static is initialised once,
// so a failed search is not repeated either.
const Renderer& renderer() {
    static const Renderer opened = [] {
        Renderer r;
        const std::string beside =
            base::FileSystem::join(base::FileSystem::deletingLastPathComponent(base::FileSystem::executablePath()),
                                   "libradio-lottie.so");
        for (const std::string& path : {beside, std::string(RADIO_LOTTIE_MODULE)}) {
            // RTLD_NOW makes an unresolved symbol fail here rather than at a later call;
            // RTLD_LOCAL keeps the module's symbols out of the lookup of other libraries.
            void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (!module) {
                const char* why = dlerror();
                // The first failure is the one kept, so the fallback path does not hide why the
                // first one failed.
                if (r.failure.empty()) r.failure = why ? why : "the module " + path + " could not be opened";
                continue;
            }
            r.load = reinterpret_cast<decltype(r.load)>(dlsym(module, "radio_lottie_load"));
            r.free = reinterpret_cast<decltype(r.free)>(dlsym(module, "radio_lottie_free"));
            r.describe = reinterpret_cast<decltype(r.describe)>(dlsym(module, "radio_lottie_describe"));
            r.render = reinterpret_cast<decltype(r.render)>(dlsym(module, "radio_lottie_render"));
            if (r.load && r.free && r.describe && r.render) {
                r.failure.clear();
                return r;
            }
            // Drops a partly filled set, so that testing load alone is enough in fromJSON.
            r = Renderer{};
            r.failure = "the module " + path + " is not the animation renderer";
        }
        return r;
    }();
    return opened;
}

}  // namespace

struct VectorAnimation::Impl {
    void* animation = nullptr;  // the renderer's
    // The module that allocated the animation must also delete it. A non-null animation means the
    // renderer was loaded.
    ~Impl() {
        if (animation) renderer().free(animation);
    }
    // The frame drawn last, since a view at rest asks for the same one again.
    struct Drawn {
        std::size_t frame;
        int width;
        int height;
        double scale;
        ImagePtr image;
    };
    mutable std::optional<Drawn> last;
};

// Needs a loaded animation that fromJSON has checked. It reads from impl_, since the parameter has
// been moved from by then.
VectorAnimation::VectorAnimation(std::unique_ptr<Impl> impl, std::string source)
    : impl_(std::move(impl)), source_(std::move(source)) {
    std::size_t width = 0, height = 0;
    renderer().describe(impl_->animation, &width, &height, &frameRate_, &frameCount_);
    size_ = {double(width), double(height)};
}

// Defined here because unique_ptr needs the complete Impl to delete it.
VectorAnimation::~VectorAnimation() = default;

VectorAnimation::Result VectorAnimation::fromJSON(const std::string& text, const std::string& source) {
    const Renderer& r = renderer();
    if (!r.load) return error(Unreadable, "The animation " + source + " cannot be read without its renderer: " + r.failure);
    auto impl = std::make_unique<Impl>();
    impl->animation = r.load(text.data(), text.size(), source.empty() ? "animation" : source.c_str());
    if (!impl->animation) return error(Unreadable, "The animation " + source + " is not an animation file that can be read");
    std::size_t width = 0, height = 0, frames = 0;
    double rate = 0;
    r.describe(impl->animation, &width, &height, &rate, &frames);
    // !(rate > 0) also refuses a rate that is not a number. At least one frame must exist, as
    // frameImage subtracts 1 from the count.
    if (width == 0 || height == 0 || frames == 0 || !(rate > 0) || !std::isfinite(rate))
        return error(Unreadable, "The animation " + source + " has no canvas or no frames");
    return std::shared_ptr<const VectorAnimation>(new VectorAnimation(std::move(impl), source));
}

VectorAnimation::Result VectorAnimation::contentsOfFile(const std::string& path) {
    auto text = base::FileSystem::readFile(path);
    if (!text) return error(NotFound, "No animation file at " + path);
    return fromJSON(*text, path);
}

VectorAnimation::Result VectorAnimation::named(const std::string& name) {
    static base::SharedSlot<std::map<std::string, Result>> slot;
    auto& cache = *slot.get();
    // Errors are kept as well: a name that was not found gives the same error on the next call,
    // without another search.
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    const auto& bundle = base::Bundle::main();
    std::optional<std::string> path;
    // An empty name or one with a slash is not looked up and ends as NotFound. The "animations"
    // folder wins over the top folder.
    if (!name.empty() && name.find('/') == std::string::npos)
        for (const char* folder : {"animations", ""})
            if ((path = bundle->pathForResource(name, "json", folder))) break;
    Result result = path ? contentsOfFile(*path) : Result(error(NotFound, "The bundle has no animation named \"" + name + "\""));
    cache.emplace(name, result);
    return result;
}

std::size_t VectorAnimation::frameAtProgress(double progress) const {
    if (frameCount_ == 0 || !(progress > 0)) return 0;
    if (progress >= 1) return frameCount_ - 1;
    // Rounds to the nearest frame: with 61 frames, 0.51 gives 30.6 and so frame 31.
    return std::min(frameCount_ - 1, std::size_t(std::lround(progress * double(frameCount_ - 1))));
}

ImagePtr VectorAnimation::frameImage(std::size_t frame, Size size, double scale) const {
    if (!(size.width > 0) || !(size.height > 0) || !(scale > 0)) return nullptr;
    const double w = std::ceil(size.width * scale), h = std::ceil(size.height * scale);
    // Compared as doubles before the casts, because converting a value beyond int's range is
    // undefined.
    if (!(w <= kMaxFramePixels) || !(h <= kMaxFramePixels)) return nullptr;
    const int width = int(w), height = int(h);
    frame = std::min(frame, frameCount_ - 1);
    auto& last = impl_->last;
    // The scale is compared too: 10 points at 2 and 20 points at 1 are both 20 pixels, but the
    // images differ in scale.
    if (last && last->frame == frame && last->width == width && last->height == height && last->scale == scale)
        return last->image;
    std::shared_ptr<PremultipliedBitmap> bitmap = PremultipliedBitmap::make(width, height, false);
    if (!bitmap) return nullptr;
    // The renderer writes premultiplied 0xAARRGGBB words, as the bitmap keeps them.
    renderer().render(impl_->animation, frame, bitmap->words(), std::size_t(width), std::size_t(height),
                      std::size_t(width) * 4);
    auto image = std::make_shared<const Image>(std::shared_ptr<const PremultipliedBitmap>(std::move(bitmap)), scale);
    last = Impl::Drawn{frame, width, height, scale, image};
    return image;
}

void VectorAnimation::drawFrame(ImageContext& context, std::size_t frame, const Rect& rect) const {
    const AffineTransform t = context.transform();
    // The root of the determinant is the transform's mean enlargement: 4 across and 1 down gives
    // 2, so a context at scale 2 renders at 4. Rotation leaves it unchanged and abs allows for
    // mirroring. A flattened transform gives 0, and nothing is drawn.
    const double scale = context.scale() * std::sqrt(std::abs(t.a * t.d - t.b * t.c));
    if (auto image = frameImage(frame, rect.size, scale)) context.drawImage(image, rect);
}

}  // namespace gfx
