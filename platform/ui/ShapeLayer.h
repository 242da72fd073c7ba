#pragma once

#include "ui/Layer.h"

namespace ui {

// A layer that draws a path: filled, stroked, or both.
class ShapeLayer : public Layer {
public:
    static std::shared_ptr<ShapeLayer> make() { return std::make_shared<ShapeLayer>(); }
    std::string className() const override { return "ShapeLayer"; }

    const std::optional<gfx::Path>& path() const { return path_; }
    void setPath(std::optional<gfx::Path> p) { path_ = std::move(p); }
    const std::optional<gfx::Color>& fillColor() const { return fill_; }  // black unless set; none fills nothing
    void setFillColor(std::optional<gfx::Color> c) { fill_ = std::move(c); }
    const std::optional<gfx::Color>& strokeColor() const { return stroke_; }  // none unless set
    void setStrokeColor(std::optional<gfx::Color> c) { stroke_ = std::move(c); }
    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double w) { lineWidth_ = w; }
    const std::string& lineCap() const { return lineCap_; }  // "butt", "round", "square"
    void setLineCap(std::string c) { lineCap_ = std::move(c); }
    const std::string& lineJoin() const { return lineJoin_; }  // "miter", "round", "bevel"
    void setLineJoin(std::string j) { lineJoin_ = std::move(j); }
    double strokeStart() const { return strokeStart_; }
    void setStrokeStart(double s) { strokeStart_ = s; }
    double strokeEnd() const { return strokeEnd_; }
    void setStrokeEnd(double e) { strokeEnd_ = e; }
    const std::vector<double>& lineDashPattern() const { return dash_; }
    void setLineDashPattern(std::vector<double> d) { dash_ = std::move(d); }
    const std::string& fillRule() const { return fillRule_; }  // "non-zero" or "even-odd"
    void setFillRule(std::string r) { fillRule_ = std::move(r); }

protected:
    // Partial strokes (strokeStart / strokeEnd) are drawn for a path of one
    // arc, the shape of progress rings; other paths stroke whole.
    void drawContent(gfx::ImageContext& context) override;

private:
    std::optional<gfx::Path> path_;
    std::optional<gfx::Color> fill_ = gfx::Color::black();
    std::optional<gfx::Color> stroke_;
    double lineWidth_ = 1;
    std::string lineCap_ = "butt";
    std::string lineJoin_ = "miter";
    double strokeStart_ = 0;
    double strokeEnd_ = 1;
    std::vector<double> dash_;
    std::string fillRule_ = "non-zero";
};

}  // namespace ui
