#include "gui/AnalysisWindow.h"

#include "common/Canvas.h"
#include "common/NumberText.h"
#include "common/Stroke.h"
#include "gui/BandPicture.h"
#include "gui/Command.h"
#include "gui/ControlPictures.h"
#include "gui/Dialogs.h"
#include "gui/PictureFile.h"
#include "gui/QtCanvas.h"
#include "gui/TextFit.h"
#include "gui/TitleBar.h"
#include "gui/WindowLook.h"
#include "gui/WindowRunHost.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPalette>
#include <QRadioButton>

#include <algorithm>
#include <iterator>

AnalysisWindow::AnalysisWindow(QWidget* parent) : QMainWindow(parent)
{
    // The font before the controls: they are made in it, not changed to it.
    applyWindowLook(this);
}

AnalysisWindow::~AnalysisWindow() = default;

void AnalysisWindow::setUpWindow(const Settings& settings, const SharedControls& controls)
{
    setTitleBarButtons(this, TitleBarButtons::None);

    // The client area in its own colour; panels keep the system face colour
    // and group boxes the menu colour.
    QWidget* client = centralWidget();
    client->setFixedSize(settings.client);
    QPalette palette = client->palette();
    palette.setColor(QPalette::Window, settings.background);
    client->setPalette(palette);
    client->setBackgroundRole(QPalette::Window);
    client->setAutoFillBackground(true);
    const QColor face = QApplication::palette().color(QPalette::Window);
    const QColor menu = QApplication::palette("QMenu").color(QPalette::Window);
    for (QWidget* child : client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        QPalette p = child->palette();
        p.setColor(QPalette::Window, qobject_cast<QGroupBox*>(child) ? menu : face);
        child->setPalette(p);
    }
    for (QLineEdit* field : client->findChildren<QLineEdit*>()) {
        field->installEventFilter(this);
        // The designed texts (the inputs' defaults) with the separator the
        // results show.
        field->setText(withDecimalSeparator(field->text()));
    }
    fitGroupBoxTitles(client);

    // The window is as large as its title bar, menu bar and client area.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    move(settings.position);
    position_ = settings.position;

    legend_ = controls.legend;
    details_ = controls.Button3;
    showLegend_ = controls.Button5;
    showLegend_->hide();

    canvas_ = new QtCanvas(client);
    host_ = std::make_unique<WindowRunHost>(this, *canvas_);

    diagramMenu_ = new QMenu(this);
    diagramMenu_->setObjectName(QStringLiteral("DiagramMenu"));
    QAction* save = diagramMenu_->addAction(QStringLiteral("図を保存..."));
    save->setObjectName(QStringLiteral("SavePicture1"));
    QAction* copy = diagramMenu_->addAction(QStringLiteral("結果をコピー"));
    copy->setObjectName(QStringLiteral("CopyResults1"));
    connectTriggered(save, [this] { SavePicture1Click(); });
    connectTriggered(copy, [this] { CopyResults1Click(); });
    QAction* profile = diagramMenu_->addAction(QStringLiteral("電界・電位分布..."));
    profile->setObjectName(QStringLiteral("FieldProfile1"));
    connectTriggered(profile, [this] { FieldProfile1Click(); });
    client->installEventFilter(this);

    onClick(controls.Button3, &AnalysisWindow::Button3Click);
    onClick(controls.Button4, &AnalysisWindow::Button4Click);
    onClick(controls.Button5, &AnalysisWindow::Button5Click);
    connectTriggered(controls.Exit1, [this] { Exit1Click(); });
    connectTriggered(controls.About1, [this] { About1Click(); });
    connectTriggered(controls.Tutorial1, [this] { Tutorial1Click(); });
    connectTriggered(controls.N2, [this] { N2Click(); });
    connectTriggered(controls.N3, [this] { N3Click(); });
}

void AnalysisWindow::setVisible(bool visible)
{
    // Measuring a text loads the glyphs and the fonts of its scripts; for a
    // window that is hidden at start this waits until it is first shown,
    // before it is laid out and painted.
    if (visible && !labelsFitted_) {
        labelsFitted_ = true;
        fitLabelsToText(centralWidget());
        // The frame at the designed place, as the window manager tells the
        // frame before the window is mapped.
        placeFrame(this, position_, windowFrameMargins(this));
    }
    QMainWindow::setVisible(visible);
}

