#pragma once

#include "ui/View.h"

#include <memory>

namespace ui {
class Control;
class Switch;
}  // namespace ui

namespace radio {

class YoxLabel;

// The download section of the settings screen, from its interface file: a
// switch that allows downloads over a cellular connection, and a control
// that deletes every downloaded episode, labelled with the size of the
// download folder.
class DownloadSettingsView : public ui::View {
    UI_VIEW_CLASS(DownloadSettingsView)
public:
    std::shared_ptr<ui::Switch> cellularToggle() const { return cellularToggle_.lock(); }
    std::shared_ptr<YoxLabel> deleteAllContentLabel() const { return deleteAllContentLabel_.lock(); }
    std::shared_ptr<YoxLabel> allowCellularDownloadsLabel() const { return allowCellularDownloadsLabel_.lock(); }

    // Fills the panel from the stored setting and the folder's size.
    void awakeFromNib() override;
    // Asks before deleting every download; then shows the size that is
    // left and says that all was deleted, or, when something is left in
    // the folder, that deleting failed.
    void deleteOfflineContent(ui::Control& sender);
    // Stores the switch's state as the cellular-download setting.
    void toggleCellularDownloads(ui::Control& sender);
    // Both labels take the font size of the larger-fonts setting.
    void redrawLabels();

private:
    void updateDeleteAllContentLabel();
    // Whether the download folder holds nothing (or is not there).
    static bool isFolderEmpty();

    std::weak_ptr<ui::Switch> cellularToggle_;
    std::weak_ptr<YoxLabel> deleteAllContentLabel_;
    std::weak_ptr<YoxLabel> allowCellularDownloadsLabel_;
};

}  // namespace radio
