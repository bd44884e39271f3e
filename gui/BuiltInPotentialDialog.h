#pragma once

#include "common/Semiconductor.h"

#include <QDialog>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;

// "ドーピングと温度から計算...": the diffusion potential of a window's
// junction from the material, the temperature, nᵢ at 300 K (a textbook's
// value, by source, or a number) and the densities, for a Schottky junction
// also the barrier height or the metal's work function with the
// semiconductor's affinity. nᵢ(T), Eg(T), kT/q and Vbi follow every entry
// as it is typed (empty while an entry is not yet usable), with a warning
// where a density is past the degeneracy limit. "設定" writes Vbi as the
// window's result fields show numbers (15 significant digits) into the
// window's diffusion-potential field; an entry that cannot be used instead
// gets the default error dialog (the conversion error for a text that is
// not a number, as a Run gives it) and nothing is written. It never runs
// the window's calculation.
//
// The dialog stays with its window and keeps its choices between openings;
// each opening takes the densities (and the type) as the window holds them.
class BuiltInPotentialDialog : public QDialog {
    Q_OBJECT

public:
    enum class Junction { Pn, Schottky };

    // The window's entries at the opening: the density texts, and for a
    // Schottky junction the semiconductor type its radio buttons choose.
    struct WindowEntries {
        QString nd, na;
        kav::semiconductor::DopingType type = kav::semiconductor::DopingType::N;
    };

    BuiltInPotentialDialog(QWidget* window, Junction junction, QLineEdit* target);

    // Fills the densities from the window and shows the dialog, modal to the
    // window; returns at once.
    void openFor(const WindowEntries& entries);

    // The conditions of the last "設定" (the material's default nᵢ at 300 K
    // before any).
    const kav::semiconductor::Conditions& appliedConditions() const { return applied_; }

    void SetButtonClick(); // "設定"

private:
    // What the entries give.
    struct Outcome {
        kav::semiconductor::Conditions conditions;
        kav::semiconductor::BuiltInPotential potential;
    };

    QWidget* buildConditions();
    QWidget* buildDensities();
    QWidget* buildBarrier();
    QWidget* buildResults();
    void materialChosen();
    void niChoiceChanged();
    void barrierChoiceChanged();
    void showOutcome();

    const kav::semiconductor::Material& material() const;
    bool ownNi() const; // a number of the user's own, not a textbook's
    // Reads the entries and computes; raises the exception whose message the
    // error dialog shows, after putting the focus on the field it refused
    // when `pointAtRefusal`.
    Outcome compute(bool pointAtRefusal) const;

    Junction junction_;
    QPointer<QLineEdit> target_;
    kav::semiconductor::DopingType type_ = kav::semiconductor::DopingType::N;
    kav::semiconductor::Conditions applied_;

    QComboBox* material_ = nullptr;
    QLineEdit* temperature_ = nullptr;
    QComboBox* niModel_ = nullptr;
    QLineEdit* niValue_ = nullptr;
    QLineEdit* nd_ = nullptr;
    QLineEdit* na_ = nullptr;
    QLabel* typeLabel_ = nullptr;
    QLabel* densityLabel_ = nullptr;
    QLineEdit* density_ = nullptr;
    QRadioButton* barrierHeight_ = nullptr;
    QRadioButton* workFunction_ = nullptr;
    QLineEdit* barrier_ = nullptr;
    QLineEdit* phiM_ = nullptr;
    QLineEdit* affinity_ = nullptr;
    QLabel* ni_ = nullptr;
    QLabel* eg_ = nullptr;
    QLabel* thermal_ = nullptr;
    QLabel* barrierUsed_ = nullptr;
    QLabel* vbi_ = nullptr;
    QLabel* warning_ = nullptr;
};

// Gives `field` (a window's diffusion-potential field) a context menu of
// Qt's own items for an edit field, followed by "ドーピングと温度から計算...",
// which runs `open` as a command.
void addBuiltInPotentialItem(QLineEdit* field, std::function<void()> open);