void AnalysisWindow::connectClicked(QAbstractButton* button, std::function<void()> handler)
{
    connect(button, &QAbstractButton::clicked, this, [handler] { runCommand(handler); });
}

void AnalysisWindow::connectChecked(QRadioButton* button, std::function<void()> handler)
{
    connect(button, &QRadioButton::toggled, this, [handler](bool checked) {
        if (checked)
            runCommand(handler);
    });
}

void AnalysisWindow::connectTriggered(QAction* action, std::function<void()> handler)
{
    connect(action, &QAction::triggered, this, [handler] { runCommand(handler); });
}

bool AnalysisWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == centralWidget() && event->type() == QEvent::ContextMenu) {
        // Only on the diagram area: a request that a control (a panel, a
        // label) passed on to the client area is not for it.
        auto* request = static_cast<QContextMenuEvent*>(event);
        if (centralWidget()->childAt(request->pos()) != nullptr)
            return false;
        diagramMenu_->popup(request->globalPos());
        return true;
    }
    auto* field = qobject_cast<QLineEdit*>(watched);
    if (!field || event->type() != QEvent::FocusIn)
        return QMainWindow::eventFilter(watched, event);
    // Focus arriving by Tab (or from a control that was hidden) selects the
    // whole text with the cursor at its end, which scrolls a long text to
    // its end. The same selection, made from the end backwards, keeps the
    // field showing the first character.
    field->event(event);
    const int length = int(field->text().size());
    if (length > 0 && field->selectionStart() == 0 && field->selectedText().size() == length)
        field->setSelection(length, -length);
    return true;
}

void AnalysisWindow::setFieldLines(std::vector<FieldLine> lines)
{
    fieldLines_ = std::move(lines);
    // Every digit of a result stays visible in its field.
    for (const FieldLine& line : fieldLines_)
        if (auto* field = qobject_cast<QLineEdit*>(const_cast<QWidget*>(line.value)); field && line.heading)
            TextFit::attach(field);
}

void AnalysisWindow::clearDiagram(int extent, std::span<const int> results)
{
    host_->forgetRun();
    keepProfile(nullptr);
    canvas_->setPenColor(kav::colors::White);
    canvas_->rectangle(0, 0, extent, extent);
    canvas_->forgetDrawing();
    // Straight into the fields, not through the Run host: an emptied field
    // is no Run's result.
    for (int edit : results)
        if (auto* field = findChild<QLineEdit*>(QStringLiteral("Edit%1").arg(edit)))
            field->clear();
}

void AnalysisWindow::Button3Click()
{
    legend_->hide();
    details_->hide();
    showLegend_->show();
}

void AnalysisWindow::Button5Click()
{
    legend_->show();
    details_->show();
    showLegend_->hide();
}

void AnalysisWindow::Button4Click()
{
    emit exitRequested();
}

void AnalysisWindow::Exit1Click()
{
    emit exitRequested();
}

void AnalysisWindow::About1Click()
{
    emit aboutRequested();
}

void AnalysisWindow::Tutorial1Click()
{
    emit notesRequested(NotesPage::Usage);
}

void AnalysisWindow::N2Click()
{
    emit notesRequested(NotesPage::History);
}

void AnalysisWindow::N3Click()
{
    emit notesRequested(NotesPage::Terms);
}

namespace {

// What "図を保存..." can save, one filter of its file dialog each; the file
// type comes from the name's extension.
enum class SavedDiagram { Drawing, Captioned, AsShown };

struct SaveChoice {
    const char* filter;
    SavedDiagram what;
};

constexpr SaveChoice kSaveChoices[] = {
    {"PNG 画像 (*.png)", SavedDiagram::Drawing},
    {"SVG 画像 (*.svg)", SavedDiagram::Drawing},
    {"PNG 画像・入力値と色の説明つき (*.png)", SavedDiagram::Captioned},
    {"SVG 画像・入力値と色の説明つき (*.svg)", SavedDiagram::Captioned},
    {"PNG 画像・ウィンドウの表示のまま (*.png)", SavedDiagram::AsShown},
    {"SVG 画像・ウィンドウの表示のまま (*.svg)", SavedDiagram::AsShown},
};

// The colours and styles the legend's lines name before their "：".
struct LegendLine {
    const char* name;
    kav::Color color;
    Qt::PenStyle style;
};

constexpr LegendLine kLegendLines[] = {
    {"黒線", kav::colors::Black, Qt::SolidLine},  {"赤線", kav::colors::Red, Qt::SolidLine},
    {"青線", kav::colors::Blue, Qt::SolidLine},   {"黒色点線", kav::colors::Black, Qt::DotLine},
    {"赤色点線", kav::colors::Red, Qt::DotLine},  {"青色点線", kav::colors::Blue, Qt::DotLine},
    {"水色点線", kav::colors::Aqua, Qt::DotLine}, {"緑色点線", kav::colors::Green, Qt::DotLine},
};

} // namespace

