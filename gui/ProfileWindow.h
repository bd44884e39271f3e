#pragma once

#include "common/Depletion.h"
#include "common/ProfilePlotData.h"
#include "gui/ProfilePanels.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

class QLabel;
class QMenu;
class ProfilePanelsView;

// An analysis window's last computed Run as its profile window shows it.
struct ProfileRun {
    std::vector<kav::depletion::Layer> layers; // at equilibrium, then under the applied voltage
    double va = 0;                             // V
    kav::Color biasColor = kav::colors::Blue;  // the applied voltage's, as the band diagram draws it
    QString kind;                              // "ｐｎ接合ダイオード"
    // Whose band gap the band edges take: the material and temperature of
    // the window's last "設定" of the diffusion potential (Si, 300 K before).
    QString material;
    double temperature = 0, bandGap = 0; // K, eV
};

// "電界・電位分布...": the charge density, the field, the potential and the
// band edges across the two depletion layers of a window's last computed
// Run, stacked (the panels the tool's --plot draws, in Japanese), with each
// layer's maximum field and charge per area written above them and in the
// legends. Without a computed Run (none yet, or Clear since) it says so and
// the panels stay blank; a Run whose layers have no finite extent or field
// is said to be undrawable. Its context menu saves the panels ("図を保存...":
// the image shown as PNG, or SVG painted by the same code as paths and
// texts) and copies each layer's quantities ("結果をコピー") as the
// diagram's does.
class ProfileWindow : public QWidget {
    Q_OBJECT

public:
    // A window of its own, belonging to `owner` (the analysis window), for
    // the junction `shape` (its quantities and reference).
    ProfileWindow(QWidget* owner, const kav::depletion::Shape& shape);
    ~ProfileWindow() override;

    // The Run to show; nullptr: none.
    void showRun(const ProfileRun* run);

    // The panels as shown, at the window's device pixel ratio.
    QImage panelsImage() const;

    // One line per layer and quantity, "heading：label<TAB>value<TAB>unit";
    // empty values without a Run.
    QString resultsText() const;

    void SavePicture1Click();
    void CopyResults1Click();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    const kav::depletion::Shape& shape_;
    std::optional<ProfileRun> run_;
    QLabel* summary_ = nullptr;
    ProfilePanelsView* panels_ = nullptr;
    QMenu* menu_ = nullptr;
};
