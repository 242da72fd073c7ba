/*
 * Keeps how much of a programme was played as an archivable object. The accessors store and read
 * values by the property names that codingClass() lists, and the numbers are held as double but
 * offered as float.
 */
#include "core/ProgramPlayDurationObject.h"

#include <cmath>
#include <limits>

namespace radio {

namespace {
// Archives name their classes; reading one back needs the class registered.
[[maybe_unused]] const bool registered = (NSCodingEnabledObject::registerArchivable<ProgramPlayDurationObject>(), true);

std::optional<float> floatOf(const base::Value& v) {
    // A stored value outside the float range (a corrupt archive) reads as absent.
    auto n = v.number();
    // The range is checked before the cast, because converting a double that float cannot hold is
    // undefined. For example, 1e39 is finite but above the float maximum of about 3.4e38, so it
    // gives nullopt.
    if (!n || !std::isfinite(*n) || std::fabs(*n) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(*n);
}
}  // namespace

const CodingClass& ProgramPlayDurationObject::codingClass() {
    static const CodingClass cls{
        "ProgramPlayDurationObject",
        &NSCodingEnabledObject::codingClass(),
        {codingProperty("programId"), codingProperty("playedDuration"), codingProperty("percentPlayed")}};
    return cls;
}

std::optional<std::string> ProgramPlayDurationObject::programId() const {
    return valueForProperty("programId").string();
}
void ProgramPlayDurationObject::setProgramId(std::string programId) {
    setValueForProperty("programId", base::Value(std::move(programId)));
}
std::optional<float> ProgramPlayDurationObject::playedDuration() const {
    return floatOf(valueForProperty("playedDuration"));
}
void ProgramPlayDurationObject::setPlayedDuration(float seconds) {
    // Widening a float to double is exact, so playedDuration() gets the same number back.
    setValueForProperty("playedDuration", base::Value(static_cast<double>(seconds)));
}
std::optional<float> ProgramPlayDurationObject::percentPlayed() const {
    return floatOf(valueForProperty("percentPlayed"));
}
void ProgramPlayDurationObject::setPercentPlayed(float percent) {
    setValueForProperty("percentPlayed", base::Value(static_cast<double>(percent)));
}

}  // namespace radio
