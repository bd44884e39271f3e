// Pictures written onto a full disk - a tiny tmpfs, mounted for the test
// when it runs as root and skipped otherwise: the window's "図を保存..." and
// the tool's --png, --svg and --plot each say that the file could not be
// written (an error box; exit status 1 and one line on standard error), and
// the file that was there before is left whole, with nothing beside it.

#include "gui/Dialogs.h"
#include "gui/Fonts.h"
#include "gui/RecordingDialogs.h"
#include "pn/TForm1.h"
#include "tests/TinyTmpfs.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {

const QString kCalc = QStringLiteral(KAVRELON_CALC);
constexpr std::size_t kDiskBytes = 1 << 20;

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList namesIn(const TinyTmpfs& disk)
{
    return QDir(QString::fromStdString(disk.path())).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

struct ToolRun {
    int exitCode = -1;
    QString err;
};

ToolRun runTool(const QStringList& args)
{
    QProcess p;
    p.start(kCalc, args);
    p.closeWriteChannel();
    if (!p.waitForFinished(120000))
        return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

class FullDiskTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void the_tools_pictures_and_plots_leave_the_old_file_whole_data();
    void the_tools_pictures_and_plots_leave_the_old_file_whole();
    void the_windows_save_leaves_the_old_file_whole_data();
    void the_windows_save_leaves_the_old_file_whole();

private:
    RecordingDialogs dialogs;
};

void FullDiskTest::initTestCase()
{
    installFontSubstitution();
    Dialogs::setInstance(&dialogs);
}

void FullDiskTest::cleanupTestCase()
{
    Dialogs::setInstance(nullptr);
}

void FullDiskTest::the_tools_pictures_and_plots_leave_the_old_file_whole_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("first");  // arguments that write the file while there is room
    QTest::addColumn<QStringList>("second"); // the same file again, once the disk is full
    QTest::addColumn<int>("exitFirst");
    QTest::newRow("--png") << "band.png" << QStringList{"pn", "--va", "-2", "--png", "FILE"}
                           << QStringList{"pn", "--va", "0.3", "--png", "FILE"} << 0;
    QTest::newRow("--svg") << "band.svg" << QStringList{"schottky", "--type", "p", "--svg", "FILE"}
                           << QStringList{"schottky", "--va", "-4", "--svg", "FILE"} << 0;
    QTest::newRow("--plot, SVG") << "cv.svg" << QStringList{"sweep", "pn", "--va", "-2:0:0.5", "--plot", "FILE"}
                                 << QStringList{"sweep", "pn", "--va", "-3:0:0.25", "--plot", "FILE"} << 0;
    QTest::newRow("--plot, PNG") << "cv.png"
                                 << QStringList{"sweep", "schottky", "--va", "-2:0:0.5", "--fit", "--plot", "FILE"}
                                 << QStringList{"sweep", "schottky", "--va", "-1:0:0.5", "--plot", "FILE"} << 0;
}

void FullDiskTest::the_tools_pictures_and_plots_leave_the_old_file_whole()
{
    QFETCH(QString, name);
    QFETCH(QStringList, first);
    QFETCH(QStringList, second);
    QFETCH(int, exitFirst);
    const TinyTmpfs disk(kDiskBytes);
    if (!disk.mounted())
        QSKIP(qPrintable(QString::fromStdString("no tiny tmpfs: " + disk.reason())));
    const QString path = QString::fromStdString(disk.file(name.toStdString()));
    first.replaceInStrings("FILE", path);
    second.replaceInStrings("FILE", path);

    const ToolRun written = runTool(first);
    QCOMPARE(written.exitCode, exitFirst);
    const QByteArray old = contents(path);
    QVERIFY(old.size() > 100);
    QVERIFY(disk.fill());
    const QStringList before = namesIn(disk);

    const ToolRun full = runTool(second);
    QCOMPARE(full.exitCode, 1);
    QCOMPARE(full.err, "kavrelon-calc: cannot write " + path + ": No space left on device\n");
    QVERIFY2(contents(path) == old, "the old file changed");
    QCOMPARE(namesIn(disk), before);
}

void FullDiskTest::the_windows_save_leaves_the_old_file_whole_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("PNG") << "band.png";
    QTest::newRow("SVG") << "band.svg";
}

void FullDiskTest::the_windows_save_leaves_the_old_file_whole()
{
    QFETCH(QString, name);
    const TinyTmpfs disk(kDiskBytes);
    if (!disk.mounted())
        QSKIP(qPrintable(QString::fromStdString("no tiny tmpfs: " + disk.reason())));
    const QString path = QString::fromStdString(disk.file(name.toStdString()));
    const QString fresh = QString::fromStdString(disk.file("fresh-" + name.toStdString()));
    auto form = std::make_unique<TForm1>();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    const auto save = [&](const QString& to) {
        dialogs.boxes.clear();
        dialogs.saveFileAnswers = {to};
        form->findChild<QAction*>("SavePicture1")->trigger();
    };

    form->findChild<QLineEdit*>("Edit6")->setText("-2");
    QTest::mouseClick(form->findChild<QPushButton*>("Button1"), Qt::LeftButton);
    save(path);
    QCOMPARE(dialogs.boxes.size(), std::size_t(1)); // the file dialog alone
    const QByteArray old = contents(path);
    QVERIFY(old.size() > 100);
    QVERIFY(disk.fill());
    const QStringList before = namesIn(disk);

    // Another diagram over the old file, then into a new one.
    form->findChild<QLineEdit*>("Edit6")->setText("0.3");
    QTest::mouseClick(form->findChild<QPushButton*>("Button1"), Qt::LeftButton);
    for (const QString& to : {path, fresh}) {
        save(to);
        QCOMPARE(dialogs.boxes.size(), std::size_t(2));
        QCOMPARE(dialogs.boxes[1].kind, QString("error"));
        QCOMPARE(dialogs.boxes[1].text, "図を保存できません (" + to + "): デバイスに空き領域がありません.");
        QVERIFY2(contents(path) == old, "the old file changed");
        QCOMPARE(namesIn(disk), before);
    }
    dialogs.boxes.clear();
}

QTEST_MAIN(FullDiskTest)
#include "full_disk_test.moc"