void AnalysisWindow::SavePicture1Click()
{
    QStringList filters;
    for (const SaveChoice& choice : kSaveChoices)
        filters << QString::fromUtf8(choice.filter);
    int chosen = 0;
    const QString path = Dialogs::instance().askSaveFileName(this, QStringLiteral("図を保存"), filters, &chosen);
    if (path.isEmpty())
        return;
    const PictureFileType type = pictureFileType(path);
    const SavedDiagram what = kSaveChoices[std::clamp(chosen, 0, int(std::size(kSaveChoices)) - 1)].what;
    if (what == SavedDiagram::AsShown) {
        writePictureFile(path, keptImageFile(canvas_->image(), windowTitle(), type, path));
        return;
    }
    const BandPicture picture(canvas_->drawing(), canvas_->look(),
                              what == SavedDiagram::Captioned ? pictureCaption() : PictureCaption());
    QByteArray bytes;
    if (type == PictureFileType::Svg) {
        bytes = picture.svg(windowTitle(), QString());
    } else {
        // At the screen's pixel ratio, as the window shows it; a drawing too
        // large for that at one image pixel a pixel.
        bytes = picture.png(centralWidget()->devicePixelRatioF());
        if (bytes.isEmpty())
            bytes = picture.png(1);
        if (bytes.isEmpty())
            cannotSavePicture(path, QStringLiteral("PNG にできません"));
    }
    writePictureFile(path, bytes);
}

PictureCaption AnalysisWindow::pictureCaption() const
{
    PictureCaption caption;
    caption.separator = QStringLiteral("、");
    QStringList inputs;
    for (const FieldText& field : fieldTexts())
        if (!field.result)
            inputs << (field.label + QLatin1Char(' ') + field.value
                       + (field.unit.isEmpty() ? QString() : QLatin1Char(' ') + field.unit));
    caption.lines = {{windowTitle()}, inputs};

    const std::vector<kav::Color> drawn = kav::colorsDrawn(canvas_->drawing());
    for (const QLabel* label : legend_->findChildren<QLabel*>()) {
        const QString text = label->text();
        const qsizetype colon = text.indexOf(QStringLiteral("："));
        for (const LegendLine& line : kLegendLines) {
            if (colon > 0 && text.left(colon) == QString::fromUtf8(line.name)
                && std::find(drawn.begin(), drawn.end(), line.color) != drawn.end())
                caption.key.push_back(
                    {QColor(line.color.r, line.color.g, line.color.b), text.mid(colon + 1), line.style});
        }
    }
    return caption;
}

void AnalysisWindow::CopyResults1Click()
{
    QGuiApplication::clipboard()->setText(resultsText());
}

namespace {

// A label's text as shown; a group box's title.
QString labelText(const QWidget* label)
{
    if (auto* box = qobject_cast<const QGroupBox*>(label))
        return box->title();
    return static_cast<const QLabel*>(label)->text();
}

// The number n of a control named "<kind><n>", or 0.
int controlNumber(const QObject* control, QLatin1String kind)
{
    const QString name = control->objectName();
    return name.startsWith(kind) ? name.mid(kind.size()).toInt() : 0;
}

// The value of a line: a field's text, or the text of the group's radio
// button that is checked (`checked` says which).
QString valueText(const QWidget* value, const std::function<bool(const QRadioButton*)>& checked)
{
    if (auto* field = qobject_cast<const QLineEdit*>(value))
        return field->text();
    for (const QRadioButton* radio : value->findChildren<QRadioButton*>())
        if (checked(radio))
            return radio->text();
    return QString();
}

} // namespace

