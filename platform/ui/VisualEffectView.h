#pragma once

#include "ui/View.h"

namespace ui {

enum class BlurEffectStyle { None, ExtraLight, Light, Dark, Regular, Prominent };

// A view that blurs what lies behind it; what it shows goes into its
// content view.
class VisualEffectView : public View {
    UI_VIEW_CLASS(VisualEffectView)
public:
    VisualEffectView();
    static std::shared_ptr<VisualEffectView> withEffect(BlurEffectStyle style);
    BlurEffectStyle effect() const { return effect_; }
    void setEffect(BlurEffectStyle e) { effect_ = e; }
    const std::shared_ptr<View>& contentView() const { return contentView_; }
    View& subviewContainer() override { return *contentView_; }
    void layoutSubviews() override;
    // What lies behind, blurred, under the effect's tint.
    void draw(gfx::ImageContext& context, const gfx::Rect& rect) override;

private:
    BlurEffectStyle effect_ = BlurEffectStyle::None;
    std::shared_ptr<View> contentView_;
};

}  // namespace ui
