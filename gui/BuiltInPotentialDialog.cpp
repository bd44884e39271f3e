#include "gui/BuiltInPotentialDialog.h"

#include "common/Exceptions.h"
#include "common/Extended.h"
#include "common/NumberText.h"
#include "gui/Command.h"
#include "gui/WindowLook.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <charconv>
#include <string>

namespace sc = kav::semiconductor;

namespace {

const QString kDensityUnit = QStringLiteral("ｃｍ-3");

// A number of the dialog's own, written with a full stop, as the windows
// show numbers: with their decimal separator.
QString withSeparator(QString text)
{
    return text.replace(QLatin1Char('.'), QLatin1Char(kav::decimalSeparator()));
}

QString shown(double value)
{
    return QString::fromStdString(kav::textFromNumber(value));
}

// A textbook's nᵢ as textbooks write it: "9.65e9", "1e10", with the
// window's decimal separator.
QString shortScientific(double value)
{
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific).ptr;
    std::string text(buffer, end); // "9.65e+09"
    const std::size_t e = text.find('e');
    std::string exponent = text.substr(e + 1);
    const bool negative = exponent[0] == '-';
    exponent.erase(0, exponent.find_first_not_of("+-0"));
    text = text.substr(0, e) + "e" + (negative ? "-" : "") + (exponent.empty() ? "0" : exponent);
    return withSeparator(QString::fromStdString(text));
}

[[noreturn]] void refuse(const QString& message)
{
    throw kav::Exception(message.toStdString());
}

QString densityName(sc::DopingType type)
{
    return type == sc::DopingType::N ? QStringLiteral("ドナー密度") : QStringLiteral("アクセプタ密度");
}

// The physics' refusals in the dialog's words.
QString problemText(const sc::SemiconductorError& e)
{
    switch (e.problem()) {
    case sc::Problem::Temperature:
        return QStringLiteral("温度は %1 K から %2 K までの数で入力してください")
            .arg(shown(sc::kMinTemperature), shown(sc::kMaxTemperature));
    case sc::Problem::NiModel:
        return QStringLiteral("300 K の真性キャリア密度は正の数で入力してください");
    case sc::Problem::Density:
        return QStringLiteral("不純物密度は正の数で入力してください");
    case sc::Problem::Barrier:
        return QStringLiteral("障壁の高さを求められません");
    case sc::Problem::NoBuiltInPotential:
        return QStringLiteral("この条件では拡散電位が正になりません (空乏層ができません)");
    case sc::Problem::Material:
    case sc::Problem::Parameter:
        break;
    }
    return QString::fromStdString(e.what());
}

QString warningText(const sc::DegeneracyWarning& w)
{
    const bool n = w.side == sc::DopingType::N;
    return QStringLiteral(
               "%1 %2 %3 は縮退の目安 0.05 %4 = %5 %3 を超えています。この式は縮退していない半導体のものです")
        .arg(densityName(w.side), shown(w.density), kDensityUnit, n ? QStringLiteral("Nc") : QStringLiteral("Nv"),
             shown(w.limit));
}

QLineEdit* entry(const char* name, const QString& text)
{
    auto* e = new QLineEdit(withSeparator(text));
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

QLabel* resultLabel(const char* name)
{
    auto* l = new QLabel;
    l->setObjectName(QString::fromLatin1(name));
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    l->setMinimumWidth(140);
    return l;
}

QLabel* caption(const QString& text)
{
    return new QLabel(text);
}

// A row of a grid: caption, control, unit.
void addRow(QGridLayout* grid, QWidget* label, QWidget* control, const QString& unit = QString())
{
    const int row = grid->rowCount();
    grid->addWidget(label, row, 0);
    grid->addWidget(control, row, 1);
    if (!unit.isEmpty())
        grid->addWidget(new QLabel(unit), row, 2);
}

QGroupBox* group(const QString& title, QGridLayout*& grid)
{
    auto* box = new QGroupBox(title);
    grid = new QGridLayout(box);
    return box;
}

} // namespace

