#include "gui/ProfileWindow.h"

#include "common/NumberText.h"
#include "gui/Command.h"
#include "gui/Dialogs.h"
#include "gui/PictureFile.h"
#include "gui/ProfilePanelsLoader.h"
#include "gui/SvgBytes.h"
#include "gui/WindowLook.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace dp = kav::depletion;

namespace {

constexpr std::size_t kPoints = 401;
// The panels' size: that of the tool's pictures, four panels of 300 px.
constexpr QSize kPanelsSize(800, 1200);

QString shown(double value)
{
    return QString::fromStdString(kav::textFromNumber(value));
}

// The windows' words for each junction's reference and quantities; a
// junction or quantity not listed keeps the English of its row.
struct Reference {
    const char* shape;
    const char* japanese;
};
constexpr Reference kReferences[] = {
    {"pn", "ｐ領域の中性部"},
    {"schottky", "半導体の中性部"},
};

struct QuantityLabel {
    const char* key;
    const char* japanese;
};
constexpr QuantityLabel kQuantityLabels[] = {
    {"emax", "最大電界 |E|max"},
    {"charge", "単位面積あたりの電荷 Q/A"},
    {"capacitance_area", "単位面積あたりの静電容量"},
    {"drop_p", "ｐ領域の電位降下"},
    {"drop_n", "ｎ領域の電位降下"},
};

QString referenceText(const dp::Shape& shape)
{
    for (const Reference& r : kReferences)
        if (std::strcmp(r.shape, shape.name) == 0)
            return QString::fromUtf8(r.japanese);
    return QString::fromUtf8(shape.reference);
}

QString quantityLabel(const dp::Quantity& q)
{
    for (const QuantityLabel& l : kQuantityLabels)
        if (std::strcmp(l.key, q.key) == 0)
            return QString::fromUtf8(l.japanese);
    return QString::fromUtf8(q.label);
}

// The layers' names, in the order of ProfileRun::layers.
QString stateName(std::size_t layer, const ProfileRun* run)
{
    if (layer == 0)
        return QStringLiteral("熱平衡状態");
    return run ? QStringLiteral("電圧印加時 Va = %1 V").arg(shown(run->va)) : QStringLiteral("電圧印加時");
}

ProfilePanelTexts japaneseTexts(const QString& kind, const QString& reference)
{
    const QString based = QStringLiteral(" (%1が基準)").arg(reference);
    return {
        {kind + QStringLiteral("：電荷密度"), kind + QStringLiteral("：電界"), kind + QStringLiteral("：電位") + based,
         kind + QStringLiteral("：バンド端") + based},
        {QStringLiteral("\u03C1 (C/cm\u00B3)"), QStringLiteral("E (V/cm)"), QStringLiteral("\u03C6 (V)"),
         QStringLiteral("エネルギー (eV)")},
        QStringLiteral("x (nm)"),
        QStringLiteral("%1 (Q/A %2 C/cm\u00B2)"),
        QStringLiteral("%1 (|E|max %2 V/cm)"),
        QStringLiteral("%1"),
        QStringLiteral("Ec、%1"),
        QStringLiteral("Ev、%1"),
    };
}

bool finite(const std::vector<double>& values)
{
    for (double v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}

// The panels of a Run, or nothing where its layers cannot be drawn: a width
// or a value that is not finite, or a layer of no extent.
std::optional<kav::ProfilePlotData> plotOf(const ProfileRun& run)
{
    for (const dp::Layer& l : run.layers)
        if (!(l.width > 0) || !std::isfinite(l.width) || !std::isfinite(dp::maxField(l)))
            return std::nullopt;
    dp::Profile profile;
    try {
        dp::ProfileOptions options;
        options.points = kPoints;
        options.bandGap = run.bandGap;
        profile = dp::sampleProfile(run.layers, options);
    } catch (const std::invalid_argument&) {
        return std::nullopt;
    }
    kav::ProfilePlotData d;
    d.x = kav::nanometres(profile.x);
    if (!finite(d.x))
        return std::nullopt;
    for (std::size_t s = 0; s < run.layers.size(); ++s) {
        kav::ProfileCurve c = kav::profileCurve(run.layers[s], profile.layers[s]);
        for (const std::vector<double>* values : {&c.rho, &c.field, &c.potential, &c.ec, &c.ev})
            if (!finite(*values))
                return std::nullopt;
        c.name = stateName(s, &run).toStdString();
        // The diagram's colours: black at equilibrium, the Run's colour of
        // its applied voltage under it.
        c.color = s > 0 ? run.biasColor : kav::colors::Black;
        d.curves.push_back(std::move(c));
    }
    return d;
}

} // namespace

// The panels, painted once for each Run and size into an image that every
// paint shows.
class ProfilePanelsView : public QWidget {
public:
    explicit ProfilePanelsView(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("ProfilePanels"));
        setFixedSize(kPanelsSize);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    void setPanels(std::optional<kav::ProfilePlotData> data, ProfilePanelTexts texts)
    {
        data_ = std::move(data);
        texts_ = std::move(texts);
        image_ = QImage();
        update();
    }

    const QImage& image()
    {
        const qreal ratio = devicePixelRatioF();
        const QSize pixels = (QSizeF(size()) * ratio).toSize();
        if (image_.size() != pixels || image_.devicePixelRatio() != ratio) {
            image_ = QImage(pixels, QImage::Format_RGB32);
            image_.setDevicePixelRatio(ratio);
            image_.fill(Qt::white);
            if (data_) {
                QPainter painter(&image_);
                paint(painter);
            }
        }
        return image_;
    }

