/*
 * Keeps a text together with runs that cover it in order, without gaps or overlaps. Each edit
 * builds or extends the list of runs and then calls normalise, which drops empty runs and joins
 * equal neighbours. Because of that, the same text with the same attributes has one
 * representation, and comparison can go run by run.
 */
#include "gfx/AttributedString.h"

#include <algorithm>

namespace gfx {

// An attribute the other one leaves unset keeps its value here, so merging can replace an
// attribute but not clear it.
TextAttributes TextAttributes::merged(const TextAttributes& o) const {
    TextAttributes r = *this;
    if (o.font) r.font = o.font;
    if (o.foregroundColor) r.foregroundColor = o.foregroundColor;
    if (o.backgroundColor) r.backgroundColor = o.backgroundColor;
    if (o.kern) r.kern = o.kern;
    if (o.paragraphStyle) r.paragraphStyle = o.paragraphStyle;
    if (o.underlineStyle) r.underlineStyle = o.underlineStyle;
    if (o.baselineOffset) r.baselineOffset = o.baselineOffset;
    return r;
}

AttributedString::AttributedString(std::string text, TextAttributes attributes) : text_(std::move(text)) {
    if (!text_.empty()) runs_.push_back({0, text_.size(), std::move(attributes)});
}

TextAttributes AttributedString::attributesAt(std::size_t index) const {
    for (const auto& r : runs_)
        if (index >= r.location && index < r.location + r.length) return r.attributes;
    // An index at or past the end takes the last run's attributes.
    return runs_.empty() ? TextAttributes{} : runs_.back().attributes;
}

void AttributedString::append(const AttributedString& other) {
    // The old length is taken before the text grows; it shifts the appended runs to their place in
    // the joined text.
    const std::size_t base = text_.size();
    text_ += other.text_;
    for (auto r : other.runs_) {
        r.location += base;
        runs_.push_back(std::move(r));
    }
    normalise();
}

void AttributedString::append(const std::string& text, const TextAttributes& attributes) {
    append(AttributedString(text, attributes));
}

void AttributedString::setAttributes(const TextAttributes& attributes, std::size_t location, std::size_t length) {
    location = std::min(location, text_.size());
    // With location clamped first, the subtraction cannot wrap around, and a huge length just
    // means up to the end.
    length = std::min(length, text_.size() - location);
    if (length == 0) return;
    std::vector<Run> out;
    const std::size_t end = location + length;
    for (const auto& r : runs_) {
        const std::size_t rEnd = r.location + r.length;
        if (rEnd <= location || r.location >= end) {
            out.push_back(r);
            continue;
        }
        // A run that straddles an edge keeps its outer parts. In a single run of 10 bytes, setting
        // 3 to 7 leaves 0 to 3 and 7 to 10, with the new run between them.
        if (r.location < location) out.push_back({r.location, location - r.location, r.attributes});
        if (rEnd > end) out.push_back({end, rEnd - end, r.attributes});
    }
    out.push_back({location, length, attributes});
    // The new run was added last, behind those that follow it in the text; normalise joins only
    // neighbours, so the order must be restored first.
    std::sort(out.begin(), out.end(), [](const Run& a, const Run& b) { return a.location < b.location; });
    runs_ = std::move(out);
    normalise();
}

void AttributedString::addAttributes(const TextAttributes& attributes, std::size_t location, std::size_t length) {
    location = std::min(location, text_.size());
    length = std::min(length, text_.size() - location);
    const std::size_t end = location + length;
    // Split at the range's edges, then merge inside.
    std::vector<Run> out;
    for (const auto& r : runs_) {
        const std::size_t rEnd = r.location + r.length;
        // Clamping the range's edges into the run gives up to three pieces. For a run from 0 to 10
        // and a range from 3 to 7 the cuts are 0, 3, 7, 10, and only the middle piece is merged.
        // For a run from 0 to 2 they are 0, 2, 2, 2, and the empty pieces are skipped.
        std::size_t cuts[4] = {r.location, std::clamp(location, r.location, rEnd), std::clamp(end, r.location, rEnd), rEnd};
        for (int i = 0; i < 3; ++i) {
            if (cuts[i + 1] <= cuts[i]) continue;
            Run piece{cuts[i], cuts[i + 1] - cuts[i], r.attributes};
            if (piece.location >= location && piece.location < end) piece.attributes = piece.attributes.merged(attributes);
            out.push_back(std::move(piece));
        }
    }
    runs_ = std::move(out);
    normalise();
}

// Expects runs sorted by location.
void AttributedString::normalise() {
    std::vector<Run> out;
    for (auto& r : runs_) {
        if (r.length == 0) continue;
        if (!out.empty() && out.back().attributes == r.attributes && out.back().location + out.back().length == r.location)
            out.back().length += r.length;
        else
            out.push_back(std::move(r));
    }
    runs_ = std::move(out);
}

bool AttributedString::operator==(const AttributedString& o) const {
    if (text_ != o.text_ || runs_.size() != o.runs_.size()) return false;
    for (std::size_t i = 0; i < runs_.size(); ++i)
        if (runs_[i].location != o.runs_[i].location || runs_[i].length != o.runs_[i].length ||
            !(runs_[i].attributes == o.runs_[i].attributes))
            return false;
    return true;
}

}  // namespace gfx