BuiltInPotentialDialog::BuiltInPotentialDialog(QWidget* window, Junction junction, QLineEdit* target)
    : QDialog(window),
      junction_(junction),
      target_(target),
      applied_(sc::conditions(sc::materials().front(), sc::kReferenceTemperature))
{
    setObjectName(QStringLiteral("BuiltInPotentialDialog"));
    setWindowTitle(QStringLiteral("拡散電位の計算"));
    applyWindowLook(this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildConditions());
    layout->addWidget(buildDensities());
    if (junction_ == Junction::Schottky)
        layout->addWidget(buildBarrier());
    layout->addWidget(buildResults());

    auto* buttons = new QHBoxLayout;
    auto* set = new QPushButton(QStringLiteral("設定"));
    set->setObjectName(QStringLiteral("SetButton"));
    set->setDefault(true);
    auto* close = new QPushButton(QStringLiteral("閉じる"));
    close->setObjectName(QStringLiteral("CloseButton"));
    buttons->addStretch();
    buttons->addWidget(set);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(set, &QPushButton::clicked, this, [this] { runCommand([this] { SetButtonClick(); }); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    for (QLineEdit* e : findChildren<QLineEdit*>())
        connect(e, &QLineEdit::textChanged, this, &BuiltInPotentialDialog::showOutcome);
    materialChosen();
}

QWidget* BuiltInPotentialDialog::buildConditions()
{
    QGridLayout* grid = nullptr;
    QGroupBox* box = group(QStringLiteral("材料と温度"), grid);
    material_ = new QComboBox;
    material_->setObjectName(QStringLiteral("MaterialBox"));
    for (const sc::Material& m : sc::materials())
        material_->addItem(QString::fromUtf8(m.label));
    temperature_ = entry("TemperatureEdit", QStringLiteral("300"));
    niModel_ = new QComboBox;
    niModel_->setObjectName(QStringLiteral("NiModelBox"));
    niValue_ = entry("NiValueEdit", QString());
    addRow(grid, caption(QStringLiteral("材料")), material_);
    addRow(grid, caption(QStringLiteral("温度")), temperature_, QStringLiteral("K"));
    addRow(grid, caption(QStringLiteral("300 K の真性キャリア密度")), niModel_);
    addRow(grid, caption(QString()), niValue_, kDensityUnit);
    connect(material_, &QComboBox::currentIndexChanged, this, &BuiltInPotentialDialog::materialChosen);
    connect(niModel_, &QComboBox::currentIndexChanged, this, &BuiltInPotentialDialog::niChoiceChanged);
    return box;
}

QWidget* BuiltInPotentialDialog::buildDensities()
{
    QGridLayout* grid = nullptr;
    QGroupBox* box = group(QStringLiteral("不純物密度"), grid);
    if (junction_ == Junction::Pn) {
        nd_ = entry("NdEdit", QString());
        na_ = entry("NaEdit", QString());
        addRow(grid, caption(densityName(sc::DopingType::N)), nd_, kDensityUnit);
        addRow(grid, caption(densityName(sc::DopingType::P)), na_, kDensityUnit);
    } else {
        typeLabel_ = resultLabel("TypeLabel");
        densityLabel_ = caption(densityName(type_));
        densityLabel_->setObjectName(QStringLiteral("DensityLabel"));
        density_ = entry("DensityEdit", QString());
        addRow(grid, caption(QStringLiteral("半導体")), typeLabel_);
        addRow(grid, densityLabel_, density_, kDensityUnit);
    }
    return box;
}

QWidget* BuiltInPotentialDialog::buildBarrier()
{
    QGridLayout* grid = nullptr;
    QGroupBox* box = group(QStringLiteral("障壁"), grid);
    barrierHeight_ = new QRadioButton(QStringLiteral("障壁の高さ ΦB"));
    barrierHeight_->setObjectName(QStringLiteral("BarrierHeightRadio"));
    workFunction_ = new QRadioButton(QStringLiteral("金属の仕事関数 φm"));
    workFunction_->setObjectName(QStringLiteral("WorkFunctionRadio"));
    auto* choice = new QButtonGroup(box);
    choice->addButton(barrierHeight_);
    choice->addButton(workFunction_);
    barrierHeight_->setChecked(true);
    barrier_ = entry("BarrierHeightEdit", QStringLiteral("0.8"));
    phiM_ = entry("WorkFunctionEdit", QStringLiteral("5.1"));
    affinity_ = entry("AffinityEdit", QString());
    addRow(grid, barrierHeight_, barrier_, QStringLiteral("V"));
    addRow(grid, workFunction_, phiM_, QStringLiteral("eV"));
    addRow(grid, caption(QStringLiteral("半導体の電子親和力 χ")), affinity_, QStringLiteral("eV"));
    connect(barrierHeight_, &QRadioButton::toggled, this, &BuiltInPotentialDialog::barrierChoiceChanged);
    barrierChoiceChanged();
    return box;
}

QWidget* BuiltInPotentialDialog::buildResults()
{
    QGridLayout* grid = nullptr;
    QGroupBox* box = group(QStringLiteral("計算結果"), grid);
    ni_ = resultLabel("NiResult");
    eg_ = resultLabel("EgResult");
    thermal_ = resultLabel("ThermalVoltageResult");
    vbi_ = resultLabel("VbiResult");
    addRow(grid, caption(QStringLiteral("真性キャリア密度 nᵢ")), ni_, kDensityUnit);
    addRow(grid, caption(QStringLiteral("禁制帯幅 Eg")), eg_, QStringLiteral("eV"));
    addRow(grid, caption(QStringLiteral("熱電圧 kT/q")), thermal_, QStringLiteral("V"));
    if (junction_ == Junction::Schottky) {
        barrierUsed_ = resultLabel("BarrierResult");
        addRow(grid, caption(QStringLiteral("障壁の高さ ΦB")), barrierUsed_, QStringLiteral("V"));
    }
    addRow(grid, caption(QStringLiteral("拡散電位 Vbi")), vbi_, QStringLiteral("V"));
    warning_ = new QLabel;
    warning_->setObjectName(QStringLiteral("WarningLabel"));
    warning_->setWordWrap(true);
    warning_->hide();
    grid->addWidget(warning_, grid->rowCount(), 0, 1, 3);
    return box;
}

const sc::Material& BuiltInPotentialDialog::material() const
{
    return sc::materials()[static_cast<std::size_t>(std::max(0, material_->currentIndex()))];
}

void BuiltInPotentialDialog::materialChosen()
{
    // The material's own nᵢ values and affinity; a number of the user's own
    // stays chosen.
    const bool own = niModel_->count() > 0 && niModel_->currentIndex() == niModel_->count() - 1;
    const sc::Material& m = material();
    {
        const QSignalBlocker quiet(niModel_);
        niModel_->clear();
        for (const sc::NiModel& model : m.niModels)
            niModel_->addItem(
                QStringLiteral("%1 (%2)").arg(shortScientific(model.ni300), QString::fromUtf8(model.source)));
        niModel_->addItem(QStringLiteral("数値で指定"));
        niModel_->setCurrentIndex(own ? niModel_->count() - 1 : 0);
    }
    if (affinity_)
        affinity_->setText(shown(m.affinity));
    niChoiceChanged();
}

bool BuiltInPotentialDialog::ownNi() const
{
    return static_cast<std::size_t>(niModel_->currentIndex()) >= material().niModels.size();
}

void BuiltInPotentialDialog::niChoiceChanged()
{
    // The chosen textbook value stands in the field, for reading only.
    const bool own = ownNi();
    niValue_->setEnabled(own);
    if (!own)
        niValue_->setText(
            shortScientific(material().niModels[static_cast<std::size_t>(niModel_->currentIndex())].ni300));
    showOutcome();
}

void BuiltInPotentialDialog::barrierChoiceChanged()
{
    const bool height = barrierHeight_->isChecked();
    barrier_->setEnabled(height);
    phiM_->setEnabled(!height);
    affinity_->setEnabled(!height);
    showOutcome();
}

void BuiltInPotentialDialog::openFor(const WindowEntries& entries)
{
    type_ = entries.type;
    if (junction_ == Junction::Pn) {
        nd_->setText(entries.nd);
        na_->setText(entries.na);
    } else {
        const bool n = type_ == sc::DopingType::N;
        typeLabel_->setText(n ? QStringLiteral("ｎ型半導体") : QStringLiteral("ｐ型半導体"));
        densityLabel_->setText(densityName(type_));
        density_->setText(n ? entries.nd : entries.na);
    }
    showOutcome();
    setWindowModality(Qt::WindowModal);
    show();
    raise();
    activateWindow();
}

namespace {

// The entries read in the dialog's order; the field being read is kept so
// that a refusal can point at it.
class Reader {
public:
    double number(QLineEdit* field)
    {
        at = field;
        return kav::toDouble(kav::numberFromText(field->text().toStdString()));
    }
    double positive(QLineEdit* field, const QString& what)
    {
        const double v = number(field);
        if (!(v > 0))
            refuse(QStringLiteral("%1は正の数で入力してください").arg(what));
        return v;
    }
    QLineEdit* at = nullptr;
};

} // namespace

BuiltInPotentialDialog::Outcome BuiltInPotentialDialog::compute(bool pointAtRefusal) const
{
    Reader read;
    const auto body = [&]() -> Outcome {
        const double temperature = read.number(temperature_);
        sc::checkTemperature(temperature);
        sc::Conditions c = sc::conditions(material(), temperature);
        c.ni300 = ownNi() ? read.positive(niValue_, QStringLiteral("300 K の真性キャリア密度"))
                          : material().niModels[static_cast<std::size_t>(niModel_->currentIndex())].ni300;
        if (junction_ == Junction::Pn) {
            const double nd = read.positive(nd_, densityName(sc::DopingType::N));
            const double na = read.positive(na_, densityName(sc::DopingType::P));
            read.at = nullptr;
            return {c, sc::pnBuiltInPotential(c, na, nd)};
        }
        const double n = read.positive(density_, densityName(type_));
        const sc::Barrier barrier = barrierHeight_->isChecked()
                                        ? sc::Barrier::height(read.number(barrier_))
                                        : sc::Barrier::fromWorkFunction(read.number(phiM_), read.number(affinity_));
        read.at = nullptr;
        return {c, sc::schottkyBuiltInPotential(c, type_, n, barrier)};
    };
    // The field being read when the entries were refused, where the user
    // can mend it.
    const auto point = [&] {
        if (pointAtRefusal && read.at) {
            read.at->setFocus();
            read.at->selectAll();
        }
    };
    try {
        return body();
    } catch (const sc::SemiconductorError& e) {
        point();
        refuse(problemText(e));
    } catch (...) {
        point();
        throw;
    }
}

void BuiltInPotentialDialog::showOutcome()
{
    // Only once every control exists.
    if (!vbi_ || (junction_ == Junction::Schottky && !barrierHeight_))
        return;
    std::optional<Outcome> outcome;
    try {
        outcome = compute(false);
    } catch (...) {
        // While typing, entries that cannot be used yet leave the results
        // empty; "設定" says what is wrong.
        kav::fpu::resetEnvironment();
    }
    const auto put = [&](QLabel* label, double value) {
        if (label)
            label->setText(outcome ? shown(value) : QString());
    };
    const sc::BuiltInPotential* p = outcome ? &outcome->potential : nullptr;
    put(ni_, p ? p->bands.ni : 0);
    put(eg_, p ? p->bands.bandGap : 0);
    put(thermal_, p ? p->bands.thermalVoltage : 0);
    put(barrierUsed_, p ? p->barrier : 0);
    put(vbi_, p ? p->vbi : 0);
    QStringList warnings;
    if (p)
        for (const sc::DegeneracyWarning& w : p->warnings)
            warnings << warningText(w);
    warning_->setText(warnings.join(QLatin1Char('\n')));
    warning_->setVisible(!warnings.isEmpty());
}

void BuiltInPotentialDialog::SetButtonClick()
{
    const Outcome o = compute(true);
    if (target_) {
        target_->setText(shown(o.potential.vbi));
        target_->setCursorPosition(0);
    }
    applied_ = o.conditions;
    accept();
}

void addBuiltInPotentialItem(QLineEdit* field, std::function<void()> open)
{
    field->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(field, &QWidget::customContextMenuRequested, field, [field, open](const QPoint& at) {
        // Qt's own menu for the field, as the field would show it, and ours after it.
        QMenu* menu = field->createStandardContextMenu();
        menu->setObjectName(QStringLiteral("DiffusionPotentialMenu"));
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->addSeparator();
        QAction* fromDoping = menu->addAction(QStringLiteral("ドーピングと温度から計算..."));
        fromDoping->setObjectName(QStringLiteral("VbiFromDoping1"));
        QObject::connect(fromDoping, &QAction::triggered, field, [open] { runCommand(open); });
        menu->popup(field->mapToGlobal(at));
    });
}