QString withDecimalSeparator(const QString& text)
{
    // Only a text that can be a number: digits, signs, exponent letters,
    // blanks and one separator, either the full stop every locale accepts
    // or the locale's own.
    const QChar separator = QLatin1Char(kav::decimalSeparator());
    int separators = 0;
    for (QChar c : text) {
        if (c == QLatin1Char('.') || c == separator)
            ++separators;
        else if (!c.isDigit() && !QStringLiteral("+-eE ").contains(c))
            return text;
    }
    if (separators != 1)
        return text;
    QString shown = text;
    shown.replace(QLatin1Char('.'), separator);
    return shown;
}

QString AnalysisWindow::resultsText() const
{
    QString text;
    for (const FieldText& field : fieldTexts())
        // A control character pasted into a field would split the lines
        // and columns: shown by its picture.
        text += withControlPictures(field.label) + QLatin1Char('\t') + withControlPictures(field.value)
                + QLatin1Char('\t') + withControlPictures(field.unit) + QLatin1Char('\n');
    return text;
}

std::vector<AnalysisWindow::FieldText> AnalysisWindow::fieldTexts() const
{
    // Inputs and type as the last Run read them, with that Run's results;
    // without a Run on record (none yet, or Clear since), the inputs as
    // they stand and no results.
    const WindowRunHost::Record* run = host_->lastRun();
    std::vector<FieldText> fields;
    for (const FieldLine& line : fieldLines_) {
        const bool result = line.heading != nullptr;
        const int edit = controlNumber(line.value, QLatin1String("Edit"));
        QString value;
        if (run && result) {
            value = run->results.value(edit);
        } else if (run && edit) {
            if (!run->inputs.contains(edit))
                continue; // not read by that Run: the density of the other type
            value = withDecimalSeparator(run->inputs.value(edit));
        } else if (run) {
            value = valueText(line.value, [run](const QRadioButton* radio) {
                return run->radios.value(controlNumber(radio, QLatin1String("RadioButton")), false);
            });
        } else if (result) {
            value = QString();
        } else {
            if (line.value->isHidden())
                continue;
            value = withDecimalSeparator(
                valueText(line.value, [](const QRadioButton* radio) { return radio->isChecked(); }));
        }
        QString label = labelText(line.label);
        if (line.heading)
            label = line.heading->text() + QStringLiteral("：") + label;
        fields.push_back({label, value, line.unit ? line.unit->text() : QString(), result});
    }
    return fields;
}

void AnalysisWindow::setUpJunction(Junction junction)
{
    junction_ = std::move(junction);
    addBuiltInPotentialItem(junction_.vbiField, [this] {
        if (!builtInDialog_)
            builtInDialog_ = new BuiltInPotentialDialog(this, junction_.kind, junction_.vbiField);
        builtInDialog_->openFor(junction_.entries());
    });
}

void AnalysisWindow::runKeepingProfile(const std::function<void()>& run, const std::function<ProfileRun()>& computed)
{
    host_->beginRun();
    try {
        run();
    } catch (...) {
        // What the window now shows is no computed Run's.
        if (host_->runWroteResults())
            keepProfile(nullptr);
        throw;
    }
    if (!host_->runWroteResults())
        return;
    auto profile = std::make_unique<ProfileRun>(computed());
    // The band edges of the material and temperature last set from the
    // doping (silicon at 300 K before).
    const kav::semiconductor::Conditions conditions
        = builtInDialog_ ? builtInDialog_->appliedConditions()
                         : kav::semiconductor::conditions(kav::semiconductor::materials().front(),
                                                          kav::semiconductor::kReferenceTemperature);
    profile->material = QString::fromUtf8(conditions.material.label);
    profile->temperature = conditions.temperature;
    profile->bandGap = kav::semiconductor::bandGap(conditions.material, conditions.temperature);
    keepProfile(std::move(profile));
}

void AnalysisWindow::keepProfile(std::unique_ptr<ProfileRun> run)
{
    profileRun_ = std::move(run);
    if (profileWindow_)
        profileWindow_->showRun(profileRun_.get());
}

void AnalysisWindow::FieldProfile1Click()
{
    if (!junction_.shape)
        return; // a window without depletion layers
    if (!profileWindow_) {
        profileWindow_ = new ProfileWindow(this, *junction_.shape);
        profileWindow_->showRun(profileRun_.get());
    }
    profileWindow_->show();
    profileWindow_->raise();
    profileWindow_->activateWindow();
}

void AnalysisWindow::closeEvent(QCloseEvent* event)
{
    // Never just hidden by a close: the Exit command decides, and the
    // program ends once it has returned.
    event->ignore();
    runCommand([this] { Exit1Click(); });
}
