/*
 * Maps weight classes to font names through one table and uses the names in two ways:
 * applyAppearance registers a setter per view class, and fontForLabelClass makes a font for a
 * single run of text. applyAppearance resolves its names at the moment it is called, so the
 * running edition has to be settled before that. Acronym expansion is independent of the fonts and
 * works through its pairs in table order.
 */
#include "uikit/YoxAppearanceHelper.h"

#include "core/RuntimeSettings.h"
#include "gfx/Image.h"
#include "ui/Appearance.h"
#include "ui/NavigationBar.h"
#include "uikit/YoxButton.h"
#include "uikit/YoxLabel.h"

#include <utility>
#include <vector>

namespace radio {

namespace {

// One weight: the label and button classes that share it, and its font name in each edition.
// Classes are matched by address, so the pointers must be to the objects viewClass returns.
struct WeightRow {
    const ui::ViewClass* label;
    const ui::ViewClass* button;
    const char* yox;
    const char* kalo;
};

// The second edition has no Book nor ExtraBold face: it draws them Light and Bold.
const std::vector<WeightRow>& weightTable() {
    static const std::vector<WeightRow> rows = {
        {&YoxLabelRegular::viewClass(), &YoxButtonRegular::viewClass(), "LFTEtica-Regular", "Gibson-Regular"},
        {&YoxLabelBook::viewClass(), &YoxButtonBook::viewClass(), "LFTEtica-Book", "Gibson-Light"},
        {&YoxLabelLight::viewClass(), &YoxButtonLight::viewClass(), "LFTEtica-Light", "Gibson-Light"},
        {&YoxLabelSemiBold::viewClass(), &YoxButtonSemiBold::viewClass(), "LFTEtica-SemiBold", "Gibson-SemiBold"},
        {&YoxLabelSemiBoldItalic::viewClass(), &YoxButtonSemiBoldItalic::viewClass(), "LFTEtica-SemiBoldItalic",
         "Gibson-SemiBoldItalic"},
        {&YoxLabelBold::viewClass(), &YoxButtonBold::viewClass(), "LFTEtica-Bold", "Gibson-Bold"},
        {&YoxLabelExtraBold::viewClass(), &YoxButtonExtraBold::viewClass(), "LFTEtica-ExtraBold", "Gibson-Bold"},
    };
    return rows;
}

using Acronyms = std::vector<std::pair<const char*, const char*>>;

// Each edition's channel acronyms as its channel names write them. An
// acronym stands before every other it begins or ends with, so that "Y13"
// is never read as "Y1" and a 3.
const Acronyms& acronymTable() {
    static const Acronyms yox = {
        {"KY13", "KY 13 "}, {"Y13", "Y 13 "}, {"KY1", "KY 1 "}, {"Y10", "Y 10 "}, {"Y1", "Y 1 "}, {"Y2", "Y 2 "},
        {"Y3", "Y 3 "},     {"YS4", "YS 4 "}, {"YJ5", "YJ 5 "}, {"YB6", "YB 6 "}, {"YN7", "YN 7 "},
    };
    static const Acronyms kalo = {
        {"DK12", "DK 12 "}, {"K12", "K 12 "}, {"DK1", "DK 1 "}, {"K10", "K 10 "}, {"K1", "K 1 "}, {"K2", "K 2 "},
        {"K3", "K 3 "},     {"K4", "K 4 "},   {"KS5", "KS 5 "}, {"KJ6", "KJ 6 "}, {"KB7", "KB 7 "},
    };
    return RuntimeSettings::isYox() ? yox : kalo;
}

// The search resumes behind the inserted text, so a replacement is not scanned again for the same
// acronym. The searched string must not be empty: it would match at every position and the loop
// would not end.
void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

template <class T>
void giveFontName() {
    const std::string name = YoxAppearanceHelper::fontNameForClass(T::viewClass());
    // The name is captured by value because the setter runs later, when a view is shown.
    ui::Appearance::set<T>([name](T& view) { view.setFontNamed(name); });
}

}  // namespace

void YoxAppearanceHelper::applyAppearance() {
    giveFontName<YoxLabelRegular>();
    giveFontName<YoxLabelBook>();
    giveFontName<YoxLabelLight>();
    giveFontName<YoxLabelSemiBold>();
    giveFontName<YoxLabelBold>();
    giveFontName<YoxLabelSemiBoldItalic>();
    giveFontName<YoxLabelExtraBold>();
    giveFontName<YoxButtonExtraBold>();
    giveFontName<YoxButtonSemiBold>();
    giveFontName<YoxButtonSemiBoldItalic>();
    giveFontName<YoxButtonRegular>();
    giveFontName<YoxButtonBook>();

    // One image without pixels serves as both shadow and background, and the captured pointer
    // keeps it alive for bars shown later.
    auto empty = std::make_shared<const gfx::Image>(0, 0, 1, std::vector<gfx::Pixel>{});
    ui::Appearance::set<ui::NavigationBar>([empty](ui::NavigationBar& bar) {
        bar.setShadowImage(empty);
        bar.setBackgroundImage(empty);
    });
}

std::string YoxAppearanceHelper::fontNameForClass(const ui::ViewClass& cls) {
    const bool yox = RuntimeSettings::isYox();
    for (const auto& row : weightTable())
        if (&cls == row.label || &cls == row.button) return yox ? row.yox : row.kalo;
    return "";
}

std::optional<gfx::Font> YoxAppearanceHelper::fontForLabelClass(const ui::ViewClass& cls, float size) {
    return gfx::Font::named(fontNameForClass(cls), size);
}

std::string YoxAppearanceHelper::expandAcronyms(const std::string& text) {
    std::string out = text;
    // Each pair works on the result of the pairs before it. In the first edition "Y13 Y1" first
    // becomes "Y 13  Y1"; the later "Y1" pair then matches just the second name, because the
    // inserted space has broken up the first.
    for (const auto& [from, to] : acronymTable()) replaceAll(out, from, to);
    return out;
}

}  // namespace radio
