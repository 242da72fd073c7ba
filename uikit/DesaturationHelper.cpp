/*
 * Lowers a picture's saturation, with the application's state deciding whether there is a result
 * at all. The overload taking a channel id picks the factor and hands it to the one taking a
 * number, which filters directly while active and goes through slowDesaturateImage otherwise.
 */
#include "uikit/DesaturationHelper.h"

#include "gfx/ImageFilters.h"
#include "ui/Application.h"
#include "uikit/ChannelIdentifiers.h"

#include <set>

namespace radio {

namespace {

ui::ApplicationState state() { return ui::Application::shared()->applicationState(); }

// The main, second, third and fifth channels of the first edition's colour table.
const std::set<std::string, std::less<>>& faintChannels() {
    static const std::set<std::string, std::less<>> ids = {ChannelIdentifiers::kYoxMain, "yox2", "yox3", "yoxsport"};
    return ids;
}

}  // namespace

gfx::ImagePtr DesaturationHelper::desaturateImage(const gfx::ImagePtr& image, const std::string& channelId) {
    // The whole id must match: "yox2" gives 0.1, while the district id "yox1_agder" is not in the
    // set and gives 0.3.
    return desaturateImage(image, faintChannels().count(channelId) ? 0.1f : 0.3f);
}

gfx::ImagePtr DesaturationHelper::desaturateImage(const gfx::ImagePtr& image, float saturation) {
    if (!image) return nullptr;
    if (state() == ui::ApplicationState::Active) return gfx::ImageFilters::saturation(image, saturation);
    // An inactive application gets null from here even for a real image, so callers must handle
    // null.
    return slowDesaturateImage(image, saturation);
}

gfx::ImagePtr DesaturationHelper::slowDesaturateImage(const gfx::ImagePtr& image, float saturation) {
    if (!image || state() == ui::ApplicationState::Inactive) return nullptr;
    return gfx::ImageFilters::saturation(image, saturation);
}

}  // namespace radio
