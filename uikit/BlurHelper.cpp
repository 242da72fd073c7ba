/*
 * Checks the application's state on each call, so the same picture may come back blurred one time
 * and as the very same pointer the next.
 */
#include "uikit/BlurHelper.h"

#include "gfx/ImageFilters.h"
#include "ui/Application.h"

namespace radio {

gfx::ImagePtr BlurHelper::blurImage(const gfx::ImagePtr& image, float blurRadius) {
    if (ui::Application::shared()->applicationState() != ui::ApplicationState::Active) return image;
    return gfx::ImageFilters::gaussianBlur(image, blurRadius);
}

}  // namespace radio