    // The panels as an SVG document of their size, titled `title`.
    QByteArray svg(const QString& title) const
    {
        return svgBytes(kPanelsSize, QRect(QPoint(0, 0), kPanelsSize), title, QString(), [this](QPainter& painter) {
            painter.fillRect(QRect(QPoint(0, 0), kPanelsSize), Qt::white);
            if (data_)
                paint(painter);
        });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawImage(QPointF(0, 0), image());
    }

private:
    // The panels through their module; where it cannot be loaded, why.
    void paint(QPainter& painter) const
    {
        const QSizeF size(kPanelsSize);
        QString error;
        if (PaintProfilePanelsFunction* panels = profilePanelsPainter(error)) {
            panels(&painter, &*data_, &texts_, &size);
            return;
        }
        painter.setPen(Qt::black);
        painter.drawText(QRectF(QPointF(0, 0), size), Qt::AlignCenter | Qt::TextWordWrap,
                         QStringLiteral("分布を描く部品を読み込めません: %1").arg(error));
    }

    std::optional<kav::ProfilePlotData> data_;
    ProfilePanelTexts texts_;
    QImage image_;
};

ProfileWindow::ProfileWindow(QWidget* owner, const dp::Shape& shape) : QWidget(owner, Qt::Window), shape_(shape)
{
    setObjectName(QStringLiteral("ProfileWindow"));
    setWindowTitle(QStringLiteral("電界・電位分布 (%1)").arg(owner ? owner->windowTitle() : QString()));
    applyWindowLook(this);

    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("ProfileSummary"));
    // The panels at the tool's size, scrolled where the window is smaller.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("ProfileScroll"));
    scroll->setBackgroundRole(QPalette::Base);
    panels_ = new ProfilePanelsView(scroll);
    scroll->setWidget(panels_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summary_);
    layout->addWidget(scroll, 1);
    resize(kPanelsSize.width() + 40, 760);

    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("ProfileMenu"));
    QAction* save = menu_->addAction(QStringLiteral("図を保存..."));
    save->setObjectName(QStringLiteral("SaveProfilePicture1"));
    QAction* copy = menu_->addAction(QStringLiteral("結果をコピー"));
    copy->setObjectName(QStringLiteral("CopyProfileResults1"));
    connect(save, &QAction::triggered, this, [this] { runCommand([this] { SavePicture1Click(); }); });
    connect(copy, &QAction::triggered, this, [this] { runCommand([this] { CopyResults1Click(); }); });

    showRun(nullptr);
}

ProfileWindow::~ProfileWindow() = default;

void ProfileWindow::showRun(const ProfileRun* run)
{
    run_.reset();
    if (run)
        run_ = *run;
    std::optional<kav::ProfilePlotData> plot = run ? plotOf(*run) : std::nullopt;
    if (!run) {
        summary_->setText(QStringLiteral("計算された実行がありません。\n解析の画面で「実行」を押すと、"
                                         "その空乏層の電荷密度・電界・電位・バンド端をここに表示します。"));
    } else if (!plot) {
        summary_->setText(QStringLiteral("最後の実行の空乏層は描けません (幅や電界が有限の正の数になりません)。"));
    } else {
        QStringList lines;
        for (std::size_t s = 0; s < plot->curves.size(); ++s)
            lines << QStringLiteral("%1：|E|max = %2 V/cm、Q/A = %3 C/cm\u00B2")
                         .arg(stateName(s, run), shown(plot->curves[s].emax), shown(plot->curves[s].charge));
        lines << QStringLiteral("バンド端の Eg：%1、%2 K で %3 eV (拡散電位の計算で最後に設定した材料と温度)")
                     .arg(run->material, shown(run->temperature), shown(run->bandGap));
        summary_->setText(lines.join(QLatin1Char('\n')));
    }
    const QString kind = run ? run->kind : QString();
    panels_->setPanels(std::move(plot), japaneseTexts(kind, referenceText(shape_)));
    // The summary's lines at once, not at the next turn of the event loop.
    layout()->activate();
}

QImage ProfileWindow::panelsImage() const
{
    return panels_->image();
}

QString ProfileWindow::resultsText() const
{
    const ProfileRun* run = run_ ? &*run_ : nullptr;
    QString text;
    for (std::size_t s = 0; s < 2; ++s) {
        const dp::Layer* layer = run && s < run->layers.size() ? &run->layers[s] : nullptr;
        for (const dp::Quantity& q : shape_.quantities)
            text += stateName(s, nullptr) + QStringLiteral("：") + quantityLabel(q) + QLatin1Char('\t')
                    + (layer ? shown(q.value(*layer)) : QString()) + QLatin1Char('\t') + QString::fromUtf8(q.unit)
                    + QLatin1Char('\n');
    }
    return text;
}

void ProfileWindow::SavePicture1Click()
{
    const QString path = Dialogs::instance().askSaveFileName(
        this, QStringLiteral("図を保存"), {QStringLiteral("PNG 画像 (*.png)"), QStringLiteral("SVG 画像 (*.svg)")});
    if (path.isEmpty())
        return;
    // The SVG painted by the same code as the window, as paths and texts.
    const PictureFileType type = pictureFileType(path);
    writePictureFile(path, type == PictureFileType::Svg ? panels_->svg(windowTitle())
                                                        : keptImageFile(panelsImage(), windowTitle(), type, path));
}

void ProfileWindow::CopyResults1Click()
{
    QGuiApplication::clipboard()->setText(resultsText());
}

void ProfileWindow::contextMenuEvent(QContextMenuEvent* event)
{
    menu_->popup(event->globalPos());
}
