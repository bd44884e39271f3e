/*
 * Puts Qt's own texts and system error messages into Japanese. Qt's texts come from its
 * `qtbase_ja` catalogue, installed once for the whole application; error messages are recognised
 * by their wording and swapped for the entry in a fixed table. The lookup also asks the installed
 * translators, so it recognises a message that Qt has already translated.
 */
#include "gui/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <cerrno>
#include <cstring>
#include <iterator>

namespace {

struct SystemError {
    int code;
    const char* japanese;
    const char* qtText; // Qt's own English text for the code, if it has one
};

// The errors a program that writes files meets, and a few more.
constexpr SystemError kSystemErrors[] = {
    {EPERM, "操作は許可されていません", nullptr},
    {ENOENT, "そのようなファイルやディレクトリはありません", "No such file or directory"},
    {EIO, "入出力エラーです", nullptr},
    {ENXIO, "そのようなデバイスやアドレスはありません", nullptr},
    {EBADF, "ファイル記述子が不正です", nullptr},
    {EAGAIN, "リソースが一時的に利用できません", nullptr},
    {ENOMEM, "メモリーが足りません", nullptr},
    {EACCES, "許可がありません", "Permission denied"},
    {EBUSY, "デバイスまたはリソースが使用中です", nullptr},
    {EEXIST, "ファイルが既に存在します", nullptr},
    {EXDEV, "別のデバイスへのリンクです", nullptr},
    {ENODEV, "そのようなデバイスはありません", nullptr},
    {ENOTDIR, "ディレクトリではありません", nullptr},
    {EISDIR, "ディレクトリです", nullptr},
    {EINVAL, "引数が不正です", nullptr},
    {ENFILE, "システム全体で開いているファイルが多すぎます", nullptr},
    {EMFILE, "開いているファイルが多すぎます", "Too many open files"},
    {ETXTBSY, "テキストファイルが使用中です", nullptr},
    {EFBIG, "ファイルが大きすぎます", nullptr},
    {ENOSPC, "デバイスに空き領域がありません", "No space left on device"},
    {EROFS, "読み込み専用のファイルシステムです", nullptr},
    {EMLINK, "リンクが多すぎます", nullptr},
    {ENAMETOOLONG, "ファイル名が長すぎます", nullptr},
    {ELOOP, "シンボリックリンクの段数が多すぎます", nullptr},
    {EDQUOT, "ディスク使用量の制限を超えました", nullptr},
};

} // namespace

bool installJapaneseTranslations()
{
    // The static runs the load once and keeps its result, failure included, so later calls neither
    // retry nor install a second translator. The application object must exist before the first
    // call, as it becomes the translator's parent.
    static const bool installed = [] {
        auto* qtbase = new QTranslator(QCoreApplication::instance());
        const bool found
            = qtbase->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
        if (found)
            QCoreApplication::installTranslator(qtbase);
        return found;
    }();
    return installed;
}

QString japaneseSystemError(const QString& text)
{
    // Only the whole message matches: "Permission denied" is replaced, but the same words after a
    // file name are not. strerror() follows the current locale, hence the separate comparison with
    // Qt's English text.
    for (const SystemError& e : kSystemErrors) {
        if (text == QString::fromLocal8Bit(std::strerror(e.code)))
            return QString::fromUtf8(e.japanese);
        if (e.qtText && (text == QLatin1String(e.qtText) || text == QCoreApplication::translate("QIODevice", e.qtText)))
            return QString::fromUtf8(e.japanese);
    }
    // An unlisted error keeps its original wording, so no information is lost.
    return text;
}
