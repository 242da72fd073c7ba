// The vector animations of the bundle, written as files of the animation
// format (one shape layer of filled groups, each group's outline morphing
// between two polygons with the same number of corners, its opacity
// fading). Each animation ends on the picture the next one in its cycle
// begins with, so that a view that swaps one for the other at the end of a
// play shows no jump:
//
//   download-stop   an arrow down into a stop square
//   stop-trash      the square into a bin with its lid
//   trash-download  the bin into the arrow again
//   pause           pause bars into a play triangle
//   pause-reverse   the triangle into the bars
//   expand-down     a chevron pointing down turning to point up
//   expand-up       and back down
//
// All are 40 points square in the same near-black as the icons, so that a
// 40-point ring can lie around them.

#include "AnimationArtwork.h"

#include "ArtworkFile.h"
#include "base/FileSystem.h"
#include "gfx/ImageContext.h"
#include "gfx/VectorAnimation.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

// A JSON value written in the order it is built: the format's readers
// expect some keys ("ty" of a shape) before the others.
struct Json {
    std::string text;

    static Json number(double v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.6g", v);
        return {buf};
    }
    static Json string(const std::string& s) { return {"\"" + s + "\""}; }
    static Json array(const std::vector<Json>& items) {
        std::string out = "[";
        for (std::size_t i = 0; i < items.size(); ++i) out += (i ? "," : "") + items[i].text;
        return {out + "]"};
    }
    static Json object(const std::vector<std::pair<std::string, Json>>& members) {
        std::string out = "{";
        for (std::size_t i = 0; i < members.size(); ++i)
            out += (i ? ",\"" : "\"") + members[i].first + "\":" + members[i].second.text;
        return {out + "}"};
    }
};

Json numbers(const std::vector<double>& values) {
    std::vector<Json> items;
    for (double v : values) items.push_back(Json::number(v));
    return Json::array(items);
}

Json fixed(Json value) { return Json::object({{"a", Json::number(0)}, {"k", std::move(value)}}); }

using Polygon = std::vector<gfx::Point>;

// A closed outline of straight edges.
Json outline(const Polygon& corners) {
    std::vector<Json> v, zero;
    for (const auto& p : corners) {
        v.push_back(numbers({p.x, p.y}));
        zero.push_back(numbers({0, 0}));
    }
    return Json::object({{"c", {"true"}}, {"v", Json::array(v)}, {"i", Json::array(zero)}, {"o", Json::array(zero)}});
}

// A value that moves from one to the other over the frames, easing in and out.
Json keyframes(Json from, Json to, int lastFrame, bool scalarEasing) {
    auto easing = [&](double x, double y) {
        return scalarEasing ? Json::object({{"x", Json::number(x)}, {"y", Json::number(y)}})
                            : Json::object({{"x", numbers({x})}, {"y", numbers({y})}});
    };
    return Json::object({{"a", Json::number(1)},
                         {"k", Json::array({Json::object({{"t", Json::number(0)},
                                                          {"i", easing(0.58, 1)},
                                                          {"o", easing(0.42, 0)},
                                                          {"s", std::move(from)},
                                                          {"e", std::move(to)}}),
                                            Json::object({{"t", Json::number(lastFrame)}})})}});
}

struct Piece {
    Polygon from, to;
    double opacityFrom = 100, opacityTo = 100;
};

struct Morph {
    std::string name;
    int frames;  // at 60 a second
    std::vector<Piece> pieces;
};

constexpr double kSide = 40;
const double kInk[] = {0x26 / 255.0, 0x29 / 255.0, 0x2A / 255.0};

Json group(const Piece& piece, int lastFrame) {
    const Json path =
        keyframes(Json::array({outline(piece.from)}), Json::array({outline(piece.to)}), lastFrame, true);
    const Json opacity = piece.opacityFrom == piece.opacityTo
                             ? fixed(Json::number(piece.opacityFrom))
                             : keyframes(numbers({piece.opacityFrom}), numbers({piece.opacityTo}), lastFrame, false);
    return Json::object({
        {"ty", Json::string("gr")},
        {"it", Json::array({
                   Json::object({{"ty", Json::string("sh")}, {"ks", path}}),
                   Json::object({{"ty", Json::string("fl")},
                                 {"c", fixed(numbers({kInk[0], kInk[1], kInk[2], 1}))},
                                 {"o", fixed(Json::number(100))},
                                 {"r", Json::number(1)}}),
                   Json::object({{"ty", Json::string("tr")},
                                 {"p", fixed(numbers({0, 0}))},
                                 {"a", fixed(numbers({0, 0}))},
                                 {"s", fixed(numbers({100, 100}))},
                                 {"r", fixed(Json::number(0))},
                                 {"o", opacity}}),
               })},
    });
}

std::string file(const Morph& morph) {
    const int last = morph.frames - 1;
    std::vector<Json> groups;
    for (const auto& piece : morph.pieces) groups.push_back(group(piece, last));
    const Json layer = Json::object({
        {"ty", Json::number(4)},
        {"ind", Json::number(1)},
        {"nm", Json::string(morph.name)},
        {"sr", Json::number(1)},
        {"ks", Json::object({{"o", fixed(Json::number(100))},
                             {"r", fixed(Json::number(0))},
                             {"p", fixed(numbers({0, 0, 0}))},
                             {"a", fixed(numbers({0, 0, 0}))},
                             {"s", fixed(numbers({100, 100, 100}))}})},
        {"ao", Json::number(0)},
        {"shapes", Json::array(groups)},
        {"ip", Json::number(0)},
        {"op", Json::number(morph.frames)},
        {"st", Json::number(0)},
        {"bm", Json::number(0)},
    });
    return Json::object({
               {"v", Json::string("5.5.0")},
               {"fr", Json::number(60)},
               {"ip", Json::number(0)},
               {"op", Json::number(morph.frames)},
               {"w", Json::number(kSide)},
               {"h", Json::number(kSide)},
               {"nm", Json::string(morph.name)},
               {"ddd", Json::number(0)},
               {"assets", Json::array({})},
               {"layers", Json::array({layer})},
           })
               .text +
           "\n";
}

// The download icons, each as the same seven corners (so that one morphs
// into the next): an arrow down, a stop square, a bin's body (with a lid
// of its own, eight corners with the handle).
const Polygon kArrow = {{18, 10}, {22, 10}, {22, 20}, {27, 20}, {20, 28}, {13, 20}, {18, 20}};
const Polygon kSquare = {{15, 15}, {25, 15}, {25, 20}, {25, 25}, {20, 25}, {15, 25}, {15, 20}};
const Polygon kBin = {{14, 16}, {26, 16}, {25.5, 22}, {25, 28}, {20, 28}, {15, 28}, {14.5, 22}};
const Polygon kLid = {{12, 14.5}, {12, 12.5}, {17, 12.5}, {17, 10.5}, {23, 10.5}, {23, 12.5}, {28, 12.5}, {28, 14.5}};
// The lid folded flat onto the square's top edge, and onto the arrow's top.
const Polygon kLidOnSquare = {{15, 15}, {15, 15}, {18, 15}, {18, 15}, {22, 15}, {22, 15}, {25, 15}, {25, 15}};
const Polygon kLidOnArrow = {{18, 10}, {18, 10}, {19, 10}, {19, 10}, {21, 10}, {21, 10}, {22, 10}, {22, 10}};

// The pause bars and the play triangle cut at its middle, as the players'
// icons draw them.
const Polygon kLeftBar = {{14, 12}, {18.5, 12}, {18.5, 28}, {14, 28}};
const Polygon kRightBar = {{21.5, 12}, {26, 12}, {26, 28}, {21.5, 28}};
const Polygon kLeftHalf = {{16, 12}, {22.5, 16}, {22.5, 24}, {16, 28}};
const Polygon kRightHalf = {{22.5, 16}, {29, 20}, {29, 20}, {22.5, 24}};

// The episode row's chevron, 2.8 points thick, pointing down and, mirrored
// about the middle, up: the same six corners in the same order.
const Polygon kChevronDown = {{11, 15.5}, {13, 13.5}, {20, 20.5}, {27, 13.5}, {29, 15.5}, {20, 24.5}};
const Polygon kChevronUp = {{11, 24.5}, {13, 26.5}, {20, 19.5}, {27, 26.5}, {29, 24.5}, {20, 15.5}};

std::vector<Morph> morphs() {
    return {
        {"download-stop", 30, {{kArrow, kSquare}}},
        {"stop-trash", 30, {{kSquare, kBin}, {kLidOnSquare, kLid, 0, 100}}},
        {"trash-download", 30, {{kBin, kArrow}, {kLid, kLidOnArrow, 100, 0}}},
        {"pause", 24, {{kLeftBar, kLeftHalf}, {kRightBar, kRightHalf}}},
        {"pause-reverse", 24, {{kLeftHalf, kLeftBar}, {kRightHalf, kRightBar}}},
        {"expand-down", 18, {{kChevronDown, kChevronUp}}},
        {"expand-up", 18, {{kChevronUp, kChevronDown}}},
    };
}

}  // namespace

int writeAnimations(const std::string& folder) {
    base::FileSystem::createDirectories(folder);
    int written = 0;
    for (const auto& morph : morphs()) {
        const std::string text = file(morph);
        // What is written must read back as an animation of its frames.
        auto check = gfx::VectorAnimation::fromJSON(text, morph.name);
        if (!check || check.value()->frameCount() != std::size_t(morph.frames)) {
            std::fprintf(stderr, "the animation %s does not read back\n", morph.name.c_str());
            continue;
        }
        const std::string path = base::FileSystem::join(folder, morph.name + ".json");
        if (!base::FileSystem::writeFileAtomically(path, text)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            continue;
        }
        ++written;
    }
    return written;
}

int drawHeaderArtwork(const std::string& folder) {
    // Dark behind the status bar, clear from a third of the way down; the
    // header stretches it over its whole picture (a strip a point wide).
    gfx::ImageContext context({1, 120}, false, 2);
    context.drawLinearGradient({gfx::Color(0, 0, 0, 0.45), gfx::Color(0, 0, 0, 0)}, {0, 1}, {0, 0}, {0, 40});
    return writeArtwork(context, folder, "gradient_statusbar") ? 1 : 0;
}
